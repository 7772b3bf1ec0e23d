#include "cli/common/documents.h"

#include "cli/common/bash_completion.h"
#include "cli/common/manual_options.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

#include <iostream>

namespace lintara::cli {

namespace {

constexpr std::uint64_t kLargestSource = 1 << 20;

// Written whole or not at all, so that a build stopped midway never leaves a cut file that looks
// newer than its table.
bool Written(const std::string& path, const std::string& text, std::string* whyNot) {
    if (ReplaceFileContent(path, text)) return true;
    *whyNot = "cannot write " + path;
    return false;
}

} // namespace

ExitStatus WriteDocuments(std::string_view program, const CommandLine& line,
                          const std::vector<std::string>& arguments) {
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
    return done ? kExitOk : kExitCannotRun;
}

} // namespace lintara::cli
