#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

inline constexpr int kUz2AllDone = 0;
inline constexpr int kUz2SomethingFailed = 2; // wrong usage, or a file that could not be done

// What lintara-uz2's command line asks for.
struct Uz2Command {
    bool decompress = false;       // -d, --decompress
    bool force = false;            // -f, --force
    std::optional<std::string> to; // --to DIR
    bool help = false;
    bool version = false;
    std::vector<std::string> files; // in the order given
};

struct ParsedUz2Arguments {
    Uz2Command command;
    std::string error; // empty when the arguments are good
};

// Parses the arguments that follow the program name, by one table of options: "--to DIR" and
// "--to=DIR" are both accepted, "--" ends the options; --help (or -h) and --version anywhere win
// over every error, --help over --version. Without them at least one file is needed.
ParsedUz2Arguments ParseUz2Arguments(const std::vector<std::string>& arguments);

// The text that --help prints.
std::string Uz2HelpText();

// The whole of lintara-uz2: parses the arguments, compresses or decompresses each file (on
// Windows each file that a wildcard argument matches), writes a line to `err` for each file
// that could not be done or was already there, and returns the exit status.
int RunUz2(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace lintara::cli
