#pragma once

#include "cli/common/command_line.h"

#include <initializer_list>
#include <string_view>

namespace lintara::cli {

// The forms a report can take; each program offers some of them.
enum class OutputFormat { Text, Tsv, Json, Dot };

std::string_view FormatName(OutputFormat format);

// --format's value: the names of the formats offered, and what reads the one given into `format`,
// else gives the error "unknown format 'xml' (use text, tsv or json)". *given, when asked for, is
// set once --format is there.
CommandLine::Choice FormatOption(OutputFormat* format, std::initializer_list<OutputFormat> offered,
                               bool* given = nullptr);

} // namespace lintara::cli
