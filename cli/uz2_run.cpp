#include "cli/uz2_run.h"

#include "cli/display_text.h"

#include "analysis/uz2_files.h"
#include "platform/file_system.h"

#include <string_view>

namespace lintara::cli {

namespace {

constexpr const char* kProgram = "lintara-uz2";

// The options, one row each: its names, whether it takes a value, and what it sets.
struct OptionRow {
    std::string_view name;
    std::string_view shortName; // empty when it has none
    bool takesValue;
    void (*set)(Uz2Command& command, const std::string& value);
};

constexpr OptionRow kOptions[] = {
    {"--decompress", "-d", false, [](Uz2Command& c, const std::string&) { c.decompress = true; }},
    {"--force", "-f", false, [](Uz2Command& c, const std::string&) { c.force = true; }},
    {"--to", "", true, [](Uz2Command& c, const std::string& value) { c.to = value; }},
    {"--help", "-h", false, [](Uz2Command& c, const std::string&) { c.help = true; }},
    {"--version", "", false, [](Uz2Command& c, const std::string&) { c.version = true; }},
};

const OptionRow* OptionNamed(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (name == row.name || (!row.shortName.empty() && name == row.shortName)) return &row;
    return nullptr;
}

} // namespace

ParsedUz2Arguments ParseUz2Arguments(const std::vector<std::string>& arguments) {
    ParsedUz2Arguments parsed;
    Uz2Command& command = parsed.command;
    const auto fail = [&](std::string error) {
        if (parsed.error.empty()) parsed.error = std::move(error);
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            command.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionRow* row = OptionNamed(name);
        if (!row) {
            fail("unknown option '" + name + "'");
        } else if (!row->takesValue && equals != std::string::npos) {
            fail("option '" + name + "' takes no value");
        } else if (row->takesValue && equals == std::string::npos && i + 1 == arguments.size()) {
            fail("option '" + name + "' needs a value");
        } else {
            row->set(command, !row->takesValue              ? std::string()
                              : equals != std::string::npos ? argument.substr(equals + 1)
                                                            : arguments[++i]);
        }
    }
    if (command.help || command.version) {
        parsed.error.clear();
    } else if (parsed.error.empty() && command.to && command.to->empty()) {
        parsed.error = "option '--to' needs a folder";
    } else if (parsed.error.empty() && command.files.empty()) {
        parsed.error = "no file given";
    }
    return parsed;
}

std::string Uz2HelpText() {
    return R"(Usage: lintara-uz2 [OPTION]... FILE...
       lintara-uz2 -d [OPTION]... FILE.uz2...
       lintara-uz2 --help | --version

Compresses each FILE for a UT2004 redirect server into FILE.uz2, as the game's
own compressor does, or with -d turns each FILE.uz2 back into the FILE it
holds. The output goes beside its input, or into the folder that --to names;
the input is kept. The blocks of a file are compressed on every processor.

Options:
  -d, --decompress  turn each FILE.uz2 back into FILE
  --to DIR          write the outputs into the folder DIR
  -f, --force       replace an output that exists and differs from what would
                    be written (never one that is read-only)
  -h, --help        print this help and exit
  --version         print the program's name and version and exit

Each output is written under a temporary name in its folder, read back and
compared with its input read again, and only then given its name: a file that
fails, or a run that is stopped, leaves no part of a file under an output's
name. An output that exists already is left as it is: when it holds what would
be written, a line says so and the file counts as done; when it differs, it is
replaced only with --force. Nothing is written through a symbolic link, nor
under a name that the folder holds in other letter case (on Windows the same
file). A .uz2 is turned back into its file only when it is sound: each block
within the limits (33,096 bytes compressed, 32,768 uncompressed), inflating to
exactly its size, none cut off, the whole at most 2 GiB.

Each file that could not be done, or was there already, gets one line on
standard error; the other files are still done.

Exit status:
  0  every file was written, or held what would have been written
  2  wrong usage, or a file that could not be done
)";
}

namespace {

// The line that tells what became of a file; empty for a file written as asked.
std::string LineFor(const uz2::FileResult& r) {
    using Kind = uz2::FileResult::Kind;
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
    const ParsedUz2Arguments parsed = ParseUz2Arguments(arguments);
    if (!parsed.error.empty()) {
        err << kProgram << ": " << EscapeForLine(parsed.error) << "\n"
            << "Try '" << kProgram << " --help' for more information.\n";
        return kUz2SomethingFailed;
    }
    const Uz2Command& command = parsed.command;
    if (command.help || command.version) {
        if (command.help)
            out << Uz2HelpText();
        else
            out << kProgram << " " << LINTARA_VERSION << "\n";
        out.flush();
        return out ? kUz2AllDone : kUz2SomethingFailed;
    }
    int status = kUz2AllDone;
    for (const std::string& argument : command.files) {
        const std::vector<std::string> files = FilesNamedBy(argument);
        if (files.empty()) {
            err << kProgram << ": " << EscapeForLine(argument) << ": no file matches\n";
            status = kUz2SomethingFailed;
        }
        for (const std::string& file : files) {
            uz2::FileRequest request;
            request.input = file;
            request.toFolder = command.to;
            request.direction = command.decompress ? uz2::Direction::Decompress : uz2::Direction::Compress;
            request.force = command.force;
            const uz2::FileResult result = uz2::ProcessFile(request);
            if (!result.Succeeded()) status = kUz2SomethingFailed;
            if (const std::string line = LineFor(result); !line.empty())
                err << kProgram << ": " << EscapeForLine(line) << "\n";
        }
    }
    err.flush();
    return status;
}

} // namespace lintara::cli
