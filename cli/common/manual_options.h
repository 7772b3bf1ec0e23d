#pragma once

#include "cli/common/command_line.h"

#include <optional>
#include <string>

namespace lintara::cli {

// The entries of the OPTIONS section of a manual page, in troff, from the program's command-line
// table: for each option as --help lists it (and "--" where operands follow) its names in bold and
// its value in italics, then its help as a sentence, the names of options in it bold and the names
// of values italic; then, when an option takes a value, that it may be given as
// --option=value.
std::string ManualOptions(const CommandLine& line);

// The manual page `source` with the entries of ManualOptions right after its line ".SH OPTIONS";
// none, with *whyNot, when it has no such line or more than one.
std::optional<std::string> ManualPage(const std::string& source, const CommandLine& line, std::string* whyNot);

} // namespace lintara::cli
