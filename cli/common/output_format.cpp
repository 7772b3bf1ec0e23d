/*
 * Names the output formats and builds --format's choice: the names offered, and a callback that
 * sets the format a name stands for or gives the error text.
 */
#include "cli/common/output_format.h"

#include <string>
#include <vector>

namespace lintara::cli {

std::string_view FormatName(OutputFormat format) {
    switch (format) {
    case OutputFormat::Text: return "text";
    case OutputFormat::Tsv: return "tsv";
    case OutputFormat::Json: return "json";
    case OutputFormat::Dot: return "dot";
    }
    return {};
}

CommandLine::Choice FormatOption(OutputFormat* format, std::initializer_list<OutputFormat> offered, bool* given) {
    std::vector<std::string> names;
    for (const OutputFormat offer : offered) names.emplace_back(FormatName(offer));
    // The formats and names are copied into the callback because the initializer_list's elements
    // do not outlive this call.
    return {names, [format, given, formats = std::vector<OutputFormat>(offered), names](const std::string& name) {
        if (given) *given = true;
        std::string list;
        for (std::size_t i = 0; i < formats.size(); ++i) {
            if (names[i] == name) {
                *format = formats[i];
                // Empty text tells the command line that the value was read.
                return std::string();
            }
            // For text, tsv and json this gives "text, tsv or json"; it is whole only when no name
            // matched.
            list += (i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + names[i];
        }
        return "unknown format '" + name + "' (use " + list + ")";
    }};
}

} // namespace lintara::cli
