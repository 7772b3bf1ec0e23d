// What the build makes of a command-line table, on a table made for it with what the programs'
// tables do without: texts that troff or bash would read otherwise, a value of free text, any file.
// The manual page's options as groff prints them, the completion as bash runs it.
#include "cli/common/bash_completion.h"
#include "cli/common/manual_options.h"

#include "tests/support/files.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace lintara::cli {
namespace {

using fixtures::ReadFile;

struct SampleTable {
    bool quiet = false;
    std::optional<std::string> name, file, word;
    std::vector<std::string> items;
    CommandLine line;

    SampleTable() {
        line.Flag("-q, --quiet", &quiet, ".hidden begins with a dot; a \\ backslash, \\fB and --name stay as they are")
            .Value("--name", "NAME", Completion::Text(), &name, "'quoted' at first, then -1 or NAME-2")
            .Value("--file", "FILE", Completion::Files(), &file, "any file")
            .Value("--word", "WORD", Completion::OneOf({"it's", "two words", "plain"}), &word,
                   "it's, two words or plain")
            .Operands(&items, "ITEM", Completion::Text());
    }
};

// Runs the shell command; false when it fails.
bool Ran(const std::string& command) { return std::system(command.c_str()) == 0; }

// The text with every run of white space made one space.
std::string OneSpaced(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

TEST(ManualOptions, GroffPrintsTheHelpAsWrittenWhateverItsCharacters) {
    if (!Ran("command -v groff >/dev/null 2>&1")) GTEST_SKIP() << "no groff here: install groff-base";
    const SampleTable table;
    std::string whyNot;
    const std::optional<std::string> page = ManualPage(
        ".TH SAMPLE 1\n.SH NAME\nsample \\- a sample\n.SH OPTIONS\n.SH SEE ALSO\nnothing\n", table.line, &whyNot);
    ASSERT_TRUE(page) << whyNot;
    const fixtures::TempTree tree;
    const std::string source = tree.AddFile("sample.1", *page), printed = tree / "printed",
                      warnings = tree / "warnings";
    ASSERT_TRUE(Ran("groff -man -Tascii -ww -rHY=0 -rLL=2000n -P-cbou '" + source + "' >'" + printed + "' 2>'" +
                    warnings + "'"));
    EXPECT_EQ(ReadFile(warnings).value(), "");
    const std::string text = OneSpaced(ReadFile(printed).value());
    for (const char* said :
         {"OPTIONS -q, --quiet .hidden begins with a dot; a \\ backslash, \\fB and --name stay as they are.",
          "--name NAME 'quoted' at first, then -1 or NAME-2.", "--file FILE Any file.",
          "--word WORD it's, two words or plain.", "-- Every argument after it is a ITEM.",
          "Options may also be given as --option=value. SEE ALSO nothing"})
        EXPECT_NE(text.find(said), std::string::npos) << said << "\nin: " << text;
}

TEST(ManualOptions, ThePageNeedsOneOptionsHeading) {
    const SampleTable table;
    std::string whyNot;
    EXPECT_FALSE(ManualPage(".TH SAMPLE 1\n.SH NAME\n", table.line, &whyNot));
    EXPECT_EQ(whyNot, "it has no line .SH OPTIONS");
    EXPECT_FALSE(ManualPage(".SH OPTIONS\ntext\n.SH OPTIONS\n", table.line, &whyNot));
    EXPECT_EQ(whyNot, "it has more than one line .SH OPTIONS");
}

// Completes each case's words as bash completes the last of them, in a folder that holds a file
// and a folder: the replies, sorted, each ended by "|".
TEST(BashCompletion, BashOffersWhatTheValuesAndOperandsAre) {
    if (!Ran("command -v bash >/dev/null 2>&1")) GTEST_SKIP() << "no bash here";
    const SampleTable table;
    const fixtures::TempTree tree;
    tree.AddFile("sample.bash", BashCompletion("lintara-sample", table.line));
    tree.AddFile("here/a file.txt");
    tree.AddFolder("here/sub");
    const struct {
        std::string words;
        std::string replies;
    } cases[] = {
        {"--q", "--quiet|"},
        {"-", "--|--file|--help|--name|--quiet|--version|--word|"},
        {"--name ''", ""},  // free text: nothing is offered
        {"--name --q", ""}, // not even an option
        {"--word ''", "it's|plain|two words|"},
        {"--word \"it'\"", "it's|"},
        {"--word = tw", "two words|"},
        {"--file ''", "a file.txt|sub|"},
        {"--quiet ''", ""},            // the operands are free text too
        {"--name -- --q", "--quiet|"}, // "--" as --name's value ends nothing
        {"-- --q", ""},
    };
    std::string script = "set -e\ncd '" + (tree / "here").string() +
                         "'\nsource ../sample.bash\ncomplete -p lintara-sample >/dev/null\nset +e";
    for (const auto& c : cases)
        script += "\nCOMP_WORDS=(lintara-sample " + c.words +
                  ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                  "_lintara_sample\n((${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | "
                  "tr '\\n' '|'\necho";
    tree.AddFile("run.sh", script + "\n");
    const std::string out = tree / "out";
    ASSERT_TRUE(Ran("bash '" + (tree / "run.sh").string() + "' >'" + out + "'")) << ReadFile(out).value_or("");
    std::string expected;
    for (const auto& c : cases) expected += c.replies + "\n";
    EXPECT_EQ(ReadFile(out).value(), expected);
}

} // namespace
} // namespace lintara::cli
