#include "cli/uz2/uz2_run.h"

#include "cli/common/display_text.h"
#include "cli/common/file_result_text.h"
#include "cli/common/program.h"
#include "cli/uz2/uz2_options.h"

#include "analysis/uz2_files.h"
#include "platform/file_system.h"

#include <ostream>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-uz2");

} // namespace

ExitStatus RunUz2(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Uz2Command command;
    CommandLine commandLine = Uz2CommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, Uz2HelpText, out, err)) return *status;
    ExitStatus status = kExitOk;
    for (const std::string& argument : command.files) {
        const std::vector<std::string> files = FilesNamedBy(argument);
        if (files.empty()) {
            kProgram.Failed(argument + ": no file matches", err);
            status = kExitCannotRun;
        }
        for (const std::string& file : files) {
            uz2::FileRequest request;
            request.input = file;
            request.toFolder = command.to;
            request.direction = command.decompress ? uz2::Direction::Decompress : uz2::Direction::Compress;
            request.force = command.force;
            request.level = command.level;
            const FileResult result = uz2::ProcessFile(request);
            if (!result.Succeeded()) status = kExitCannotRun;
            if (const std::string line = FileResultText(result, "--force replaces it"); !line.empty()) kProgram.Failed(line, err);
        }
    }
    err.flush();
    return status;
}

} // namespace lintara::cli
