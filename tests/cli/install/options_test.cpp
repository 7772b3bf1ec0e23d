// lintara-install's options as its documents offer them: the bash completion, the manual page and
// --help each name exactly the options and formats of its table, --help fits a terminal of 80
// columns, and the options that go together are told apart from those that do not.
#include "cli/install/install_options.h"

#include "tests/support/files.h"
#include "tests/support/option_docs.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lintara::cli {
namespace {

const std::string kCompletion = LINTARA_SOURCE_DIR "/cli/install/lintara-install.bash-completion";
const std::string kManualPage = LINTARA_SOURCE_DIR "/cli/install/lintara-install.1.in";

TEST(InstallOptionsTest, CompletionManualPageAndHelpOfferTheOptionsOfTheTable) {
    InstallCommand command;
    const std::vector<std::string> names = InstallCommandLine(command).OptionNames();
    std::set<std::string> all(names.begin(), names.end());
    std::set<std::string> longNames;
    for (const std::string& name : all)
        if (name.starts_with("--")) longNames.insert(name);
    longNames.insert("--"); // it takes operands
    EXPECT_EQ(fixtures::CompletionOptions(kCompletion), longNames);
    EXPECT_EQ(fixtures::ManualPageOptions(kManualPage), all);
    for (const std::string& name : all) EXPECT_NE(InstallHelpText().find(" " + name), std::string::npos) << name;
}

TEST(InstallOptionsTest, CompletionManualPageAndHelpOfferTheFormatsOfTheTable) {
    InstallCommand command;
    const std::string error = InstallCommandLine(command).Parse({"--format", "?", "x.zip"});
    const std::set<std::string> formats = fixtures::ChoicesListed(error);
    EXPECT_EQ(formats, (std::set<std::string>{"text", "json"}));
    EXPECT_EQ(fixtures::CompletionFormats(kCompletion), formats);
    EXPECT_EQ(fixtures::ManualPageFormats(kManualPage), formats);
    for (const std::string& format : formats) {
        EXPECT_NE(fixtures::ReadFile(kManualPage).value().find(".TP\n.B " + format + "\n"), std::string::npos)
            << format;
        EXPECT_NE(InstallHelpText().find("\n  " + format + "  "), std::string::npos) << format;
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
