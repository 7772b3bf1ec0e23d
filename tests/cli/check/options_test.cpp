/*
 * Checks that ParseArguments turns a check command line into Options, a help or version request,
 * or the text of its first usage error. It also checks that the help text, the option table and
 * the manual page agree. Every test parses a fresh argument vector, so nothing carries from one
 * test to the next. An empty error string means the parse succeeded, and the help and version
 * flags win over any error the rest of the line would give. The help tests look for fragments,
 * width and line endings rather than the whole text, so the wording can change freely elsewhere.
 */
#include "cli/check/check_options.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace lintara::cli {
namespace {

using Args = std::vector<std::string>;

// With a package and nothing else, each option keeps its default: no install directory, the text
// format, direct dependencies only and every row shown.
TEST(ParseArguments, DefaultsWithOnePackage) {
    const ParsedArguments parsed = ParseArguments({"Map.ut2"});
    ASSERT_EQ(parsed.error, "");
    const Options& o = parsed.options;
    EXPECT_FALSE(o.utDir.has_value());
    EXPECT_FALSE(o.missingOnly);
    EXPECT_EQ(o.format, OutputFormat::Text);
    EXPECT_FALSE(o.recursive);
    EXPECT_FALSE(parsed.help);
    EXPECT_EQ(o.packages, Args{"Map.ut2"});
}

TEST(ParseArguments, EveryOptionInBothSpellings) {
    struct Case {
        Args arguments;
        std::optional<std::string> utDir;
        OutputFormat format;
        Args packages;
    };
    // utDir is std::nullopt where --ut-dir is never given, which the test tells apart from the
    // explicit empty value of the third case. The package list must keep the given order and hold
    // nothing that an option consumed as its value.
    const Case cases[] = {
        {{"--ut-dir", "/games/UT2004", "a.u"}, "/games/UT2004", OutputFormat::Text, {"a.u"}},
        {{"--ut-dir=/games/UT2004", "a.u"}, "/games/UT2004", OutputFormat::Text, {"a.u"}},
        {{"--ut-dir=", "a.u"}, "", OutputFormat::Text, {"a.u"}},          // used as given, even empty
        {{"--ut-dir", "a=b", "a.u"}, "a=b", OutputFormat::Text, {"a.u"}}, // '=' only splits the option itself
        {{"--format", "tsv", "a.u"}, std::nullopt, OutputFormat::Tsv, {"a.u"}},
        {{"--format=json", "a.u"}, std::nullopt, OutputFormat::Json, {"a.u"}},
        {{"--format=json", "--format", "text", "a.u"}, std::nullopt, OutputFormat::Text, {"a.u"}}, // the last wins
        {{"a.u", "--format", "tsv", "b.u"}, std::nullopt, OutputFormat::Tsv, {"a.u", "b.u"}},     // options anywhere
        {{"--", "--format", "-x"}, std::nullopt, OutputFormat::Text, {"--format", "-x"}},          // after --, paths
        {{"-", "b.u"}, std::nullopt, OutputFormat::Text, {"-", "b.u"}},                            // "-" is a path
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = ParseArguments(c.arguments);
        // One test runs every case, so the trace names the argument vector of the failing one.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.utDir, c.utDir);
        EXPECT_EQ(parsed.options.format, c.format);
        EXPECT_EQ(parsed.options.packages, c.packages);
    }
}

TEST(ParseArguments, Flags) {
    // Flags go before and after the package alike, and none of them takes the next word as its
    // value, so x.u stays the only package.
    const ParsedArguments parsed = ParseArguments({"--recursive", "x.u", "--missing-only", "--as-game", "--custom-only", "--info"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.recursive);
    EXPECT_TRUE(parsed.options.missingOnly);
    EXPECT_TRUE(parsed.options.asGame);
    EXPECT_TRUE(parsed.options.customOnly);
    EXPECT_TRUE(parsed.options.info);
    // asGame is off unless asked for, so the true above comes from the flag and not from a
    // default.
    EXPECT_FALSE(ParseArguments({"x.u"}).options.asGame);
    EXPECT_EQ(parsed.options.packages, Args{"x.u"});
    // What to ship is the closure that the game loads.
    const Options ship = ParseArguments({"--ship", "x.u"}).options;
    // The one --ship flag turns on asGame and recursive as well.
    EXPECT_TRUE(ship.ship && ship.asGame && ship.recursive);
    // Here the value follows '=' in the same word.
    EXPECT_EQ(ParseArguments({"--stock-from=/clean", "x.u"}).options.stockFrom, "/clean");
}

TEST(ParseArguments, UsageErrors) {
    struct Case {
        Args arguments;
        std::string error;
    };
    // Each message is compared whole. In the second case /ut is taken as the value of --ut-dir and
    // so leaves no package. A misspelled option is named without its '=' part, format names match
    // only in exact case so JSON is refused, and flags refuse a value given with '='.
    const Case cases[] = {
        {{}, "no package given"},
        {{"--ut-dir", "/ut"}, "no package given"},
        {{"--", }, "no package given"},
        {{"--frmat=json", "a.u"}, "unknown option '--frmat'"},
        {{"-x", "a.u"}, "unknown option '-x'"},
        {{"a.u", "--ut-dir"}, "option '--ut-dir' needs a value"},
        {{"a.u", "--format"}, "option '--format' needs a value"},
        {{"--format", "xml", "a.u"}, "unknown format 'xml' (use text, tsv, json or dot)"},
        {{"--format=JSON", "a.u"}, "unknown format 'JSON' (use text, tsv, json or dot)"},
        {{"--recursive=yes", "a.u"}, "option '--recursive' takes no value"},
        {{"--missing-only=1", "a.u"}, "option '--missing-only' takes no value"},
        {{"--as-game=yes", "a.u"}, "option '--as-game' takes no value"},
        {{"--version=2"}, "option '--version' takes no value"},
        {{"--ship=yes", "a.u"}, "option '--ship' takes no value"},
        {{"a.u", "--stock-from"}, "option '--stock-from' needs a value"},
        {{"--info", "--ship", "a.u"}, "--info and --ship cannot go together"},
        {{"--format=dot", "a.u", "--info"}, "--info and --format dot cannot go together"},
        {{"--bad", "--worse", "a.u"}, "unknown option '--bad'"}, // the first error is told
    };
    // Only the first error is reported, as the last case shows with two unknown options.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(ParseArguments(c.arguments).error, c.error);
    }
}

// A request for help or version leaves the error empty even where the other arguments are bad, and
// both flags can be set together.
TEST(ParseArguments, HelpAndVersionWinOverErrors) {
    struct Case {
        Args arguments;
        bool help;
        bool version;
    };
    const Case cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--bad", "--help"}, true, false},
        {{"--format", "xml", "-h"}, true, false},
        {{"--version"}, false, true},
        {{"--version", "--bad"}, false, true},
        {{"--version", "-h"}, true, true}, // Run prints the help then
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = ParseArguments(c.arguments);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.help, c.help);
        EXPECT_EQ(parsed.version, c.version);
    }
}

TEST(HelpText, ExplainsOptionsFormatsAndExitStatus) {
    const std::string help = HelpText();
    // Each fragment may appear anywhere in the help; "0  ", "1  " and "2  " are the three exit
    // statuses, each followed by two spaces.
    for (const char* part : {"--ut-dir DIR", "--missing-only", "--format", "--recursive", "text", "tsv", "json",
                             "--version", "--as-game", "Paths=", "cache.ini", ".uz2", "\"warning\"", "needed_by",
                             "NeededBy", "PACKAGE<TAB>NAME<TAB>STATUS", "--info", "--ship", "--custom-only", "--stock-from DIR",
                             "modified stock package", "zip -@", "\\xHH", "\\u0081", "standard error",
                             "Exit status", "0  ", "1  ", "2  "})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// It fits a terminal of 80 columns, and no line ends inside a path or a name.
TEST(HelpText, FitsEightyColumns) {
    std::istringstream help(HelpText());
    for (std::string line; std::getline(help, line);) {
        // EXPECT_LT makes 79 characters the longest line allowed.
        EXPECT_LT(line.size(), 80u) << line;
        // A trailing space fails here too, whether or not it splits a name.
        EXPECT_FALSE(line.ends_with('/') || line.ends_with('\\') || line.ends_with(' ')) << line;
    }
    // getline above cannot tell whether the last line had its newline, so the final newline is
    // checked on its own.
    EXPECT_TRUE(HelpText().ends_with('\n'));
}

// The formats that --format takes, as the table gives them, are those that its help names, and
// each has its paragraph in the help's Output and in the manual page's OUTPUT.
TEST(CheckCommandLine, HelpAndManualPageTellTheFormatsOfTheTable) {
    Options options;
    // The Options object is needed only to build the command line; the test reads its option
    // documentation, not its parsing.
    const std::vector<OptionDoc> docs = CheckCommandLine(options).OptionDocs();
    // The entry is found by its first name, so the order of the table does not matter.
    const auto format = std::find_if(docs.begin(), docs.end(),
                                     [](const OptionDoc& option) { return option.names.front() == "--format"; });
    ASSERT_NE(format, docs.end());
    // Both the set and the order of the completion words are fixed here, so a new format must be
    // added to this list as well as to the help and the manual page.
    EXPECT_EQ(format->completion.words, (std::vector<std::string>{"text", "tsv", "json", "dot"}));
    const std::string page = fixtures::ReadFile(LINTARA_SOURCE_DIR "/cli/check/lintara-check.1.in").value();
    for (const std::string& name : format->completion.words) {
        EXPECT_NE(format->help.find(name), std::string::npos) << name;
        // The leading newline and two spaces anchor the name at the start of a help line, so a
        // match inside another word or sentence does not count.
        EXPECT_NE(HelpText().find("\n  " + name + " "), std::string::npos) << name; // its paragraph under Output
        // In the manual page each format is a .TP entry whose tag line is the name in bold.
        EXPECT_NE(page.find(".TP\n.B " + name + "\n"), std::string::npos) << name;
    }
}

} // namespace
} // namespace lintara::cli
