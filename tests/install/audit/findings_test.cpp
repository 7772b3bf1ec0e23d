// The audit's findings, kind by kind, each on a made-up installation of the shape that shows it.
#include "install/audit/audit.h"
#include "install/game_lookup.h"

#include "tests/support/audit_fixture.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "tests/support/uz2_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lintara::audittest {
namespace {

using ::testing::TestWithParam;

// Fixture for the tests that take no parameter. It joins AuditFixture, whose tree, Put, Ini,
// Audit, Of, Shown and Explained the tests use, with a plain gtest Test. RedirectTest derives from
// it to add a prepared server.
class FindingsTest : public AuditFixture, public ::testing::Test {};

// --- shadowed --------------------------------------------------------------------------------

struct ShadowCase {
    const char* name;
    // Being a friend found through the argument's type, this PrintTo lets gtest print a case as
    // its name alone instead of dumping the struct's bytes.
    friend void PrintTo(const ShadowCase& c, std::ostream* out) { *out << c.name; }
    // The order of these lines decides which of the two City.utx folders the game loads, so
    // reversing them reverses the expected files.
    std::vector<std::string> paths; // the Paths= lines
    // Equal GUIDs give a Warning and different ones an Error, as the instantiated cases expect.
    std::uint32_t texturesGuid, addonsGuid;
    // The rest of the list follows the loaded copy, so the test can tell the loaded copy by
    // files[0] alone.
    std::vector<std::string> files; // the file the game loads first
    Severity severity;
};

class ShadowedTest : public AuditFixture, public TestWithParam<ShadowCase> {};

// One Shadowed finding for City.utx, wherever the ini puts the two folders, with its severity and
// reason following from whether the GUIDs match.
TEST_P(ShadowedTest, TheFirstFolderOfPathsIsLoadedAndAnotherGuidIsAnError) {
    const ShadowCase& c = GetParam();
    std::vector<std::string> ini = {"[Core.System]"};
    for (const std::string& path : c.paths) ini.push_back("Paths=" + path);
    Ini(ini);
    // City.utx goes into both searched folders, each copy with its case's GUID. Alone.utx exists
    // once, so the size-one assertion below also shows that it is not reported.
    Put("ut/Textures/City.utx", {}, c.texturesGuid);
    Put("ut/Addons/Textures/City.utx", {}, c.addonsGuid);
    Put("ut/Textures/Alone.utx");

    const AuditResult result = Audit();
    const std::vector<Finding> shadowed = Of(result, FindingKind::Shadowed);
    ASSERT_EQ(shadowed.size(), 1u) << Shown(result.findings);
    EXPECT_EQ(shadowed[0].package, "City");
    EXPECT_EQ(shadowed[0].files, c.files);
    EXPECT_EQ(shadowed[0].severity, c.severity) << Shown(shadowed[0]);
    // The facts: the loaded copy's GUID is the one expected, the other's the one found.
    EXPECT_EQ(shadowed[0].reason, c.severity == Severity::Error ? FindingReason::OtherGuid : FindingReason::SameGuid);
    // Picks the loaded copy's GUID. In AddonsFirstInPaths, files[0] is the Addons copy, so
    // expectedGuid must be GuidText(8) and guid GuidText(7).
    const bool texturesFirst = c.files[0] == "Textures/City.utx";
    EXPECT_EQ(shadowed[0].expectedGuid, GuidText(texturesFirst ? c.texturesGuid : c.addonsGuid));
    EXPECT_EQ(shadowed[0].guid, GuidText(texturesFirst ? c.addonsGuid : c.texturesGuid));
    // The explanation must name the copy that is loaded, not just the package.
    EXPECT_NE(Explained(shadowed[0]).find("the game loads " + c.files[0]), std::string::npos) << Shown(shadowed[0]);
    // The same extension twice is no clash of extensions.
    EXPECT_TRUE(Of(result, FindingKind::ExtensionClash).empty()) << Shown(result.findings);
}

// The lambda turns each case's name into the test's name, so a failure reads as, for example,
// Cases/ShadowedTest.TheFirstFolderOfPathsIsLoadedAndAnotherGuidIsAnError/OtherGuid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowedTest,
    ::testing::Values(
        ShadowCase{"SameGuid", {"../Textures/*.utx", "../Addons/Textures/*.utx"}, 7, 7,
                   {"Textures/City.utx", "Addons/Textures/City.utx"}, Severity::Warning},
        ShadowCase{"OtherGuid", {"../Textures/*.utx", "../Addons/Textures/*.utx"}, 7, 8,
                   {"Textures/City.utx", "Addons/Textures/City.utx"}, Severity::Error},
        ShadowCase{"AddonsFirstInPaths", {"../Addons/Textures/*.utx", "../Textures/*.utx"}, 7, 8,
                   {"Addons/Textures/City.utx", "Textures/City.utx"}, Severity::Error}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// ut/Linked points at ut/Textures, so both Paths= lines reach one folder. No Shadowed finding and
// a filesRead of one show that City.utx is neither compared with itself nor read twice.
TEST_F(FindingsTest, AFolderReachedThroughALinkIsReadOnce) {
    Ini({"[Core.System]", "Paths=../Textures/*.utx", "Paths=../Linked/*.utx"});
    Put("ut/Textures/City.utx");
    tree.AddSymlink("ut/Linked", tree / "ut/Textures");
    const AuditResult result = Audit();
    EXPECT_TRUE(Of(result, FindingKind::Shadowed).empty()) << Shown(result.findings);
    EXPECT_EQ(result.filesRead, 1u);
}
#endif

// The three lines name one folder: once as given, once in other letter case, and once with a "./"
// step. Neither a Shadowed nor a CaseDuplicate finding may come from seeing it again.
TEST_F(FindingsTest, AFolderThatPathsNamesTwiceShadowsNothing) {
    Ini({"[Core.System]", "Paths=../Textures/*.utx", "Paths=../textures/*.utx", "Paths=../Textures/./*.utx"});
    Put("ut/Textures/City.utx");
    const AuditResult result = Audit();
    EXPECT_TRUE(Of(result, FindingKind::Shadowed).empty()) << Shown(result.findings);
    EXPECT_TRUE(Of(result, FindingKind::CaseDuplicate).empty()) << Shown(result.findings);
    EXPECT_EQ(result.filesRead, 1u); // and no file is read twice
}

// --- case-duplicate --------------------------------------------------------------------------

#ifndef _WIN32 // names that differ only in case cannot lie in one folder on Windows
TEST_F(FindingsTest, NamesThatDifferOnlyInCaseNameTheOneTheLookupTakesFirst) {
    // Three spellings of one name, each with its own GUID, so the finding cannot merge them as one
    // build. Core.u has no twin and must not appear.
    Put("ut/System/Engine.u", {}, 1);
    Put("ut/System/engine.u", {}, 2);
    Put("ut/System/ENGINE.U", {}, 3);
    Put("ut/System/Core.u");

    // Audited with nullptr where other tests pass a StockSet.
    const AuditResult result = Audit(nullptr);
    const std::vector<Finding> duplicates = Of(result, FindingKind::CaseDuplicate);
    ASSERT_EQ(duplicates.size(), 1u) << Shown(result.findings);
    EXPECT_EQ(duplicates[0].severity, Severity::Warning);
    std::vector<std::string> named = duplicates[0].files;
    // Sorted before comparing, because the order is asserted only for the first file, below.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"System/ENGINE.U", "System/Engine.u", "System/engine.u"}));

    // The first file named is the one that the game's lookup finds.
    ListingStore store;
    // A separate lookup over the same installation. Revalidate must succeed before Locate is used,
    // and the name asked for is lowercase, so it matches none of the three spellings exactly.
    GameLookup lookup(store, ut, UserFolder());
    ASSERT_TRUE(lookup.Revalidate());
    // The audit's first file must be the one this lookup returns for "engine", not merely one of
    // the three.
    EXPECT_EQ(duplicates[0].files[0], lookup.Locate("engine").relative);
    // One folder is no shadowing.
    EXPECT_TRUE(Of(result, FindingKind::Shadowed).empty()) << Shown(result.findings);
}

// Two files of one name make one case-duplicate, as three do.
TEST_F(FindingsTest, TwoNamesThatDifferOnlyInCaseAreOneFinding) {
    // Two spellings only, to show that the finding is made from two files and not just from three.
    Put("ut/Textures/Rocks.utx", {}, 1);
    Put("ut/Textures/ROCKS.utx", {}, 2);
    const AuditResult result = Audit(nullptr);
    const std::vector<Finding> duplicates = Of(result, FindingKind::CaseDuplicate);
    ASSERT_EQ(duplicates.size(), 1u) << Shown(result.findings);
    EXPECT_EQ(duplicates[0].files.size(), 2u);
}
#endif

// --- extension-clash -------------------------------------------------------------------------

struct ClashCase {
    const char* name;
    friend void PrintTo(const ClashCase& c, std::ostream* out) { *out << c.name; }
    std::vector<std::string> files;    // besides ut/Sounds/Wind.uax
    std::vector<std::string> expected; // the files of the one clash, in the order of the paths
};

// One parameterised case per set of files sharing the base name City with different extensions.
class ExtensionClashTest : public AuditFixture, public TestWithParam<ClashCase> {};

TEST_P(ExtensionClashTest, OneNameWithSeveralExtensionsLoadsTheFirstOfThePaths) {
    for (const std::string& file : GetParam().files) Put(file);
    // Wind.uax is present in every case and shares its name with nothing, so the single expected
    // clash cannot include it.
    Put("ut/Sounds/Wind.uax");
    const AuditResult result = Audit();
    const std::vector<Finding> clashes = Of(result, FindingKind::ExtensionClash);
    ASSERT_EQ(clashes.size(), 1u) << Shown(result.findings);
    EXPECT_EQ(clashes[0].severity, Severity::Warning);
    // In the Two case, Sounds/City.uax is created first but expected second: the order comes from
    // the search paths, not from the order the files were made.
    EXPECT_EQ(clashes[0].files, GetParam().expected);
    EXPECT_TRUE(Of(result, FindingKind::Shadowed).empty()) << Shown(result.findings);
}

// The default paths search Textures before Sounds and StaticMeshes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionClashTest,
    ::testing::Values(ClashCase{"Two", {"ut/Sounds/City.uax", "ut/Textures/City.utx"}, {"Textures/City.utx", "Sounds/City.uax"}},
                      ClashCase{"Three",
                                {"ut/Textures/City.utx", "ut/Sounds/City.uax", "ut/StaticMeshes/City.usx"},
                                {"Textures/City.utx", "Sounds/City.uax", "StaticMeshes/City.usx"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- modified-stock --------------------------------------------------------------------------

struct StockCase {
    const char* name;
    friend void PrintTo(const StockCase& c, std::ostream* out) { *out << c.name; }
    const char* tableGuid; // the stock table's GUID of System/Engine.u
    // The GUID the package file is written with, compared against tableGuid.
    std::uint32_t fileGuid;
    // Whether exactly one ModifiedStock finding is expected; otherwise none is.
    bool modified;
};

class ModifiedStockTest : public AuditFixture, public TestWithParam<StockCase> {};

TEST_P(ModifiedStockTest, OnlyAKnownStockGuidThatDiffers) {
    const StockCase& c = GetParam();
    // The table is tab-separated text with a header row, folder, file and guid, then one row per
    // stock file. Here the one row is System/Engine.u with the case's GUID text.
    const StockSet stock = StockSet::FromTable(std::string("folder\tfile\tguid\nSystem\tEngine.u\t") + c.tableGuid + "\n");
    Put("ut/System/Engine.u", {}, c.fileGuid);
    const AuditResult result = Audit(&stock);
    const std::vector<Finding> modified = Of(result, FindingKind::ModifiedStock);
    ASSERT_EQ(modified.size(), c.modified ? 1u : 0u) << Shown(result.findings);
    // For the cases that expect no finding, the count checked above is all there is to check.
    if (!c.modified) return;
    EXPECT_EQ(modified[0].severity, Severity::Error);
    EXPECT_EQ(modified[0].files, std::vector<std::string>{"System/Engine.u"});
    EXPECT_EQ(modified[0].guid, GuidText(c.fileGuid));
    // The expected GUID is the table's text exactly as given, not reformatted through GuidText.
    EXPECT_EQ(modified[0].expectedGuid, c.tableGuid);
    EXPECT_NE(Explained(modified[0]).find(GuidText(c.fileGuid)), std::string::npos) << Shown(modified[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifiedStockTest,
                         ::testing::Values(StockCase{"Same", "00000005000000000000000000000000", 5, false},
                                           StockCase{"SameInLowerCase", "0000000a000000000000000000000000", 10, false},
                                           StockCase{"Differs", "00000005000000000000000000000000", 6, true},
                                           StockCase{"UnknownToTheTable", "", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Textures comes first in Paths, so only the Textures copy of Rocks.utx is loaded. The expected
// result is one Shadowed finding for the pair and no ModifiedStock finding.
TEST_F(FindingsTest, AModifiedStockFileThatIsNeverLoadedIsOnlyShadowed) {
    const StockSet stock = StockSet::FromTable("folder\tfile\tguid\nTextures\tRocks.utx\t00000005000000000000000000000000\n");
    Ini({"[Core.System]", "Paths=../Textures/*.utx", "Paths=../Addons/*.utx"});
    Put("ut/Textures/Rocks.utx", {}, 5);
    Put("ut/Addons/Rocks.utx", {}, 6);
    const AuditResult result = Audit(&stock);
    EXPECT_TRUE(Of(result, FindingKind::ModifiedStock).empty()) << Shown(result.findings);
    EXPECT_EQ(Of(result, FindingKind::Shadowed).size(), 1u) << Shown(result.findings);
}

// --- unreadable ------------------------------------------------------------------------------

struct UnreadableCase {
    const char* name;
    friend void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }
    // Written as Broken.utx byte for byte, with AddFile rather than Put, so nothing repairs it.
    std::string bytes;
    // Text that must appear in the finding's explanation.
    const char* why;
};

class UnreadableTest : public AuditFixture, public TestWithParam<UnreadableCase> {};

TEST_P(UnreadableTest, ABrokenFileIsAnErrorAndTheRestIsStillAudited) {
    const UnreadableCase& c = GetParam();
    tree.AddFile("ut/Textures/Broken.utx", c.bytes);
    // The import Missing1 is in no folder, so one MissingDependency finding shows that the audit
    // kept going past the broken file.
    Put("ut/Maps/DM-Good.ut2", {"Missing1"});

    const AuditResult result = Audit();
    const std::vector<Finding> unreadable = Of(result, FindingKind::Unreadable);
    ASSERT_EQ(unreadable.size(), 1u) << Shown(result.findings);
    EXPECT_EQ(unreadable[0].severity, Severity::Error);
    EXPECT_EQ(unreadable[0].package, "Broken");
    EXPECT_EQ(unreadable[0].files, std::vector<std::string>{"Textures/Broken.utx"});
    EXPECT_NE(Explained(unreadable[0]).find(c.why), std::string::npos) << Shown(unreadable[0]);
    // The other package is still read and checked.
    EXPECT_EQ(Of(result, FindingKind::MissingDependency).size(), 1u) << Shown(result.findings);
}

// A package that is sound in all but one field: the four bytes at offset 4 are overwritten with
// 868, which the audit is expected to report as the version.
std::string LaterGeneration() {
    std::string bytes = Package({"Core"}, 1);
    bytes.replace(4, 4, fixtures::EncodeUInt32(868));
    return bytes;
}

// Empty and CutShort, 20 bytes of a real package, both fall short of the 36-byte header. NoPackage
// is long enough but fails the tag check.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableTest,
    ::testing::Values(UnreadableCase{"Empty", "", "shorter than the 36-byte header"},
                      UnreadableCase{"CutShort", Package({"Core"}, 1).substr(0, 20), "shorter than the 36-byte header"},
                      UnreadableCase{"NoPackage", std::string(100, 'x'), "wrong tag"},
                      UnreadableCase{"LaterGeneration", LaterGeneration(), "version 868 is of a later engine generation"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- missing-dependency ----------------------------------------------------------------------

// Each missing package is named as the first of the loaded packages that import it spells it.
TEST_F(FindingsTest, WhoNeedsWhatOfTheLoadedPackagesOnly) {
    // Textures is searched before Addons, so Addons/Walls.utx is shadowed and never loaded, and
    // its imports must give no finding.
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx", "Paths=../Addons/*.utx"});
    Put("ut/System/Core.u");
    // Core is present, Rocks is nowhere, and Cached is found only through the cache line below, so
    // Rocks alone is missing for this map.
    Put("ut/Maps/DM-A.ut2", {"Core", "Rocks", "Cached"});
    // Spelled ROCKS here, yet its finding is expected as "Rocks", the spelling of DM-A, which
    // imports it first.
    Put("ut/Maps/DM-B.ut2", {"ROCKS"});
    Put("ut/Textures/Walls.utx", {"Core"});
    Put("ut/Addons/Walls.utx", {"Gone", "rOCKS"}); // never loaded: what it needs, and how it spells it, do not matter
    // The cache line maps a GUID-named file to Cached.utx. With the .uxx beside it, that answers
    // DM-A's Cached, while the cache file's own import AlsoGone becomes a finding naming the cache
    // file.
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nABCDEF0123456789ABCDEF0123456789=Cached.utx\r\n");
    Put("ut/Cache/ABCDEF0123456789ABCDEF0123456789.uxx", {"Core", "AlsoGone"});

    const AuditResult result = Audit();
    std::vector<std::pair<std::string, std::vector<std::string>>> needs;
    for (const Finding& finding : Of(result, FindingKind::MissingDependency)) {
        EXPECT_EQ(finding.severity, Severity::Error);
        // The importer named in neededBy is the first of the finding's files.
        EXPECT_EQ(finding.neededBy, finding.files.at(0));
        needs.emplace_back(finding.package, finding.files);
    }
    // One finding per package and importer, so Rocks appears twice. Gone and rOCKS, from the
    // unloaded Addons copy, appear nowhere.
    EXPECT_EQ(needs, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                         {"AlsoGone", {"Cache/ABCDEF0123456789ABCDEF0123456789.uxx"}},
                         {"Rocks", {"Maps/DM-A.ut2"}},
                         {"Rocks", {"Maps/DM-B.ut2"}}}))
        << Shown(result.findings);
}

// --- cache -----------------------------------------------------------------------------------

TEST_F(FindingsTest, CacheLinesWithoutFilesFilesWithoutLinesAndAnotherBuildOfAHeldPackage) {
    // The GUIDs of the installation's copies, 1 and 2, are what the cache files are compared with.
    Put("ut/Textures/Rocks.utx", {}, 1);
    Put("ut/Textures/Walls.utx", {}, 2);
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n"
                                       "11111111111111111111111111111111=Rocks.utx\r\n" // another build
                                       "22222222222222222222222222222222=Walls.utx\r\n" // the same build
                                       "33333333333333333333333333333333=Gone.utx\r\n"
                                       "44444444444444444444444444444444=Fine.usx\r\n");
    // Rocks' cache file holds GUID 9 against the installed 1, which gives OtherGuid. Walls' holds
    // 2, matching its line, and gives nothing. Fine.usx has a line and a file but no installed
    // copy, and gives nothing. The 5555 file has no line.
    Put("ut/Cache/11111111111111111111111111111111.uxx", {}, 9);
    Put("ut/Cache/22222222222222222222222222222222.uxx", {}, 2);
    Put("ut/Cache/44444444444444444444444444444444.uxx", {}, 4);
    Put("ut/Cache/55555555555555555555555555555555.uxx", {}, 5);
    // Not a cache file by its extension, so it must add no finding to the three below.
    tree.AddFile("ut/Cache/readme.txt", "not a cache file");

    const AuditResult result = Audit();
    const std::vector<Finding> cache = Of(result, FindingKind::Cache);
    // Exactly three findings, asserted in this order: the file without a line (Info), the line
    // without a file (Warning), then the other build (Warning).
    ASSERT_EQ(cache.size(), 3u) << Shown(result.findings);
    EXPECT_EQ(cache[0].package, "55555555555555555555555555555555");
    EXPECT_EQ(cache[0].severity, Severity::Info);
    EXPECT_EQ(cache[0].files, std::vector<std::string>{"Cache/55555555555555555555555555555555.uxx"});
    EXPECT_EQ(cache[1].package, "Gone");
    EXPECT_EQ(cache[1].severity, Severity::Warning);
    EXPECT_EQ(cache[1].files, std::vector<std::string>{"Cache/cache.ini"});
    EXPECT_NE(Explained(cache[1]).find("33333333333333333333333333333333.uxx, which is not there"), std::string::npos);
    EXPECT_EQ(cache[2].package, "Rocks");
    EXPECT_EQ(cache[2].severity, Severity::Warning);
    // For the other build, the cache's file comes first and the installation's copy second.
    EXPECT_EQ(cache[2].files, (std::vector<std::string>{"Cache/11111111111111111111111111111111.uxx", "Textures/Rocks.utx"}));
    EXPECT_EQ((std::vector<FindingReason>{cache[0].reason, cache[1].reason, cache[2].reason}),
              (std::vector<FindingReason>{FindingReason::FileWithoutLine, FindingReason::LineWithoutFile,
                                          FindingReason::OtherGuid}));
    EXPECT_EQ(cache[2].guid, GuidText(9));
    EXPECT_EQ(cache[2].expectedGuid, GuidText(1));
}

// The cache's files carry the ini's CacheExt: one held as GUID.uxz is there, and no one misses it.
TEST_F(FindingsTest, TheCacheFilesCarryTheExtensionTheIniGives) {
    // CacheExt changes the extension that cache files are looked for with.
    Ini({"[Core.System]", "Paths=../Maps/*.ut2", "CacheExt=.uxz"});
    Put("ut/Maps/DM-Cached.ut2", {"Compressed"});
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nCCCC0000CCCC0000CCCC0000CCCC0000=Compressed.utx\r\n");
    Put("ut/Cache/CCCC0000CCCC0000CCCC0000CCCC0000.uxz");
    const AuditResult result = Audit();
    EXPECT_TRUE(Of(result, FindingKind::MissingDependency).empty()) << Shown(result.findings);
    EXPECT_TRUE(Of(result, FindingKind::Cache).empty()) << Shown(result.findings);
    // Two files read, the map and the cache's .uxz, so the .uxz counts as the package itself.
    EXPECT_EQ(result.filesRead, 2u);
}

TEST_F(FindingsTest, TheUsersOwnCacheIsAuditedToo) {
    // Only the user's cache.ini exists, and its one line names a file that is absent, which gives
    // one Cache finding for Lost.
    tree.AddFile("home/.ut2004/Cache/cache.ini", "[Cache]\r\n66666666666666666666666666666666=Lost.utx\r\n");
    const AuditResult result = Audit();
    const std::vector<Finding> cache = Of(result, FindingKind::Cache);
    ASSERT_EQ(cache.size(), 1u) << Shown(result.findings);
    EXPECT_EQ(cache[0].package, "Lost");
    ASSERT_EQ(cache[0].files.size(), 1u);
    std::string root = tree.Root().string();
    // The expected path is built with forward slashes, since findings show absolute paths that way
    // on every system.
    std::replace(root.begin(), root.end(), '\\', '/'); // as the files are shown
    EXPECT_EQ(cache[0].files[0], root + "/home/.ut2004/Cache/cache.ini");
}

// --- server-package --------------------------------------------------------------------------

TEST_F(FindingsTest, ServerPackagesThatTheGameCannotFindOrThatComeTwice) {
    // Keys are read in any letter case, so serverpackages=mymutator repeats MyMutator, and its
    // finding keeps that spelling. The later exact repeat adds none to the list expected below.
    // Cached is found through the cache, Core and MyMutator in System, and the [Other] line is not
    // read as a server package.
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Textures/*.utx", "[Engine.GameEngine]",
         "ServerPackages=Core", "ServerPackages=MyMutator", "serverpackages=mymutator", "ServerPackages=MyMutator",
         "ServerPackages=Absent", "ServerPackages=..\\Textures\\Rocks", "ServerPackages=Cached", "[Other]",
         "ServerPackages=NotOfTheEngine"});
    Put("ut/System/Core.u");
    Put("ut/System/MyMutator.u", {"Core"});
    Put("ut/Textures/Rocks.utx");
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n77777777777777777777777777777777=Cached.u\r\n");
    Put("ut/Cache/77777777777777777777777777777777.uxx");

    const AuditResult result = Audit();
    std::vector<std::pair<std::string, Severity>> found;
    for (const Finding& finding : Of(result, FindingKind::ServerPackage)) {
        found.emplace_back(finding.package, finding.severity);
        // Every finding points at the ini that Ini wrote, shown as System/UT2004.ini.
        EXPECT_EQ(finding.files, std::vector<std::string>{"System/UT2004.ini"});
        // Reason follows severity: an Error means the package is Missing, and a Warning means it
        // is Repeated.
        EXPECT_EQ(finding.reason,
                  finding.severity == Severity::Error ? FindingReason::Missing : FindingReason::Repeated);
    }
    EXPECT_EQ(found, (std::vector<std::pair<std::string, Severity>>{
                         {"..\\Textures\\Rocks", Severity::Error}, // climbs out of its folder: never looked at
                         {"Absent", Severity::Error},
                         {"mymutator", Severity::Warning}}))
        << Shown(result.findings);
}

// --- redirect --------------------------------------------------------------------------------

class RedirectTest : public FindingsTest {
protected:
    // A server whose clients need, besides stock packages, the map DM-Custom, what it imports,
    // and the ServerPackages= entry MyMutator with what it imports.
    void SetUp() override {
        Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx",
             "Paths=../Sounds/*.uax", "Paths=../StaticMeshes/*.usx", "[Engine.GameEngine]", "ServerPackages=MyMutator"});
        Put("ut/System/Engine.u");
        // MyMutator imports MutSounds, so clients need MutSounds too even though no ini line names
        // it.
        Put("ut/System/MyMutator.u", {"Engine", "MutSounds"}, 10);
        Put("ut/Sounds/MutSounds.uax", {}, 11);
        Put("ut/Maps/DM-Custom.ut2", {"Engine", "CustomTex", "Meshes"}, 12);
        Put("ut/Textures/CustomTex.utx", {}, 13);
        Put("ut/StaticMeshes/Meshes.usx", {"CustomTex"}, 14);
        Put("ut/Textures/NotSent.utx", {}, 15); // nothing the clients load needs it
        // The redirect folder is made empty here, and each test fills it.
        redirect = tree.AddFolder("www").string();
    }
    // The stock table lists System/Engine.u, so Engine counts as stock and is never expected on
    // the redirect.
    AuditResult AuditRedirect() const {
        const StockSet stock = StockSet::FromTable("folder\tfile\tguid\nSystem\tEngine.u\t\n");
        return Audit(&stock, redirect);
    }
    std::string redirect;
};

TEST_F(RedirectTest, EveryCustomPackageThatClientsMayNeedMustBeThereWithTheServersGuid) {
    tree.AddFile("www/MyMutator.u.uz2", fixtures::Compressed(Package({"Engine", "MutSounds"}, 10))); // good
    tree.AddFile("www/MutSounds.uax", Package({}, 11));                           // plain is good too
    tree.AddFile("www/DM-Custom.ut2.uz2", fixtures::Compressed(Package({}, 99))); // stale
    tree.AddFile("www/CustomTex.utx.uz2", fixtures::Compressed(Package({}, 13)).substr(0, 20)); // broken
    tree.AddFile("www/Old.utx.uz2", fixtures::Compressed(Package({}, 1)));        // needed by nothing
    tree.AddFile("www/Engine.u.uz2", fixtures::Compressed(Package({}, 1)));       // stock: never sent
    // Meshes.usx is not there.

    const AuditResult result = AuditRedirect();
    std::vector<std::tuple<std::string, Severity, FindingReason>> found;
    for (const Finding& finding : Of(result, FindingKind::Redirect)) found.emplace_back(finding.package, finding.severity, finding.reason);
    // Nothing is reported for MyMutator, which is compressed and matching, or MutSounds, which is
    // plain and matching. NotSent is neither needed nor present. The stock Engine.u.uz2 is only
    // Info, like Old.
    EXPECT_EQ(found, (std::vector<std::tuple<std::string, Severity, FindingReason>>{
                         {"CustomTex", Severity::Error, FindingReason::Unreadable},
                         {"DM-Custom", Severity::Error, FindingReason::Stale},
                         {"Engine", Severity::Info, FindingReason::Unneeded},
                         {"Meshes", Severity::Error, FindingReason::Missing},
                         {"Old", Severity::Info, FindingReason::Unneeded}}))
        << Shown(result.findings);
    for (const Finding& finding : Of(result, FindingKind::Redirect)) {
        if (finding.reason == FindingReason::Stale) {
            // The redirect's build, 99, against the server's 12.
            EXPECT_EQ(finding.guid, GuidText(99));
            EXPECT_EQ(finding.expectedGuid, GuidText(12));
        }
        // What first needs the missing one, for the admin to tell why it must be there.
        if (finding.reason == FindingReason::Missing) {
            // Meshes is imported only by DM-Custom, so that map is what neededBy names.
            EXPECT_EQ(finding.neededBy, "Maps/DM-Custom.ut2");
        }
    }
    // The server's file first, the one to compress and upload.
    for (const Finding& finding : Of(result, FindingKind::Redirect))
        if (finding.package == "Meshes") {
            EXPECT_EQ(finding.files, std::vector<std::string>{"StaticMeshes/Meshes.usx"});
        }
}

// With www empty, each of the five custom packages clients need is an Error. Engine is stock, and
// NotSent is needed by nothing.
TEST_F(RedirectTest, AnEmptyRedirectLacksEveryCustomPackageThatClientsMayNeed) {
    const AuditResult result = AuditRedirect();
    std::vector<std::string> missing;
    for (const Finding& finding : Of(result, FindingKind::Redirect)) {
        EXPECT_EQ(finding.severity, Severity::Error);
        missing.push_back(finding.files.at(0));
    }
    // The expected order follows the package names, not the folders their files lie in.
    EXPECT_EQ(missing, (std::vector<std::string>{"Textures/CustomTex.utx", "Maps/DM-Custom.ut2", "StaticMeshes/Meshes.usx",
                                                 "Sounds/MutSounds.uax", "System/MyMutator.u"}))
        << Shown(result.findings);
}

#ifndef _WIN32 // letter case of a name the file system keeps
TEST_F(RedirectTest, ANameInOtherLetterCaseIsNotFoundByAWebServerThatTellsCaseApart) {
    // The same package under a lowercase name. It is not taken as present, but reported as Case
    // with the name it has on the redirect.
    tree.AddFile("www/mymutator.u.uz2", fixtures::Compressed(Package({"Engine", "MutSounds"}, 10)));
    const AuditResult result = AuditRedirect();
    bool named = false;
    for (const Finding& finding : Of(result, FindingKind::Redirect))
        if (finding.package == "MyMutator") {
            named = true;
            EXPECT_EQ(finding.severity, Severity::Error);
            EXPECT_EQ(finding.reason, FindingReason::Case);
            EXPECT_NE(Explained(finding).find("named mymutator.u.uz2 there"), std::string::npos) << Shown(finding);
        }
    EXPECT_TRUE(named) << Shown(result.findings);
}
#endif

// A redirect may hold a needed package compressed and plain: neither is unneeded.
TEST_F(RedirectTest, ANeededPackageHeldCompressedAndPlainIsNeitherUnneeded) {
    // Every needed package is present as .uz2 with the server's GUID and imports, so nothing is
    // missing or stale.
    for (const auto& [name, imports, guid] : std::vector<std::tuple<std::string, std::vector<std::string>, std::uint32_t>>{
             {"MyMutator.u", {"Engine", "MutSounds"}, 10}, {"MutSounds.uax", {}, 11}, {"DM-Custom.ut2", {"Engine", "CustomTex", "Meshes"}, 12},
             {"CustomTex.utx", {}, 13}, {"Meshes.usx", {"CustomTex"}, 14}})
        tree.AddFile("www/" + name + ".uz2", fixtures::Compressed(Package(imports, guid)));
    // A plain copy of the same build beside its .uz2 must not be called unneeded either.
    tree.AddFile("www/DM-Custom.ut2", Package({"Engine", "CustomTex", "Meshes"}, 12));
    const AuditResult result = AuditRedirect();
    EXPECT_TRUE(Of(result, FindingKind::Redirect).empty()) << Shown(result.findings);
}

// A plain NAME.EXT of another GUID beside a good NAME.EXT.uz2 is a warning: a client that asks for
// it gets another build. Beside a .uz2 that is stale itself, the .uz2 is the error.
TEST_F(RedirectTest, AStalePlainFileBesideAGoodUz2IsAWarning) {
    tree.AddFile("www/MyMutator.u.uz2", fixtures::Compressed(Package({"Engine", "MutSounds"}, 10)));
    tree.AddFile("www/MyMutator.u", Package({}, 98));
    tree.AddFile("www/MutSounds.uax.uz2", fixtures::Compressed(Package({}, 11)));
    // The MutSounds pair has the server's GUID in both forms, so only MyMutator and DM-Custom give
    // stale findings.
    tree.AddFile("www/MutSounds.uax", Package({}, 11)); // the server's build: no finding
    tree.AddFile("www/DM-Custom.ut2.uz2", fixtures::Compressed(Package({}, 97)));
    tree.AddFile("www/DM-Custom.ut2", Package({}, 96));
    const AuditResult result = AuditRedirect();
    std::vector<Finding> stale;
    for (const Finding& finding : Of(result, FindingKind::Redirect))
        if (finding.reason == FindingReason::Stale) stale.push_back(finding);
    // Two, not three: the plain DM-Custom beside a stale .uz2 gives no finding of its own.
    ASSERT_EQ(stale.size(), 2u) << Shown(result.findings);
    std::string www = redirect;
    std::replace(www.begin(), www.end(), '\\', '/'); // as the files are shown
    // The error is about the stale .uz2, and RedirectFile returns its path on the redirect.
    EXPECT_EQ(stale[0].severity, Severity::Error);
    EXPECT_EQ(stale[0].RedirectFile(), www + "/DM-Custom.ut2.uz2");
    EXPECT_EQ(stale[0].guid, GuidText(97));
    EXPECT_EQ(stale[1].severity, Severity::Warning);
    // The server's file first, then the stale plain copy, then the good .uz2 beside it.
    EXPECT_EQ(stale[1].files,
              (std::vector<std::string>{"System/MyMutator.u", www + "/MyMutator.u", www + "/MyMutator.u.uz2"}));
    EXPECT_EQ(stale[1].guid, GuidText(98));
    EXPECT_EQ(stale[1].expectedGuid, GuidText(10));
    EXPECT_NE(Explained(stale[1]).find("the redirect's MyMutator.u has the GUID " + GuidText(98)), std::string::npos)
        << Shown(stale[1]);
    // The explanation ends by saying what to do with the plain file.
    EXPECT_TRUE(Explained(stale[1]).ends_with("; remove it")) << Shown(stale[1]);
}

TEST_F(RedirectTest, WithoutARedirectFolderThereIsNoRedirectFinding) {
    // Audit is given no redirect folder, although www exists under the tree, so no Redirect
    // finding can come.
    const AuditResult result = Audit();
    EXPECT_TRUE(Of(result, FindingKind::Redirect).empty()) << Shown(result.findings);
}

// --- unused ----------------------------------------------------------------------------------

TEST_F(FindingsTest, ACustomPackageThatNothingNamesIsACleanUpCandidate) {
    // ServerActors names NamedInIni and so uses it, but the line behind ";" is a comment and does
    // not. The section [Configured.Settings] uses Configured.
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx",
         "[Engine.GameEngine]", "ServerActors=NamedInIni.Actor", "; ServerActors=OnlyInAComment.Actor",
         "[Configured.Settings]", "Value=1"});
    // Engine is listed as stock and is left out of the unused list.
    const StockSet stock = StockSet::FromTable("folder\tfile\tguid\nSystem\tEngine.u\t\n");
    Put("ut/System/Engine.u");                     // stock
    Put("ut/Maps/DM-Unplayed.ut2", {"UsedTex"});   // a map is never unused
    Put("ut/Textures/UsedTex.utx");
    Put("ut/Textures/Orphan.utx");
    Put("ut/Textures/SelfOnly.utx", {"SelfOnly"}); // importing itself is no use
    Put("ut/System/NamedInIni.u");
    Put("ut/System/OnlyInAComment.u");
    Put("ut/System/Configured.u");

    const AuditResult result = Audit(&stock);
    std::vector<std::string> unused;
    for (const Finding& finding : Of(result, FindingKind::Unused)) {
        EXPECT_EQ(finding.severity, Severity::Info);
        unused.push_back(finding.files.at(0));
    }
    // Exactly these three: NamedInIni and Configured are named by the ini, UsedTex is imported by
    // a map, and the map itself never counts.
    EXPECT_EQ(unused, (std::vector<std::string>{"System/OnlyInAComment.u", "Textures/Orphan.utx", "Textures/SelfOnly.utx"}))
        << Shown(result.findings);
}

// --- misplaced -------------------------------------------------------------------------------

TEST_F(FindingsTest, APackageWhereTheGameNeverLooksForItsKindIsMisplacedWithWhereItBelongs) {
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx",
         "Paths=../Sounds/*.uax", "CacheRecordPath=../Cache/*.ucl"});
    Put("ut/Maps/DM-Good.ut2");
    Put("ut/Maps/Maps/DM-Twice.ut2");           // a second level
    Put("ut/Maps/DM-Twice.ut2");                // ... of a map that is also where it belongs
    Put("ut/Textures/DM-InTextures.ut2");        // a map among the textures
    Put("ut/Sound/Wind.uax");                    // Sound/ for Sounds/
    Put("ut/MyPack/UT2004/Textures/Rocks.utx");  // a wrapper left under the game
    Put("ut/Top.u");                             // the install directory itself
    // A compressed map among the plain ones. The expected fix is to inflate it where it lies.
    tree.AddFile("ut/Maps/DM-Packed.ut2.uz2", fixtures::Compressed(Package({}, 1)));
    // Never misplaced: a redirect's .uz2 outside the content folders, the cache, a mod for -mod=,
    // and what a link leads to.
    tree.AddFile("ut/Redirect/DM-Good.ut2.uz2", fixtures::Compressed(Package({}, 1)));
    tree.AddFile("ut/Cache/0123456789ABCDEF0123456789ABCDEF.uxx", Package({}, 1));
    tree.AddFile("ut/MyMod/UT2k4Mod.ini", "[Mod]\r\n");
    Put("ut/MyMod/Maps/DM-ModMap.ut2");
    // Outside the ut folder, so reached only through the link below.
    Put("outside/Maps/DM-Outside.ut2");
    // Its result is not checked: with or without the link, no Misplaced finding is expected from
    // it.
    fixtures::MakeSymlink(tree / "ut/Linked", tree / "outside"); // where the system makes links

    const AuditResult result = Audit(nullptr);
    std::vector<std::vector<std::string>> misplaced;
    for (const Finding& finding : Of(result, FindingKind::Misplaced)) {
        EXPECT_EQ(finding.severity, Severity::Warning);
        misplaced.push_back(finding.files);
        // Each row holds the finding's files, then its loaded field. That field is empty unless a
        // copy already lies where the file belongs, as for DM-Twice.
        misplaced.back().push_back(finding.loaded);
    }
    // In each row, the second file is where the package belongs: Maps for a .ut2, System for a .u,
    // and Sounds rather than Sound.
    EXPECT_EQ(misplaced, (std::vector<std::vector<std::string>>{
                             {"Textures/DM-InTextures.ut2", "Maps/DM-InTextures.ut2", ""},
                             {"Maps/DM-Packed.ut2.uz2", "Maps/DM-Packed.ut2", ""},
                             {"Maps/Maps/DM-Twice.ut2", "Maps/DM-Twice.ut2", "Maps/DM-Twice.ut2"},
                             {"MyPack/UT2004/Textures/Rocks.utx", "Textures/Rocks.utx", ""},
                             {"Top.u", "System/Top.u", ""},
                             {"Sound/Wind.uax", "Sounds/Wind.uax", ""},
                         }))
        << Shown(result.findings);
    const std::vector<Finding> found = Of(result, FindingKind::Misplaced);
    ASSERT_EQ(found.size(), 6u);
    // The explanation names the extension, the folder that is never searched for it, and the path
    // where the file belongs.
    EXPECT_NE(Explained(found[0]).find("never looks for .ut2 files in Textures: it belongs in Maps/DM-InTextures.ut2"),
              std::string::npos)
        << Shown(found[0]);
    EXPECT_NE(Explained(found[1]).find("inflate it to Maps/DM-Packed.ut2"), std::string::npos) << Shown(found[1]);
}

// --- a whole installation --------------------------------------------------------------------

TEST_F(FindingsTest, AGoodInstallationHasNoFinding) {
    // Core and Engine are stock, so they need no copy on the redirect.
    const StockSet stock = StockSet::FromTable("folder\tfile\tguid\nSystem\tCore.u\t\nSystem\tEngine.u\t\n");
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx",
         "[Engine.GameEngine]", "ServerPackages=MyMutator"});
    Put("ut/System/Core.u");
    Put("ut/System/Engine.u", {"Core"});
    Put("ut/System/MyMutator.u", {"Engine"}, 3);
    Put("ut/Maps/DM-Mine.ut2", {"Engine", "MyTex"}, 4);
    Put("ut/Textures/MyTex.utx", {"Core"}, 5);
    // A .int file is not a package, so it is not counted in filesRead and gives no finding.
    tree.AddFile("ut/System/MyMutator.int", "[Public]\r\n");
    tree.AddFile("www/MyMutator.u.uz2", fixtures::Compressed(Package({"Engine"}, 3)));
    tree.AddFile("www/DM-Mine.ut2.uz2", fixtures::Compressed(Package({"Engine", "MyTex"}, 4)));
    tree.AddFile("www/MyTex.utx.uz2", fixtures::Compressed(Package({"Core"}, 5)));

    const AuditResult result = Audit(&stock, (tree / "www").string());
    EXPECT_TRUE(result.findings.empty()) << Shown(result.findings);
    // Five packages of the installation and three .uz2 files on the redirect, each read once.
    EXPECT_EQ(result.filesRead, 5u + 3u);
}

} // namespace
} // namespace lintara::audittest
