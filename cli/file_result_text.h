#pragma once

#include "analysis/file_output.h"

#include <string>
#include <string_view>

namespace lintara::cli {

// What became of a file that a program was to write, as one line (its paths as given, not yet
// escaped); empty for a file written as asked. `replaceHint` says how the program may be asked to
// replace an output that differs ("--force replaces it").
std::string FileResultText(const FileResult& result, std::string_view replaceHint);

} // namespace lintara::cli
