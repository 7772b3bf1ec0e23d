/*
 * Tests CheckPackage against a temporary tree that holds an install folder "ut", with packages
 * written by the package fixtures. The fixture binds one PackageLocator to a ListingStore and that
 * install, and Check runs CheckPackage on a path with or without following dependencies. A report
 * is checked for its rows (lower-cased name, first spelling, the holding folder or "Missing", and
 * the package that first needed it), its errors, its read flag and, for followed rows, their
 * imports. A separate run counts how many folder listings a ListingStore reads across many checks,
 * through both a PackageLocator and a GameLookup. The PrintTo and operator== below let gtest
 * compare and print rows.
 */
#include "install/package_check.h"

#include "analysis/dependency_set.h"
#include "install/game_lookup.h"
#include "install/package_locator.h"
#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <array>

namespace lintara {

// gtest finds this through argument-dependent lookup, so a failed EXPECT_EQ on Rows prints the
// same four fields that RowsOf fills in.
void PrintTo(const DependencyRow& row, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(row.name) << ", " << ::testing::PrintToString(row.spelled) << ", "
        << row.status << ", " << ::testing::PrintToString(row.neededBy) << "}";
}
// Only the four fields that RowsOf sets are compared; followed and imports are left out, so the
// tests that care about them check them one row at a time.
bool operator==(const DependencyRow& a, const DependencyRow& b) {
    return a.name == b.name && a.spelled == b.spelled && a.status == b.status && a.neededBy == b.neededBy;
}

namespace {

using fixtures::AddPackage;
using fixtures::Below;
using fixtures::IsAFolderText;
using fixtures::NoSuchFileText;
using fixtures::SeekRefusedText;
using Rows = std::vector<DependencyRow>;

// Rows of a name, its spelling, a status and the name that first needed it.
Rows RowsOf(std::initializer_list<std::array<const char*, 4>> rows) {
    // Each array gives name, spelling, status and neededBy in that order; a direct dependency has
    // "" as neededBy.
    Rows made;
    for (const auto& [name, spelled, status, neededBy] : rows) {
        DependencyRow row;
        row.name = name;
        row.spelled = spelled;
        row.status = status;
        row.neededBy = neededBy;
        made.push_back(std::move(row));
    }
    return made;
}

class PackageCheckTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared: ut needs tree, and locator needs
    // store and ut, so reordering these would use them before they exist.
    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
    ListingStore store;
    PackageLocator locator{store, ut};

    // The second option is false in every fixture check, unlike the GameLookup run, which passes
    // true for both.
    PackageReport Check(const std::string& path, bool recursive) { return CheckPackage(path, locator, {recursive, false}); }
};

// Gives the stores a "now" that is later than the file system clock by a fixed offset, so the tree
// the test has just written is that much in the past as the stores see it.
std::int64_t SettledClock() { return FileSystemClockNow() + 60'000'000'000; }

// A package that looks nothing up (no imports, or none of the game's generation) between two that
// do costs the listings nothing: each folder is listed once in the whole run, by either lookup.
TEST(PackageCheckRun, PackagesWithoutImportsBetweenOthersListEachFolderOnce) {
    // Core.u is in the install; every Map package imports Core and the absent Absent, and every
    // Empty package imports nothing.
    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
    AddPackage(tree, "ut/System/Core.u", {});
    std::vector<std::string> packages;
    for (int i = 0; i < 6; ++i) {
        packages.push_back(AddPackage(tree, "p/Map" + std::to_string(i) + ".ut2", {"Core", "Absent"}));
        packages.push_back(AddPackage(tree, "p/Empty" + std::to_string(i) + ".utx", {}));
    }
    ListingStore store(SettledClock);
    PackageLocator locator(store, ut);
    // With default options, the twelve checks together must list each content folder once, even
    // though the Empty packages sit between the Map packages.
    for (const std::string& package : packages) CheckPackage(package, locator, {});
    EXPECT_EQ(store.ListingsRead(), 7u); // the seven content folders

    ListingStore gameStore(SettledClock);
    GameLookup game(gameStore, ut, "");
    // The first pass over all packages fills gameStore; the second pass must read no further
    // listings.
    for (const std::string& package : packages) CheckPackage(package, game, {true, true});
    const std::uint64_t listed = gameStore.ListingsRead();
    for (const std::string& package : packages) CheckPackage(package, game, {true, true});
    EXPECT_EQ(gameStore.ListingsRead(), listed);
}

TEST_F(PackageCheckTest, DirectDependenciesInSetOrderWithTheirStatusAndSpelling) {
    AddPackage(tree, "ut/System/Core.u", {});
    // Engine.u sits in the same folder as Core.u, but without recursion its own imports are never
    // read.
    AddPackage(tree, "ut/System/Engine.u", {"Core"}); // not followed without `recursive`
    AddPackage(tree, "ut/Music/Beat.umx", {});
    // The first import of a name keeps its spelling.
    const std::string map = AddPackage(tree, "Map.ut2", {"Engine", "beat", "Zzz", "CORE", "core"});
    const PackageReport report = Check(map, false);
    EXPECT_TRUE(report.read);
    EXPECT_TRUE(report.errors.empty());
    // Rows come sorted by lower-cased name, and "CORE" and "core" count as one row spelled as the
    // first import. Status is the folder name below the install, or "Missing" when no file is
    // found.
    EXPECT_EQ(report.rows, RowsOf({{"beat", "beat", "Music", ""}, {"core", "CORE", "System", ""},
                                   {"engine", "Engine", "System", ""}, {"zzz", "Zzz", "Missing", ""}}));
    EXPECT_TRUE(report.HasMissing());
}

// Level by level: Root gives engine and xgame, then Engine gives core, then XGame gives fonts and
// root. Root shows up as a row needed by XGame even though it is the package being checked.
// Engine's import of itself and XGame's import of Root add nothing further.
TEST_F(PackageCheckTest, RecursiveClosureIsBreadthFirstEachOnceAndCyclesEnd) {
    // The root lies in the install itself, and xgame needs it back: that cycle ends too.
    const std::string root = AddPackage(tree, "ut/Maps/Root.ut2", {"XGame", "Engine"});
    AddPackage(tree, "ut/System/Engine.u", {"Core", "Engine"}); // needs itself
    AddPackage(tree, "ut/System/XGame.u", {"Engine", "Root", "Fonts", "CORE"});
    AddPackage(tree, "ut/System/Core.u", {});
    AddPackage(tree, "ut/Textures/Fonts.utx", {"core", "GUI"});
    const PackageReport report = Check(root, true);
    EXPECT_TRUE(report.errors.empty());
    // Each name spelled as the package that first needed it spells it.
    EXPECT_EQ(report.rows, RowsOf({{"engine", "Engine", "System", ""},
                                   {"xgame", "XGame", "System", ""},
                                   {"core", "Core", "System", "Engine"}, // xgame needs it too, but engine came first
                                   {"fonts", "Fonts", "Textures", "XGame"},
                                   {"root", "Root", "Maps", "XGame"},
                                   {"gui", "GUI", "Missing", "Fonts"}}));
    // Each followed package with every package it imports, not only those it was first to need.
    using Names = std::vector<std::string>;
    // These entries match the rows in order. Imports are lower-cased and sorted, and they list
    // everything a package imports, repeats included. gui is missing, so it is not followed and
    // has no imports.
    const std::vector<std::pair<bool, Names>> imports = {
        {true, {"core", "engine"}},         {true, {"core", "engine", "fonts", "root"}}, {true, {}},
        {true, {"core", "gui"}},            {true, {"engine", "xgame"}},                 {false, {}}};
    // This is an ASSERT so that the loop below never indexes past the end of rows.
    ASSERT_EQ(report.rows.size(), imports.size());
    for (std::size_t i = 0; i < imports.size(); ++i) {
        EXPECT_EQ(report.rows[i].followed, imports[i].first) << report.rows[i].name;
        EXPECT_EQ(report.rows[i].imports, imports[i].second) << report.rows[i].name;
    }
    // Without following, nothing is.
    for (const DependencyRow& row : Check(root, false).rows) EXPECT_TRUE(!row.followed && row.imports.empty()) << row.name;
}

TEST_F(PackageCheckTest, RecursiveWithoutMissingDependencies) {
    AddPackage(tree, "ut/System/Core.u", {});
    AddPackage(tree, "ut/System/Engine.u", {"Core"});
    const PackageReport report = Check(AddPackage(tree, "M.ut2", {"Engine"}), true);
    EXPECT_EQ(report.rows, RowsOf({{"engine", "Engine", "System", ""}, {"core", "Core", "System", "Engine"}}));
    EXPECT_FALSE(report.HasMissing());
}

TEST_F(PackageCheckTest, InstalledPackageIsFoundBesideFilesOfTheSameName) {
    // A real System folder holds Core.int, Core.dll and others beside Core.u; whichever one the
    // lookup met first, the package among them is read.
    for (const char* other : {"ut/System/XGame.int", "ut/System/XGame.dll", "ut/System/XGame.det"})
        tree.AddFile(other, "not a package, but long enough to hold a header......");
    AddPackage(tree, "ut/System/XGame.u", {"Engine"});
    // XGame.u and three other files share the name in one folder; FilesFor must return all four
    // with the located package first.
    const PackageLocation found = locator.Locate("xgame");
    const std::vector<std::string> files = locator.FilesFor("xgame", found);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files.front(), found.path);

    const PackageReport report = Check(AddPackage(tree, "M.ut2", {"XGame"}), true);
    EXPECT_TRUE(report.errors.empty());
    // Engine has no file in the tree, so reading XGame.u finds it missing; this shows the .u file
    // was the one read, not a same-named sibling.
    EXPECT_EQ(report.rows, RowsOf({{"xgame", "XGame", "System", ""}, {"engine", "Engine", "Missing", "XGame"}}));
}

TEST_F(PackageCheckTest, DependencyFileThatCannotBeReadIsRecordedAndTheRestFollowed) {
    // "[Public]\n" is 9 bytes, below the 36-byte header, so this dependency is found but cannot be
    // read.
    tree.AddFile("ut/System/Broken.int", "[Public]\n");
    fixtures::PackageWriter seekFails;
    seekFails.AddPackageImport("Hidden");
    // An import offset this large makes the reader's seek fail when it follows Faulty.
    seekFails.importOffset = 0x80000000;
    seekFails.WriteTo(tree / "ut/Textures/Faulty.utx");
    AddPackage(tree, "ut/System/Good.u", {"Core"});
    const PackageReport report = Check(AddPackage(tree, "M.ut2", {"Broken", "Faulty", "Good"}), true);
    // The report still counts as read because the root itself was read; failures while following
    // go to errors instead.
    EXPECT_TRUE(report.read);
    EXPECT_EQ(report.rows, RowsOf({{"broken", "Broken", "System", ""}, {"faulty", "Faulty", "Textures", ""},
                                   {"good", "Good", "System", ""}, {"core", "Core", "Missing", "Good"}}));
    // Each error names the dependency as it is spelled, then its path and reason, in row order.
    EXPECT_EQ(report.errors,
              (std::vector<std::string>{"cannot follow Broken: " + Below(ut, "/System/Broken.int") + ": not a package: shorter than the 36-byte header",
                                        "cannot follow Faulty: " + Below(ut, "/Textures/Faulty.utx") + ": seek failed: " + SeekRefusedText()}));
    // Only what was read has imports: not the files that failed, nor what is missing.
    for (const DependencyRow& row : report.rows) EXPECT_EQ(row.followed, row.name == "good") << row.name;
    // Good is the third row, after broken and faulty in sorted order, and it imports only core.
    EXPECT_EQ(report.rows[2].imports, std::vector<std::string>{"core"});
}

TEST_F(PackageCheckTest, InputsThatAreNoPackageOrCannotBeRead) {
    fixtures::PackageWriter seekFails;
    seekFails.AddPackageImport("Core");
    // A name offset this large makes the seek fail at the root, before any imports are read.
    seekFails.nameOffset = 0x80000000;
    fixtures::PackageWriter bigEndianTag;
    // This tag value is not accepted, so the file is refused as "wrong tag".
    bigEndianTag.tag = 0xC1832A9E;
    bigEndianTag.AddPackageImport("Core");
    struct Case {
        std::string path;
        std::string error;
    };
    // An empty path fails to open just as an absent file does, and the report keeps that path
    // exactly as it was given. Short.u is 35 zero bytes, one short of the header.
    const Case cases[] = {
        {(tree / "Absent.u").string(), "cannot open: " + NoSuchFileText()},
        {tree.AddFolder("Folder.u").string(), "cannot open: " + IsAFolderText()},
        {"", "cannot open: " + NoSuchFileText()},
        {tree.AddFile("Short.u", std::string(35, '\0')).string(), "not a package: shorter than the 36-byte header"},
        {bigEndianTag.WriteTo(tree / "Tag.u").string(), "not a package: wrong tag"},
        {seekFails.WriteTo(tree / "Seek.u").string(), "seek failed: " + SeekRefusedText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Errors at the root are the bare reason, without a "cannot follow" prefix, whether or not
        // recursion is on.
        for (bool recursive : {false, true}) {
            const PackageReport report = Check(c.path, recursive);
            EXPECT_EQ(report.path, c.path);
            EXPECT_FALSE(report.read);
            EXPECT_TRUE(report.rows.empty());
            EXPECT_EQ(report.errors, std::vector<std::string>{c.error});
        }
    }
}

TEST_F(PackageCheckTest, ZeroCountsAreAPackageWithoutDependencies) {
    fixtures::PackageWriter names; // names but no imports
    names.AddName("Core");
    fixtures::PackageWriter imports; // an import count but no names
    // Four zero bytes are used as the raw import data, with no names written.
    imports.AddRawImports(std::string(4, '\0'));
    for (const std::string& path : {names.WriteTo(tree / "A.u").string(), imports.WriteTo(tree / "B.u").string()}) {
        const PackageReport report = Check(path, true);
        EXPECT_TRUE(report.read);
        EXPECT_TRUE(report.rows.empty());
        EXPECT_TRUE(report.errors.empty());
        EXPECT_FALSE(report.HasMissing());
    }
}

} // namespace
} // namespace lintara
