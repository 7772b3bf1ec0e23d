// The built lintara-check program, run as a user runs it.
#include "platform/text.h"
#include "tests/cli/check/cli_test_support.h"
#include "tests/support/corpus.h"
#include "tests/support/test_support.h"
#include "tests/support/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace lintara::clitest {
namespace {

using namespace fixtures;

// Each test gets its own temporary tree: an install under ut with Core and Engine in its System
// folder, and Map.ut2 outside it, which imports Engine, Core and XGame, so XGame is the one the
// install lacks. Members are initialized in the order declared, so tree exists before the install
// and the packages are added to it.
class ProgramTest : public ::testing::Test {
protected:
    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
    const std::string core = AddPackage(tree, "ut/System/Core.u", {});
    const std::string engine = AddPackage(tree, "ut/System/Engine.u", {"Core"});
    const std::string map = AddPackage(tree, "Map.ut2", {"Engine", "Core", "XGame"});
};

TEST_F(ProgramTest, PrintsTheTableAndExitsOneWhenSomethingIsMissing) {
    // Rows come out sorted by name, not in Map.ut2's import order, and the status is the install
    // folder where the package was found, or Missing.
    const RunResult r = RunChildProcess(tree, {"--ut-dir", ut, map});
    EXPECT_EQ(r.out,
              "FileName  Status\n"
              "Core      System\n"
              "Engine    System\n"
              "XGame     Missing\n");
    EXPECT_EQ(r.err, "");
    // One missing dependency and no other fault gives exit status 1.
    EXPECT_EQ(r.status, 1);
}

TEST_F(ProgramTest, ExitsZeroWhenNothingIsMissing) {
    // Engine's whole closure is Core, found in System; the recursive TSV line keeps an empty
    // fourth field because Core is Engine's own import.
    const RunResult r = RunChildProcess(tree, {"--recursive", "--format", "tsv", "--ut-dir", ut, engine});
    EXPECT_EQ(r.out, engine + "\tCore\tSystem\t\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ProgramTest, UnreadableInputOnStandardErrorOthersStillPrintExitTwo) {
    const std::string absent = (tree / "Absent.u").string();
    const RunResult r = RunChildProcess(tree, {"--format", "tsv", "--ut-dir", ut, absent, map});
    // NoSuchFileText is the platform's own message for an absent file, so the line matches on
    // every system.
    EXPECT_EQ(r.err, "lintara-check: " + absent + ": cannot open: " + NoSuchFileText() + "\n");
    // The map is still checked after the absent file fails, and its rows print as if it were given
    // alone.
    EXPECT_EQ(r.out, map + "\tCore\tSystem\n" + map + "\tEngine\tSystem\n" + map + "\tXGame\tMissing\n");
    // An input that cannot be read gives 2, which outranks the 1 that XGame's absence alone would
    // give.
    EXPECT_EQ(r.status, 2);
}

TEST_F(ProgramTest, UsageErrorsHelpAndVersion) {
    RunResult r = RunChildProcess(tree, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // A usage error prints nothing on standard output and points to --help on a second line of
    // standard error.
    EXPECT_EQ(r.err, "lintara-check: no package given\nTry 'lintara-check --help' for more information.\n");

    r = RunChildProcess(tree, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // rfind from position 0 tests that the output starts with the usage line.
    EXPECT_EQ(r.out.rfind("Usage: lintara-check", 0), 0u);
    EXPECT_NE(r.out.find("Exit status"), std::string::npos);

    r = RunChildProcess(tree, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The version line is the program name and the project version that the build defines.
    EXPECT_EQ(r.out, "lintara-check " LINTARA_PROJECT_VERSION "\n");
}

#ifdef _WIN32
// Text output on Windows ends its lines with CR LF, as a console and Notepad show them.
TEST_F(ProgramTest, LinesEndWithCrLfOnWindows) {
    const RunResult r = RunChildProcess(tree, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.rawOut.find("Exit status:\r\n"), std::string::npos);
    // Every line feed in the raw output must follow a carriage return; the at > 0 test keeps
    // rawOut[at - 1] inside the string.
    for (std::size_t at = r.rawOut.find('\n'); at != std::string::npos; at = r.rawOut.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && r.rawOut[at - 1] == '\r') << "a bare line feed at " << at;
    // The Windows help names a registry key under HKEY_CURRENT_USER and no XDG location.
    EXPECT_NE(r.out.find("HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\"), std::string::npos);
    EXPECT_EQ(r.out.find("XDG"), std::string::npos);
}
#endif

TEST_F(ProgramTest, WithoutUtDirAndNoSourceNothingIsCheckedOrSaved) {
    // The user's settings and home are out of reach (see RunChildProcess); the machine-wide default
    // places are not.
#ifdef _WIN32
    const char* machineDefaults[] = {"C:\\UnrealTournament2004", "C:\\UT2004"};
#else
    const char* machineDefaults[] = {"/usr/local/games/ut2004"};
#endif
    // If an install sits in a machine-wide default place, the program would find it and the run
    // would not fail as expected, so the test is skipped there.
    for (const char* machineDefault : machineDefaults)
        if (std::filesystem::exists(machineDefault)) GTEST_SKIP() << "this machine has " << machineDefault;
    const RunResult r = RunChildProcess(tree, {map});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lintara-check: no install directory: give the game's folder with --ut-dir DIR\n"
                     "Try 'lintara-check --help' for more information.\n");
    // Failing for lack of an install writes nothing: neither a home folder nor a settings file
    // appears in the tree.
    EXPECT_FALSE(std::filesystem::exists(tree / "home"));
    EXPECT_FALSE(std::filesystem::exists(tree / "LintaraSettings.ini"));
}

// Every file of the corpus in one json run: the output is valid JSON, lists each file in the order
// given, and finds the dependency sets that the corpus's README gives.
TEST_F(ProgramTest, CorpusAsJson) {
    const std::filesystem::path& corpus = fixtures::Corpus();
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    // Sorting gives a fixed order, so each JSON element can be matched to its file by index.
    std::sort(files.begin(), files.end());
    // At least 32 files are required, so a corpus found only in part fails here instead of passing
    // with fewer checks.
    ASSERT_GE(files.size(), 32u);

    std::vector<std::string> arguments = {"--format", "json", "--ut-dir", ut};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const RunResult r = RunChildProcess(tree, arguments);

    std::string error;
    const auto value = fixtures::ParseJson(r.out, &error);
    ASSERT_TRUE(value.has_value()) << error;
    ASSERT_TRUE(value->is_array());
    // Files that are no package still get their element, so the array holds one element per
    // argument.
    ASSERT_EQ(value->size(), files.size());

    const std::set<std::string> statusWords = {"System", "Maps",       "Textures", "Sounds",
                                               "StaticMeshes", "Animations", "Music", "Missing"};
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> found; // by path in the corpus
    std::size_t unreadable = 0;
    std::string later; // the package of a later engine generation
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fixtures::JsonValue& element = value->at(i);
        ASSERT_EQ(element.at("package").get<std::string>(), files[i]);
        // The key is the path relative to the corpus with forward slashes, so the expected keys
        // below match on Windows too.
        const std::string relative = std::filesystem::path(files[i]).lexically_relative(corpus).generic_string();
        const fixtures::JsonValue& fileError = element.at("error");
        // The corpus's two text files are passed like the rest and fail on the tag check.
        if (relative == "README.md" || relative == "MANIFEST.tsv") {
            EXPECT_EQ(fileError, "not a package: wrong tag") << relative;
            ++unreadable;
            continue;
        }
        EXPECT_TRUE(fileError.is_null()) << relative << ": " << fileError;
        const fixtures::JsonValue& warning = element.at("warning");
        if (relative.ends_with("TestUC3.u")) {
            later = files[i];
            EXPECT_EQ(warning, "version 868 is of a later engine generation");
        } else {
            EXPECT_TRUE(warning.is_null()) << relative << ": " << warning;
        }
        auto& rows = found[relative];
        for (const fixtures::JsonValue& dependency : element.at("dependencies")) {
            rows.emplace_back(dependency.at("name").get<std::string>(), dependency.at("status").get<std::string>());
            // Each status must be one of the words the checker uses: an install folder name or
            // Missing.
            EXPECT_TRUE(statusWords.count(rows.back().second)) << rows.back().second;
        }
        // In the order of the names lower-cased (the corpus's are ASCII), each spelled as the package spells it.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                                [](char x, char y) {
                                                    // The casts make bytes above 0x7F sort after ASCII,
                                                    // whatever the signedness of char.
                                                    return static_cast<unsigned char>(AsciiLower(x)) <
                                                           static_cast<unsigned char>(AsciiLower(y));
                                                });
        })) << relative;
    }
    // Exactly the two text files are unreadable.
    EXPECT_EQ(unreadable, 2u);
    EXPECT_EQ(r.status, 2); // the two files that are no package
    // Their two lines, and the warning of the package of a later engine generation.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    ASSERT_FALSE(later.empty());
    EXPECT_NE(r.err.find("lintara-check: " + later + ": warning: version 868 is of a later engine generation\n"),
              std::string::npos) << r.err;

    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Spot checks of dependency sets, each in the sorted order checked above; a package with no
    // imports gives an empty list.
    EXPECT_EQ(found["100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u"],
              (Rows{{"Core", "System"}, {"Engine", "System"}, {"UnrealGame", "Missing"}, {"XGame", "Missing"},
                    {"XWeapons", "Missing"}}));
    EXPECT_EQ(found["GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2"],
              (Rows{{"AW-2004Particles", "Missing"}, {"Engine", "System"}, {"EpicParticles", "Missing"},
                    {"Onslaught", "Missing"}}));
    EXPECT_EQ(found["adrak0__ut99/Sounds/DMatch.uax"], (Rows{{"Core", "System"}, {"Engine", "System"}}));
    EXPECT_EQ(found["HeffersonMan__UT2004/Textures/Animated.utx"], Rows{});
    // For the largest package only a lower bound on the count is checked.
    EXPECT_GE(found["supersonic1999__UT2004-Command-And-Conquer/compiled/CommandAndConquer.u"].size(), 50u);
}

} // namespace
} // namespace lintara::clitest
