#include "cli/common/documents.h"

#include "cli/common/bash_completion.h"
#include "cli/common/manual_options.h"
#include "platform/text.h"

#include <fstream>
#include <iostream>

namespace lintara::cli {

namespace {

constexpr std::uint64_t kLargestSource = 1 << 20;

bool Written(const std::string& path, const std::string& text, std::string* whyNot) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) *whyNot = "cannot write " + path;
    return static_cast<bool>(file);
}

} // namespace

int WriteDocuments(std::string_view program, const CommandLine& line, const std::vector<std::string>& arguments) {
    std::string whyNot;
    bool done = false;
    if (arguments.size() == 2 && arguments[0] == "completion") {
        done = Written(arguments[1], BashCompletion(program, line), &whyNot);
    } else if (arguments.size() == 3 && arguments[0] == "manual-page") {
        const std::optional<std::string> source = ReadSmallFile(arguments[1], kLargestSource, &whyNot);
        const std::optional<std::string> page = source ? ManualPage(*source, line, &whyNot) : std::nullopt;
        if (!whyNot.empty()) whyNot = arguments[1] + ": " + whyNot;
        done = page && Written(arguments[2], *page, &whyNot);
    } else {
        whyNot = "usage: completion FILE | manual-page SOURCE FILE";
    }
    if (!done) std::cerr << program << " documents: " << whyNot << "\n";
    return done ? 0 : 1;
}

} // namespace lintara::cli
