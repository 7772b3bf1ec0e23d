#pragma once

#include "cli/check_run.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_tree.h"
#include "tests/support/uz2_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::clitest {

using fixtures::RunResult;
using fixtures::ScopedHome;

// Tsv lines of one package without their first column, which must be the package's path (as
// the checker shows it) on every line; a line without it fails the test that asks.
std::string WithoutPackageColumn(const std::string& tsv, const std::string& package);

// Runs the checker in this process, as main does.
inline RunResult RunInProcess(const std::vector<std::string>& arguments) {
    return fixtures::RunInProcess(cli::Run, arguments);
}

// Runs the built lintara-check program with these arguments, its output caught in files of the
// tree. It runs in the tree's root, with HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS inside the
// tree, so that the settings of the user who runs the tests are neither read nor written. On
// Windows it runs with the tree's root as its current directory and its input from NUL.
RunResult RunChildProcess(const fixtures::TempTree& tree, const std::vector<std::string>& arguments);

} // namespace lintara::clitest
