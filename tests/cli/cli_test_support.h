#pragma once

#include "tests/support/scoped_home.h"
#include "tests/support/temp_tree.h"
#include "tests/support/uz2_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::clitest {

using fixtures::ScopedHome;

// Tsv lines of one package without their first column, which must be the package's path (as
// the checker shows it) on every line; a line without it fails the test that asks.
std::string WithoutPackageColumn(const std::string& tsv, const std::string& package);

// What one run of the checker gave.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::string rawOut; // standard output as written; out has CR LF line ends made LF, on Windows
};

// Runs the checker in this process, as main does.
RunResult RunChecker(const std::vector<std::string>& arguments);

// Runs the built lintara-check program with these arguments, its output caught in files of the
// tree. It runs in the tree's root, with HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS inside the
// tree, so that the settings of the user who runs the tests are neither read nor written. On
// Windows it runs with the tree's root as its current directory and its input from NUL.
RunResult RunProgram(const fixtures::TempTree& tree, const std::vector<std::string>& arguments);

} // namespace lintara::clitest
