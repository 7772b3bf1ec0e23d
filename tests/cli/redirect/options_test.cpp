// lintara-redirect's --help fits a terminal of 80 columns.
#include "cli/redirect/redirect_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace lintara::cli {
namespace {

// It fits a terminal of 80 columns, and no line ends inside a path or a name.
TEST(RedirectOptionsTest, HelpFitsEightyColumns) {
    const std::string text = RedirectHelpText();
    std::istringstream help(text);
    for (std::string line; std::getline(help, line);) {
        EXPECT_LT(line.size(), 80u) << line;
        EXPECT_FALSE(line.ends_with('/') || line.ends_with('\\') || line.ends_with(' ')) << line;
    }
    EXPECT_TRUE(text.starts_with("Usage: lintara-redirect "));
    EXPECT_TRUE(text.ends_with('\n'));
}

} // namespace
} // namespace lintara::cli
