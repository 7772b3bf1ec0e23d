#include "tests/support/option_docs.h"

#include "tests/support/files.h"

#include <regex>
#include <sstream>

namespace lintara::fixtures {

namespace {

// The pieces of the text between the separators (the whole text when it holds none).
std::set<std::string> Split(std::string text, const std::string& separator) {
    std::set<std::string> words;
    for (std::size_t at; (at = text.find(separator)) != std::string::npos; text.erase(0, at + separator.size()))
        words.insert(text.substr(0, at));
    words.insert(text);
    return words;
}

// The text between the first `start` after `after` and the `end` that follows it in the file;
// empty when the file, `after` or `start` is not there.
std::string Between(const std::string& file, const std::string& after, const std::string& start,
                    const std::string& end) {
    const std::string contents = ReadFile(file).value_or("");
    const std::size_t from = contents.find(start, contents.find(after));
    if (from == std::string::npos) return {};
    const std::size_t to = contents.find(end, from + start.size());
    return contents.substr(from + start.size(), to - from - start.size());
}

} // namespace

std::set<std::string> CompletionOptions(const std::string& completionFile) {
    const std::string text = ReadFile(completionFile).value_or("");
    const std::regex list(R"(compgen -W \$'(--[^']*)')");
    std::set<std::string> options;
    for (std::sregex_iterator at(text.begin(), text.end(), list), end; at != end; ++at) {
        std::string words = (*at)[1];
        for (std::size_t start = 0; start <= words.size();) {
            std::size_t stop = words.find("\\n", start);
            if (stop == std::string::npos) stop = words.size();
            options.insert(words.substr(start, stop - start));
            start = stop + 2;
        }
    }
    return options;
}

std::set<std::string> ManualPageOptions(const std::string& manualPage) {
    std::istringstream lines(ReadFile(manualPage).value_or(""));
    const std::regex name(R"((^|[ "])((\\-)+[a-z0-9]*(\\-[a-z0-9]+)*)(?=$|[ "]))");
    std::set<std::string> options;
    bool afterTp = false;
    for (std::string line; std::getline(lines, line);) {
        if (afterTp) {
            for (std::sregex_iterator at(line.begin(), line.end(), name), end; at != end; ++at)
                options.insert(std::regex_replace((*at)[2].str(), std::regex(R"(\\-)"), "-"));
        }
        afterTp = line == ".TP";
    }
    return options;
}

std::set<std::string> CompletionFormats(const std::string& completionFile) {
    return Split(Between(completionFile, "--format)", "compgen -W $'", "'"), "\\n");
}

std::set<std::string> ManualPageFormats(const std::string& manualPage) {
    return Split(Between(manualPage, ".SH SYNOPSIS", "\\-\\-format\n.BR ", " ]"), " | ");
}

std::set<std::string> ChoicesListed(const std::string& error) {
    const std::size_t use = error.find("(use ");
    if (use == std::string::npos || !error.ends_with(")")) return {};
    std::string list = error.substr(use + 5, error.size() - use - 6);
    if (const std::size_t last = list.rfind(" or "); last != std::string::npos) list.replace(last, 4, ", ");
    return Split(list, ", ");
}

} // namespace lintara::fixtures
