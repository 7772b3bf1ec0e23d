#pragma once

#include "cli/common/command_line.h"

#include <string>
#include <string_view>

namespace lintara::cli {

// The bash completion of the program of this name, from its command-line table: a script that
// defines its completion function and registers it, needing nothing but bash itself. It offers
// the options' long names for a word that begins with "-" (and "--" where operands may follow),
// what each option's value is after the option (also as "--option=VALUE"), and the operands
// elsewhere, as the flags given before choose them; none after "--".
std::string BashCompletion(std::string_view program, const CommandLine& line);

} // namespace lintara::cli
