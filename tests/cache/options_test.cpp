// lintara-cache's options as its documents offer them: the bash completion, the manual page and
// --help each name exactly the options and formats of its table, and --help fits a terminal of 80
// columns.
#include "cli/cache_options.h"

#include "tests/support/files.h"
#include "tests/support/option_docs.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lintara::cli {
namespace {

TEST(CacheOptionsTest, CompletionManualPageAndHelpOfferTheOptionsOfTheTable) {
    CacheCommand command;
    const std::vector<std::string> names = CacheCommandLine(command).OptionNames();
    const std::set<std::string> all(names.begin(), names.end()); // it takes no operand: no "--"
    std::set<std::string> longNames;
    for (const std::string& name : all)
        if (name.starts_with("--")) longNames.insert(name);
    EXPECT_EQ(fixtures::CompletionOptions(LINTARA_SOURCE_DIR "/cli/lintara-cache.bash-completion"), longNames);
    EXPECT_EQ(fixtures::ManualPageOptions(LINTARA_SOURCE_DIR "/cli/lintara-cache.1.in"), all);
    for (const std::string& name : all) EXPECT_NE(CacheHelpText().find(" " + name), std::string::npos) << name;
}

std::set<std::string> Split(std::string text, const std::string& separator) {
    std::set<std::string> words;
    for (std::size_t at; (at = text.find(separator)) != std::string::npos; text.erase(0, at + separator.size()))
        words.insert(text.substr(0, at));
    words.insert(text);
    return words;
}

// The text between the first `start` after `after` and the `end` that follows it in the file.
std::string Between(const std::string& file, const std::string& after, const std::string& start, const std::string& end) {
    const std::string contents = fixtures::ReadFile(file).value_or("");
    const std::size_t from = contents.find(start, contents.find(after));
    if (from == std::string::npos) return {};
    const std::size_t to = contents.find(end, from + start.size());
    return contents.substr(from + start.size(), to - from - start.size());
}

// The formats that --format takes, as the table takes them, are those that the completion offers
// after --format, the manual page's synopsis and the help name, each with its paragraph.
TEST(CacheOptionsTest, CompletionManualPageAndHelpOfferTheFormatsOfTheTable) {
    CacheCommand command;
    const std::string error = CacheCommandLine(command).Parse({"--format", "?"}); // "... (use text, tsv or json)"
    const std::size_t use = error.find("(use ");
    ASSERT_NE(use, std::string::npos) << error;
    std::string list = error.substr(use + 5, error.size() - use - 6);
    list.replace(list.find(" or "), 4, ", ");
    const std::set<std::string> formats = Split(list, ", ");
    EXPECT_EQ(formats, (std::set<std::string>{"text", "tsv", "json"}));
    EXPECT_EQ(Split(Between(LINTARA_SOURCE_DIR "/cli/lintara-cache.bash-completion", "--format)", "compgen -W $'", "'"),
                    "\\n"),
              formats);
    EXPECT_EQ(Split(Between(LINTARA_SOURCE_DIR "/cli/lintara-cache.1.in", ".SH SYNOPSIS", "\\-\\-format\n.BR ", " ]"), " | "),
              formats);
    for (const std::string& format : formats) {
        EXPECT_NE(CacheHelpText().find("\n  " + format + " "), std::string::npos) << format;
        EXPECT_NE(fixtures::ReadFile(LINTARA_SOURCE_DIR "/cli/lintara-cache.1.in")->find(".TP\n.B " + format + "\n"),
                  std::string::npos)
            << format;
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
