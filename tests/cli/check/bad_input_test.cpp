// The checker on each kind of bad package of the README's bad-input table, run as a user runs it:
// what it prints, what it says on standard error and its exit status. A check changes nothing:
// neither the package nor the installation.
#include "tests/support/bad_packages.h"
#include "tests/support/tree_snapshot.h"
#include "tests/cli/check/cli_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/json.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>

namespace lintara::clitest {
namespace {

using namespace fixtures;

using fixtures::BadPackages;

struct BadInputCase {
    const char* kind;
    int status;
    std::string out;   // tsv, each line "name<TAB>status"
    std::string error; // what follows "lintara-check: PATH: " on standard error; empty for nothing
};

// How a backslash in a name is shown: doubled, as the escape of itself, but on Windows, where it
// separates the folders of every path, as it is.
#ifdef _WIN32
const std::string kShownBackslash = "\\";
#else
const std::string kShownBackslash = "\\\\";
#endif

std::vector<BadInputCase> Cases() {
    const std::string seekFailed = "seek failed: " + SeekRefusedText();
    return {
        {"missing", 2, "", "cannot open: " + NoSuchFileText()},
        {"denied", 2, "", "cannot open: Permission denied"},
        {"folder", 2, "", "cannot open: " + IsAFolderText()},
        {"shorter than the header", 2, "", "not a package: shorter than the 36-byte header"},
        {"wrong tag", 2, "", "not a package: wrong tag"},
        {"zero name count", 0, "", ""},
        {"zero import count", 0, "", ""},
        // The first import is in the file; the two cut off read as zeros, whose class is name 0, Core.
        {"tables past the end", 0, "Rocks\tTextures\n", ""},
        {"name offset 0x80000000", 2, "", seekFailed},
        {"import offset 0xFFFFFFFF", 2, "", seekFailed},
        // Entries past the end read as zeros; here name 0 is "Package", so they import "Package".
        {"huge counts", 1, "Package\tMissing\nRocks\tTextures\n", ""},
        {"names beyond the table's limit", 2, "", "not read: its tables are larger than 16 MiB"},
        // "?" matches any one letter, the backslash separates folders, and 0xC9 is É in code page
        // 1252, lower-cased to é and matched to the file whatever its case; each is shown as spelled.
        {"odd names", 1, "Co?e\tSystem\nSub" + kShownBackslash + "Core\tMissing\n\xC3\x89" "clair\tTextures\n", ""},
        {"good", 1, "Core\tSystem\nEngine\tMissing\n", ""},
    };
}

// The paths of every kind that can be had here, in the order of the kinds.
std::vector<std::string> AllKinds(const BadPackages& bad) {
    std::vector<std::string> paths;
    for (const std::string& kind : BadPackages::Kinds())
        if (!bad.Path(kind).empty()) paths.push_back(bad.Path(kind));
    return paths;
}

TEST(BadInputTest, EachKindGivesItsOutputMessageAndStatus) {
    const BadPackages bad;
    for (const BadInputCase& c : Cases()) {
        SCOPED_TRACE(c.kind);
        const std::string path = bad.Path(c.kind);
        if (path.empty()) {
            std::cout << "[ SKIPPED  ] " << c.kind << ": no such file can be had here\n";
            continue;
        }
        const RunResult r = RunChildProcess(bad.Tree(), {"--format", "tsv", "--ut-dir", bad.InstallDir(), path});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(WithoutPackageColumn(r.out, path), c.out);
        EXPECT_EQ(r.err, c.error.empty() ? "" : "lintara-check: " + path + ": " + c.error + "\n");
    }
}

// All kinds in one run: an object for each, in the order given, with its error or its rows, and a
// line on standard error for each input that could not be checked.
TEST(BadInputTest, EveryKindIsCheckedInOneRun) {
    const BadPackages bad;
    const std::vector<std::string> paths = AllKinds(bad);
    std::vector<std::string> arguments = {"--format", "json", "--ut-dir", bad.InstallDir()};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    const RunResult r = RunChildProcess(bad.Tree(), arguments);
    EXPECT_EQ(r.status, 2);
    std::string parseError;
    const auto report = fixtures::ParseJson(r.out, &parseError);
    ASSERT_TRUE(report.has_value()) << parseError << "\n" << r.out;
    ASSERT_EQ(report->size(), paths.size());

    std::string expectedErr;
    std::size_t i = 0;
    for (const BadInputCase& c : Cases()) {
        if (bad.Path(c.kind).empty()) continue;
        SCOPED_TRACE(c.kind);
        const fixtures::JsonValue& object = report->at(i++);
        EXPECT_EQ(object.at("package").get<std::string>(), bad.Path(c.kind));
        EXPECT_EQ(object.at("error").is_null(), c.error.empty());
        std::size_t rows = 0;
        for (const char ch : c.out) rows += ch == '\n';
        EXPECT_EQ(object.at("dependencies").size(), rows);
        if (!c.error.empty()) expectedErr += "lintara-check: " + bad.Path(c.kind) + ": " + c.error + "\n";
    }
    EXPECT_EQ(r.err, expectedErr);
}

// Names that climb out of their content folder find nothing, so nothing outside the install is
// followed: here each would reach a real package outside the content folders, which needs
// "leaked". A name that stays below its folder is found and followed as ever.
TEST(BadInputTest, RecursiveNeverFollowsANameOutOfTheContentFolders) {
    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
    AddPackage(tree, "Secret.u", {"Leaked"});
    AddPackage(tree, "ut/Secret.u", {"Leaked"});
    AddPackage(tree, "ut/System/sub/Inner.u", {"Core"});
    const std::string root = AddPackage(tree, "Root.ut2",
                                        {"..\\Secret", "../../Secret", "..\\..\\Sec*", ".\\..\\..\\secret",
                                         "\\..\\..\\Secret", "sub\\..\\..\\Secret", "Sub\\Inner"});
    const RunResult r = RunChildProcess(tree, {"--recursive", "--format", "tsv", "--ut-dir", ut, root});
    const std::string b = kShownBackslash;
    EXPECT_EQ(WithoutPackageColumn(r.out, root), "../../Secret\tMissing\t\n"
                     ".." + b + ".." + b + "Sec*\tMissing\t\n"
                     ".." + b + "Secret\tMissing\t\n"
                     "." + b + ".." + b + ".." + b + "secret\tMissing\t\n" +
                     b + ".." + b + ".." + b + "Secret\tMissing\t\n"
                     "sub" + b + ".." + b + ".." + b + "Secret\tMissing\t\n"
                     "Sub" + b + "Inner\tSystem\t\n"
                     "Core\tMissing\tSub" + b + "Inner\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

// Reading every kind, and following every dependency that the installation holds, leaves each
// package and the installation byte for byte as they were, with nothing added.
TEST(BadInputTest, ACheckChangesNeitherThePackagesNorTheInstallation) {
    const BadPackages bad;
    // The checker's output goes to files of the tree's root, which are left out.
    const std::set<std::string> output = {"program-stdout", "program-stderr"};
    const fixtures::TreeSnapshot before(bad.Tree().Root(), output);
    ASSERT_GT(before.Size(), 15u);
    for (const char* format : {"text", "tsv", "json"}) {
        std::vector<std::string> arguments = {"--recursive", "--format", format, "--ut-dir", bad.InstallDir()};
        for (const std::string& path : AllKinds(bad)) arguments.push_back(path);
        RunChildProcess(bad.Tree(), arguments);
    }
    EXPECT_EQ(fixtures::TreeSnapshot(bad.Tree().Root(), output).Changes(before), "");
}

} // namespace
} // namespace lintara::clitest
