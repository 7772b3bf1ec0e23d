// lintara-audit as its users run it: options, exit statuses, the three formats, --help and
// --version.
#include "cli/audit/audit_options.h"
#include "cli/audit/audit_run.h"

#include "tests/support/audit_fixture.h"
#include "tests/support/json.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/uz2_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace lintara::audittest {
namespace {

using cli::RunAudit;
using fixtures::RunInProcess;
using fixtures::RunResult;
using fixtures::ScopedHome;

// A map whose name shows how the reports escape: a tab where the file system allows one.
#ifdef _WIN32
constexpr const char* kMap = "DM-Odd Name";
// On Windows no tab is put in the name, so the shown form is the file name unchanged.
constexpr const char* kMapShown = "DM-Odd Name";
#else
// The tab is a real character of the map's file name, so the reports have something to escape.
constexpr const char* kMap = "DM-Tab\tName";
// The form that text and tsv give kMap: the tab written as a backslash and a t. JSON carries kMap
// itself, as JsonIsAnArrayOfOneObjectAFindingOnALineEach checks.
constexpr const char* kMapShown = "DM-Tab\\tName";
#endif

class ProgramTest : public AuditFixture, public ::testing::Test {
protected:
    // An installation with one finding of each severity: a missing dependency (error), two
    // files of one name and GUID (warning) and a custom package that nothing names (info).
    void MakeFindings() const {
        // Textures comes before Addons in Paths=, which is why the expected text calls
        // Textures/Rocks.utx the copy loaded and Addons/Rocks.utx the one never loaded.
        Ini({"[Core.System]", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx", "Paths=../Addons/*.utx"});
        Put("ut/Maps/" + std::string(kMap) + ".ut2", {"Absent"});
        // Both copies are made with the same 4, so they share the GUID that the shadowed warning
        // needs.
        Put("ut/Textures/Rocks.utx", {}, 4);
        Put("ut/Addons/Rocks.utx", {}, 4);
    }
    // The options are taken by value so that --ut-dir can be put first without touching the
    // caller's list; each test then names only the options it tests.
    RunResult Audit(std::vector<std::string> options) const {
        options.insert(options.begin(), {"--ut-dir", ut});
        return RunInProcess(RunAudit, options);
    }

    // Points the home folder at tree/home for the fixture's lifetime, so anything the program
    // reads from the user's home lies inside the temporary tree.
    ScopedHome home{(tree / "home").string()};
};

TEST_F(ProgramTest, TextGroupsTheFindingsByKindWithACountEach) {
    MakeFindings();
    const RunResult ran = Audit({});
    // The missing dependency is an error, so the run ends with kExitFound even though the other
    // two findings are only a warning and an info.
    EXPECT_EQ(ran.status, cli::kExitFound) << ran.err;
    EXPECT_EQ(ran.err, "");
    const std::string map = kMapShown;
    // The groups come as shadowed, missing-dependency, unused, not by severity. The severity is
    // padded to the width of "warning" plus two spaces, the explanation is indented four and each
    // importing file six, and a tally line ends the text.
    const std::string expected =
        "shadowed: 1\n"
        "  warning  Rocks  Textures/Rocks.utx  Addons/Rocks.utx\n"
        "    the game loads Textures/Rocks.utx (the first in the order of Paths=); Addons/Rocks.utx is never loaded: "
        "the copies never loaded can go\n"
        "\n"
        "missing-dependency: 1\n"
        "  error    Absent\n"
        "    in no search folder nor the cache; the game cannot load the package that imports it: install Absent, or "
        "remove it\n"
        "      Maps/" + map + ".ut2\n"
        "\n"
        "unused: 1\n"
        "  info     Rocks  Textures/Rocks.utx\n"
        "    no map, no other package and no line of System/UT2004.ini names it: a candidate for clean-up (a "
        "mutator may still be listed in its .int or .ucl file)\n"
        "\n"
        "1 error, 1 warning, 1 info\n";
    EXPECT_EQ(ran.out, expected);
}

// A server admin reads what to install first, then what needs it; tsv and json keep a finding a line.
// A package that its importers spell otherwise is one, named as the first of them listed spells it
// (not the first that the game searches).
TEST_F(ProgramTest, TextListsEachMissingPackageOnceWithTheFilesThatNeedIt) {
    // Textures is searched before Maps, so GHOSTPKG from Tex.utx would win if the first package
    // searched gave the spelling; the expected GhostPkg shows that DM-One.ut2, the first importer
    // listed, gives it.
    Ini({"[Core.System]", "Paths=../Textures/*.utx", "Paths=../Maps/*.ut2"});
    Put("ut/Maps/DM-One.ut2", {"GhostPkg", "Gone"});
    Put("ut/Maps/DM-Two.ut2", {"ghostpkg"});
    Put("ut/Textures/Tex.utx", {"GHOSTPKG"});
    const RunResult text = Audit({"--only", "missing-dependency"});
    // The count is 4, one per importer and missing package (three for GhostPkg, one for Gone),
    // while the body shows only two entries.
    EXPECT_EQ(text.out,
              "missing-dependency: 4\n"
              "  error    GhostPkg\n"
              "    in no search folder nor the cache; the game cannot load the 3 packages that import it: install "
              "GhostPkg, or remove them\n"
              "      Maps/DM-One.ut2\n"
              "      Maps/DM-Two.ut2\n"
              "      Textures/Tex.utx\n"
              "  error    Gone\n"
              "    in no search folder nor the cache; the game cannot load the package that imports it: install Gone, or "
              "remove it\n"
              "      Maps/DM-One.ut2\n"
              "\n"
              "4 errors, 0 warnings, 0 infos\n");
    const RunResult tsv = Audit({"--only", "missing-dependency", "--format", "tsv"});
    // tsv keeps a finding a line, so GhostPkg's three importers give three lines and Gone the
    // fourth.
    EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), 4);
    std::size_t ghosts = 0;
    const std::string ghost = "missing-dependency\terror\tGhostPkg\t";
    // Moving on one past each match start counts every occurrence exactly once.
    for (std::size_t at = 0; (at = tsv.out.find(ghost, at)) != std::string::npos; ++at) ++ghosts;
    EXPECT_EQ(ghosts, 3u) << tsv.out;
    const std::optional<fixtures::JsonValue> json = fixtures::ParseJson(Audit({"--only", "missing-dependency", "--format", "json"}).out);
    ASSERT_TRUE(json && json->size() == 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(json->at(i).at("package"), "GhostPkg");
        // Even the findings for DM-Two.ut2 and Tex.utx say "imports GhostPkg", in the one
        // spelling, not their own.
        EXPECT_NE(json->at(i).at("explanation").get<std::string>().find(" imports GhostPkg, "), std::string::npos);
    }
    EXPECT_EQ(json->at(3).at("package"), "Gone");
    EXPECT_EQ(json->at(3).at("needed_by"), "Maps/DM-One.ut2");
}

TEST_F(ProgramTest, TsvIsOneFindingALineWithTheFilesLast) {
    MakeFindings();
    const RunResult ran = Audit({"--format", "tsv"});
    EXPECT_EQ(ran.status, cli::kExitFound);
    std::istringstream lines(ran.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Fields between adjacent tabs come out empty rather than being skipped, and the push
        // after the loop takes the text after the last tab.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        fields.erase(fields.begin() + 3); // the explanation
        rows.push_back(fields);
    }
    // The rows come in the text's kind order; the shadowed row lists the loaded copy before the
    // one never loaded.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"shadowed", "warning", "Rocks", "Textures/Rocks.utx", "Addons/Rocks.utx"},
                        {"missing-dependency", "error", "Absent", "Maps/" + std::string(kMapShown) + ".ut2"},
                        {"unused", "info", "Rocks", "Textures/Rocks.utx"}}))
        << ran.out;
}

TEST_F(ProgramTest, JsonIsAnArrayOfOneObjectAFindingOnALineEach) {
    MakeFindings();
    // The "--format=json" spelling is used here, while other tests pass the value as a separate
    // argument.
    const RunResult ran = Audit({"--format=json"});
    EXPECT_EQ(ran.status, cli::kExitFound);
    std::string error;
    const std::optional<fixtures::JsonValue> json = fixtures::ParseJson(ran.out, &error);
    ASSERT_TRUE(json) << error << "\n" << ran.out;
    ASSERT_TRUE(json->is_array());
    ASSERT_EQ(json->size(), 3u);
    // Index 1 is the missing dependency because JSON keeps the text's kind order.
    const fixtures::JsonValue& missing = json->at(1);
    EXPECT_EQ(missing.at("kind").get<std::string>(), "missing-dependency");
    EXPECT_EQ(missing.at("severity").get<std::string>(), "error");
    EXPECT_EQ(missing.at("package").get<std::string>(), "Absent");
    ASSERT_EQ(missing.at("files").size(), 1u);
    // JSON carries the raw kMap, tab included, not the escaped kMapShown of text and tsv.
    EXPECT_EQ(missing.at("files")[0], "Maps/" + std::string(kMap) + ".ut2");
    EXPECT_NE(missing.at("explanation").get<std::string>().find("imports Absent"), std::string::npos);
    // "[", a line a finding, "]".
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 5);

    // With nothing to report the output is still an array, "[]" on one line.
    EXPECT_EQ(Audit({"--format", "json", "--only", "cache"}).out, "[]\n");
}

// One case of ExitStatusTest. An empty error fragment matches any message, so cases that end in 0
// or 1 need none.
struct StatusCase {
    const char* name;
    friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
    std::vector<std::string> options;
    int status;
    const char* error = ""; // what the line on standard error says, when nothing can be audited
};

// Each case gets the same MakeFindings installation and the same Audit helper as ProgramTest.
class ExitStatusTest : public ProgramTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExitStatusTest, ZeroWithoutAnErrorOneWithOneTwoWhenNothingCanBeAudited) {
    MakeFindings();
    const RunResult ran = Audit(GetParam().options);
    EXPECT_EQ(ran.status, GetParam().status) << ran.out << ran.err;
    // Only a run that cannot audit has its streams checked: nothing goes to standard output and
    // one prefixed message goes to standard error.
    if (ran.status == cli::kExitCannotRun) {
        EXPECT_EQ(ran.out, "");
        EXPECT_TRUE(ran.err.starts_with("lintara-audit: ")) << ran.err;
        EXPECT_NE(ran.err.find(GetParam().error), std::string::npos) << ran.err;
    }
}

// OnlyWarningsAndInfos ends in 0 although shadowed and unused findings exist: only a shown error
// makes the status 1. The lambda gives each instance its case's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusTest,
    ::testing::Values(StatusCase{"AnError", {}, 1}, StatusCase{"OnlyTheErrorsKind", {"--only", "missing-dependency"}, 1},
                      StatusCase{"OnlyWarningsAndInfos", {"--only=shadowed,unused"}, 0},
                      StatusCase{"OnlyAKindNotFound", {"--only", "cache"}, 0},
                      StatusCase{"UnknownOption", {"--recursive"}, 2, "unknown option '--recursive'"}, StatusCase{"UnknownFormat", {"--format", "xml"}, 2, "unknown format 'xml'"},
                      StatusCase{"UnknownKind", {"--only", "shadowed,nonsense"}, 2, "unknown kind 'nonsense'"},
                      StatusCase{"AnArgument", {"Maps/DM-A.ut2"}, 2, "unexpected argument 'Maps/DM-A.ut2'"}, StatusCase{"NoValue", {"--redirect"}, 2, "option '--redirect' needs a value"},
                      StatusCase{"RedirectKindWithoutRedirect", {"--only", "redirect"}, 2, "--only redirect needs --redirect DIR"},
                      StatusCase{"RedirectAbsent", {"--redirect", "/nonexistent/www"}, 2, "the redirect folder /nonexistent/www does not exist"},
                      StatusCase{"StockFromNoGame", {"--stock-from", "/nonexistent/clean"}, 2, "the stock folder /nonexistent/clean cannot be used"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, AnUnreadableIniOrAnInstallDirectoryThatIsNoneCannotBeAudited) {
    // Larger than the 16 MiB that an ini may be.
    std::filesystem::resize_file(tree.AddFile("ut/System/UT2004.ini"), 17 * 1024 * 1024);
    // Without options the run reads the oversized ini and must stop with kExitCannotRun, naming
    // the file.
    RunResult ran = Audit({});
    EXPECT_EQ(ran.status, cli::kExitCannotRun);
    EXPECT_NE(ran.err.find("UT2004.ini"), std::string::npos) << ran.err;

    // RunInProcess is called directly because the Audit helper would put the fixture's own install
    // directory first.
    ran = RunInProcess(RunAudit, {"--ut-dir", (tree / "nothing").string()});
    EXPECT_EQ(ran.status, cli::kExitCannotRun);
    EXPECT_NE(ran.err.find("does not exist"), std::string::npos) << ran.err;
}

TEST_F(ProgramTest, StockFromACleanInstallation) {
    // The clean installation's Rocks.utx makes Rocks stock: no longer unused, and modified here.
    const std::string clean = tree.AddInstall("clean").string();
    // The clean copy is made with 5 while both installed copies are made with 4, so the name
    // matches and the contents differ.
    Put("clean/Textures/Rocks.utx", {}, 5);
    MakeFindings();
    // --only keeps the shadowed warning and the missing dependency out, so a single line shows
    // that Rocks is modified and no longer unused.
    const RunResult ran = Audit({"--stock-from", clean, "--format", "tsv", "--only", "modified-stock,unused"});
    EXPECT_EQ(ran.status, cli::kExitFound) << ran.err;
    ASSERT_TRUE(ran.out.starts_with("modified-stock\terror\tRocks\t")) << ran.out;
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 1) << ran.out;
}

TEST_F(ProgramTest, TheRedirectsFilesToUploadAreOneTsvAway) {
    Ini({"[Core.System]", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx"});
    Put("ut/Maps/DM-New.ut2", {"NewTex"}, 1);
    Put("ut/Textures/NewTex.utx", {}, 2);
    // The redirect copy of NewTex matches the installed one (both made with 2), while DM-New has
    // no .uz2, so the map is the only finding.
    tree.AddFile("www/NewTex.utx.uz2", fixtures::Compressed(Package({}, 2)));
    const RunResult ran = Audit({"--redirect", (tree / "www").string(), "--only", "redirect", "--format", "tsv"});
    EXPECT_EQ(ran.status, cli::kExitFound);
    ASSERT_TRUE(ran.out.starts_with("redirect\terror\tDM-New\t")) << ran.out;
    // The last tsv field is the file to upload, relative to the install directory.
    EXPECT_TRUE(ran.out.ends_with("\tMaps/DM-New.ut2\n")) << ran.out;
}

TEST_F(ProgramTest, NoFindingsAtAll) {
    Put("ut/System/Core.u");
    // With just Core.u, neither kind finds anything; the text still ends with the tally line and
    // the status is kExitOk.
    const RunResult ran = Audit({"--only", "unused,missing-dependency"});
    EXPECT_EQ(ran.status, cli::kExitOk);
    EXPECT_EQ(ran.out, "No findings.\n0 errors, 0 warnings, 0 infos\n");
}

TEST_F(ProgramTest, NeitherTheInstallationNorTheSettingsAreWritten) {
    MakeFindings();
    tree.AddFolder("www");
    // The snapshot covers the whole tree, home and www included, so any write, deletion or change
    // makes Changes non-empty.
    const fixtures::TreeSnapshot before(tree.Root());
    EXPECT_EQ(Audit({"--redirect", (tree / "www").string()}).status, cli::kExitFound);
    EXPECT_EQ(fixtures::TreeSnapshot(tree.Root()).Changes(before), "");
}

TEST(AuditOptionsTest, HelpAndVersionWinOverEveryErrorAndHelpFitsEightyColumns) {
    // --bogus comes before -h, and --version before --help: help still wins, ends in 0 and prints
    // exactly the help text.
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"--help"}, {"--bogus", "-h"}, {"--version", "--help"}}) {
        const RunResult ran = RunInProcess(RunAudit, arguments);
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.out, cli::AuditHelpText());
    }
    // --version wins over an unknown kind given before it.
    const RunResult version = RunInProcess(RunAudit, {"--only", "nonsense", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("lintara-audit ") + LINTARA_PROJECT_VERSION + "\n");

    std::istringstream help(cli::AuditHelpText());
    for (std::string line; std::getline(help, line);) {
        // A line of exactly 80 characters is allowed.
        EXPECT_LE(line.size(), 80u) << line;
        // A path is never broken across lines: none ends in a separator or starts after one.
        EXPECT_FALSE(line.ends_with("/") || line.ends_with("\\")) << line;
    }
    // Every kind is told, under its own name.
    for (std::size_t i = 0; i < kFindingKinds; ++i) {
        // Casting 0 to kFindingKinds-1 reaches every kind only while the kinds are numbered
        // contiguously from zero.
        const std::string kind(FindingKindName(static_cast<FindingKind>(i)));
        EXPECT_NE(cli::AuditHelpText().find("\n  " + kind + " "), std::string::npos) << kind;
    }
}

TEST(AuditOptionsTest, KindsAreGivenOnceWhateverTheRepeats) {
    cli::AuditCommand command;
    // Parse returns "" on success. Spaces after commas are accepted, and repeats within one --only
    // and across several are dropped, keeping the order of first appearance: Cache, then Unused.
    ASSERT_EQ(cli::AuditCommandLine(command).Parse({"--only", "cache, unused,cache", "--only=unused"}), "");
    EXPECT_EQ(command.only, (std::vector<FindingKind>{FindingKind::Cache, FindingKind::Unused}));
    // Once only is set, Shows is true just for the kinds listed.
    EXPECT_TRUE(command.Shows(FindingKind::Cache));
    EXPECT_FALSE(command.Shows(FindingKind::Shadowed));
}

} // namespace
} // namespace lintara::audittest
