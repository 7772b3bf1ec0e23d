// lintara-cache's options as its documents tell them: --help and the manual page each give every
// format of its table a paragraph, and --help fits a terminal of 80 columns.
#include "cli/cache/cache_options.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace lintara::cli {
namespace {

// The formats that --format takes, as the table gives them, each have their paragraph in the help
// and in the manual page.
TEST(CacheOptionsTest, HelpAndManualPageTellTheFormatsOfTheTable) {
    CacheCommand command;
    const std::vector<OptionDoc> options = CacheCommandLine(command).OptionDocs();
    const auto format = std::find_if(options.begin(), options.end(),
                                     [](const OptionDoc& option) { return option.names.front() == "--format"; });
    ASSERT_NE(format, options.end());
    EXPECT_EQ(format->completion.words, (std::vector<std::string>{"text", "tsv", "json"}));
    const std::string page = fixtures::ReadFile(LINTARA_SOURCE_DIR "/cli/cache/lintara-cache.1.in").value();
    for (const std::string& name : format->completion.words) {
        EXPECT_NE(CacheHelpText().find("\n  " + name + " "), std::string::npos) << name;
        EXPECT_NE(page.find(".TP\n.B " + name + "\n"), std::string::npos) << name;
    }
}

// It fits a terminal of 80 columns, and no line ends inside a path or a name.
TEST(CacheOptionsTest, HelpFitsEightyColumns) {
    const std::string text = CacheHelpText();
    std::istringstream help(text);
    for (std::string line; std::getline(help, line);) {
        EXPECT_LT(line.size(), 80u) << line;
        EXPECT_FALSE(line.ends_with('/') || line.ends_with('\\') || line.ends_with(' ')) << line;
    }
    EXPECT_TRUE(text.starts_with("Usage: lintara-cache "));
    EXPECT_TRUE(text.ends_with('\n'));
}

} // namespace
} // namespace lintara::cli
