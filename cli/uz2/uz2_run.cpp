#include "cli/uz2/uz2_run.h"

#include "cli/common/display_text.h"
#include "cli/common/file_result_text.h"
#include "cli/common/files_at_once.h"
#include "cli/common/program.h"
#include "cli/uz2/uz2_options.h"

#include "analysis/uz2_files.h"
#include "platform/file_name.h"
#include "platform/file_system.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-uz2");

} // namespace

ExitStatus RunUz2(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Uz2Command command;
    CommandLine commandLine = Uz2CommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, Uz2HelpText, out, err)) return *status;
    // Each argument's files in turn; an argument that names none is said so in its place.
    struct Item {
        std::string argument;
        std::optional<std::string> file;
    };
    std::vector<Item> items;
    std::vector<std::string> outputsBy; // what tells the outputs apart: their names, or their inputs' paths
    for (const std::string& argument : command.files) {
        const std::vector<std::string> files = FilesNamedBy(argument);
        if (files.empty()) items.push_back({argument, std::nullopt});
        for (const std::string& file : files) {
            items.push_back({argument, file});
            outputsBy.push_back(command.to ? file.substr(FileNameStart(file)) : file);
        }
    }
    // Inflating is quick: one file's blocks keep the cores busy only a moment, and files inflated
    // together take half the time. Compressing one file keeps them busy, each with a compressor of
    // its own: one file at a time keeps that memory to a few blocks a core.
    const bool together = command.decompress && !NamesMeetInLetterCase(outputsBy);
    const bool ok = WriteFilesAtOnce(
        items.size(), together ? kFilesAtOnce : 1,
        [&](std::size_t i, std::ostream&, std::ostream& fileErr) {
            const Item& item = items[i];
            if (!item.file) {
                kProgram.Failed(item.argument + ": no file matches", fileErr);
                return false;
            }
            uz2::FileRequest request;
            request.input = *item.file;
            request.toFolder = command.to;
            request.direction = command.decompress ? uz2::Direction::Decompress : uz2::Direction::Compress;
            request.force = command.force;
            request.level = command.level;
            const FileResult result = uz2::ProcessFile(request);
            if (const std::string line = FileResultText(result, "--force replaces it"); !line.empty())
                kProgram.Failed(line, fileErr);
            return result.Succeeded();
        },
        [&](std::size_t i, std::ostream& fileErr) {
            kProgram.Failed(items[i].file.value_or(items[i].argument) + ": out of memory", fileErr);
        },
        out, err);
    err.flush();
    return ok ? kExitOk : kExitCannotRun;
}

} // namespace lintara::cli
