// lintara-install's options as its documents tell them: --help and the manual page each give every
// format of its table a paragraph, --help fits a terminal of 80 columns, and the options that go
// together are told apart from those that do not.
#include "cli/install/install_options.h"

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
TEST(InstallOptionsTest, HelpAndManualPageTellTheFormatsOfTheTable) {
    InstallCommand command;
    const std::vector<OptionDoc> options = InstallCommandLine(command).OptionDocs();
    const auto format = std::find_if(options.begin(), options.end(),
                                     [](const OptionDoc& option) { return option.names.front() == "--format"; });
    ASSERT_NE(format, options.end());
    EXPECT_EQ(format->completion.words, (std::vector<std::string>{"text", "json"}));
    const std::string page = fixtures::ReadFile(LINTARA_SOURCE_DIR "/cli/install/lintara-install.1.in").value();
    for (const std::string& name : format->completion.words) {
        EXPECT_NE(InstallHelpText().find("\n  " + name + "  "), std::string::npos) << name;
        EXPECT_NE(page.find(".TP\n.B " + name + "\n"), std::string::npos) << name;
    }
}

TEST(InstallOptionsTest, HelpFitsEightyColumns) {
    const std::string text = InstallHelpText();
    std::istringstream help(text);
    for (std::string line; std::getline(help, line);) {
        EXPECT_LT(line.size(), 80u) << line;
        EXPECT_FALSE(line.ends_with('/') || line.ends_with('\\') || line.ends_with(' ')) << line;
    }
    EXPECT_TRUE(text.starts_with("Usage: lintara-install "));
}

TEST(InstallOptionsTest, OptionsThatDoNotGoTogetherAreUsageErrors) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no SOURCE given"},
        {{"--list", "x.zip"}, "--list takes no SOURCE"},
        {{"--remove", "Pack", "x.zip"}, "--remove takes no SOURCE"},
        {{"--list", "--remove", "Pack"}, "--list and --remove: give one of them"},
        {{"--remove", "Pack", "--force"}, "--force goes with a SOURCE"},
        {{"--list", "--edit-ini"}, "--edit-ini goes with a SOURCE"},
        {{"--list", "--dry-run"}, "--list writes nothing: --dry-run goes with a SOURCE or --remove"},
        {{"--format", "tsv", "x.zip"}, "unknown format 'tsv' (use text or json)"},
        {{"--remove", "Pack", "--dry-run"}, ""},
        {{"--dry-run", "--force", "--edit-ini", "a.zip", "b"}, ""},
    };
    for (const auto& [arguments, error] : cases) {
        InstallCommand command;
        EXPECT_EQ(InstallCommandLine(command).Parse(arguments), error);
    }
}

} // namespace
} // namespace lintara::cli
