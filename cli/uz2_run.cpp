#include "cli/uz2_run.h"

#include "cli/display_text.h"
#include "cli/program.h"
#include "cli/uz2_options.h"

#include "analysis/uz2_files.h"
#include "platform/file_system.h"

#include <ostream>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-uz2");

// One line on `err` about a file, naming the program.
void Say(const std::string& line, std::ostream& err) { err << kProgram.Name() << ": " << EscapeForLine(line) << "\n"; }

// The line that tells what became of a file; empty for a file written as asked.
std::string LineFor(const FileResult& r) {
    using Kind = FileResult::Kind;
    const std::string in = r.input, out = r.output;
    switch (r.kind) {
    case Kind::Written:
    case Kind::Replaced: return {};
    case Kind::Unchanged: return out + " already holds what " + in + " gives: left as it is";
    case Kind::Exists:
        return out + " exists and differs from what " + in + " gives: not replaced (--force replaces it)";
    case Kind::AppearedMeanwhile: return out + " appeared while it was written: not replaced (--force replaces it)";
    case Kind::NoSuffix: return in + ": its name does not end in .uz2: not decompressed";
    case Kind::HasSuffix: return in + ": its name ends in .uz2 already: not compressed";
    case Kind::UnsafeName: return out + ": not written, as its name is no plain file name: " + r.detail;
    case Kind::OtherCase:
        return out + ": not written, as the folder holds " + r.other +
               ", the same name in other letter case (the same file on Windows)";
    case Kind::FolderUnusable: return (r.folder.empty() ? "." : r.folder) + ": cannot write there: " + r.detail;
    case Kind::TargetIsLink: return out + " is a symbolic link: nothing is written through one";
    case Kind::TargetNotAFile: return out + " is not a file: not replaced";
    case Kind::TargetReadOnly: return out + " is read-only: not replaced";
    case Kind::CannotLook: return out + ": cannot look at it: " + r.detail;
    case Kind::CannotOpen: return in + ": cannot open: " + r.detail;
    case Kind::BadInput:
    case Kind::ReadFailed: return in + ": " + r.detail;
    case Kind::WriteFailed: return out + ": " + r.detail;
    case Kind::Changed:
        return out + ": what was written does not read back as " + in + " holds it" +
               (r.detail.empty() ? ", so it was not kept: did " + in + " change meanwhile?"
                                 : " (" + r.detail + "), so it was not kept");
    }
    return {};
}

} // namespace

int RunUz2(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Uz2Command command;
    CommandLine commandLine = Uz2CommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, Uz2HelpText, out, err)) return *status;
    int status = kUz2AllDone;
    for (const std::string& argument : command.files) {
        const std::vector<std::string> files = FilesNamedBy(argument);
        if (files.empty()) {
            Say(argument + ": no file matches", err);
            status = kUz2SomethingFailed;
        }
        for (const std::string& file : files) {
            uz2::FileRequest request;
            request.input = file;
            request.toFolder = command.to;
            request.direction = command.decompress ? uz2::Direction::Decompress : uz2::Direction::Compress;
            request.force = command.force;
            const FileResult result = uz2::ProcessFile(request);
            if (!result.Succeeded()) status = kUz2SomethingFailed;
            if (const std::string line = LineFor(result); !line.empty()) Say(line, err);
        }
    }
    err.flush();
    return status;
}

} // namespace lintara::cli
