#include "cli/uz2/uz2_options.h"

namespace lintara::cli {

CommandLine Uz2CommandLine(Uz2Command& c) {
    CommandLine line;
    line.Flag("-d, --decompress", &c.decompress, "turn each FILE.uz2 back into FILE")
        .Value(
            "--to", "DIR", Completion::Folder(),
            [&c](const std::string& value) {
                c.to = value;
                return value.empty() ? std::string("option '--to' needs a folder") : std::string();
            },
            "write the outputs into the folder DIR, made when it is missing (but not the folders above it)")
        .Flag("-f, --force", &c.force,
              "replace an output that exists and differs from what would be written (never one that is read-only)")
        .Operands(&c.files, "FILE", Completion::FilesExcept({".uz2"}))
        .OperandsWith("--decompress", Completion::Files({".uz2"}))
        .Finally([&c] { return c.files.empty() ? std::string("no file given") : std::string(); });
    return line;
}

std::string Uz2HelpText() {
    Uz2Command command;
    return R"(Usage: lintara-uz2 [OPTION]... FILE...
       lintara-uz2 -d [OPTION]... FILE.uz2...
       lintara-uz2 --help | --version

Compresses each FILE for a UT2004 redirect server into FILE.uz2, as the game's
own compressor does, or with -d turns each FILE.uz2 back into the FILE it
holds. The output goes beside its input, or into the folder that --to names;
the input is kept. The blocks of a file are compressed on every processor.

Options:
)" + Uz2CommandLine(command).OptionList() +
           R"(
Each output is written under a temporary name in its folder, read back and
compared with its input read again, and only then given its name: a file that
fails, or a run that is stopped, leaves no part of a file under an output's
name; a .uz2 also goes to the disk before it is renamed. An output that exists
already is left as it is: when it holds what would be written, a line says so
and the file counts as done; when it differs, it is replaced only with --force.
Nothing is written through a symbolic link, nor under a name that the folder
holds in other letter case (on Windows the same file). A .uz2 is turned back
into its file only when it is sound: each block within the limits (33,096
bytes compressed, 32,768 uncompressed), inflating to exactly its size, none cut
off, the whole at most 2 GiB.

Each file that could not be done, or was there already, gets one line on
standard error; the other files are still done.

Exit status:
  0  every file was written, or held what would have been written
  2  wrong usage, or a file that could not be done
)";
}

} // namespace lintara::cli
