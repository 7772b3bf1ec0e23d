#pragma once

#include "install/load_problem.h"

#include <string>

namespace lintara::cli {

// Why a package file cannot be loaded, as the reports say it: the reader's text ("not a package:
// wrong tag"), "version 868 is of a later engine generation" or "out of memory while reading".
std::string LoadProblemText(const LoadProblem& problem);

} // namespace lintara::cli
