// --as-game: each package looked up as the game loads a package by name, through its ini's search
// paths and its caches, in real folders.
#include "install/game_ini.h"
#include "install/stock_set.h"
#include "cli/check/check_run.h"

#include "tests/support/corpus.h"
#include "tests/support/package_writer.h"
#include "tests/support/tree_snapshot.h"
#include "tests/cli/check/cli_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace lintara::clitest {
namespace {

using namespace fixtures;

class AsGameTest : public ::testing::Test {
protected:
    RunResult Check(const std::vector<std::string>& packages, std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {"--as-game", "--format", "tsv", "--ut-dir", ut};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), packages.begin(), packages.end());
        RunResult result = RunInProcess(arguments);
        // The rows of one package, without the package's column.
        if (packages.size() == 1) result.out = WithoutPackageColumn(result.out, packages.front());
        return result;
    }

    fixtures::TempTree tree;
    ScopedHome home{(tree / "home").string()};
    const std::string ut = tree.AddInstall("ut").string();
};

// Without an ini, the game's default paths: only the file NAME.EXT of each path's extension in
// that path's folder counts; other files of the same name are not a package the game loads.
TEST_F(AsGameTest, WithoutAnIniTheDefaultPathsAndOnlyTheirExtensions) {
    AddPackage(tree, "ut/System/Core.u", {});
    AddPackage(tree, "ut/System/MIXEDcase.U", {});
    tree.AddFile("ut/System/XWeapons.int", "[Public]\n");       // the .u is not there
    tree.AddFile("ut/System/XWeapons.ucl", "Object=()\n");
    AddPackage(tree, "ut/Maps/Redirected.ut2.uz2", {});          // compressed: not loaded
    AddPackage(tree, "ut/Maps/Redirected.uz2", {});
    AddPackage(tree, "ut/Textures/Rocks.utx", {});
    AddPackage(tree, "ut/Textures/Script.u", {});                // a .u outside System
    AddPackage(tree, "ut/Maps/Map.ut2", {});
    AddPackage(tree, "ut/Saves/Save1.uvx", {});
    AddPackage(tree, "ut/Music/Song.umx", {});
    tree.AddFolder("ut/Sounds/Folder.uax");                      // a folder is no file
    const std::string map = AddPackage(tree, "Test.ut2",
        {"Core", "MixedCase", "XWeapons", "Redirected", "Rocks", "Script", "Map", "Save1", "Song", "Folder"});

    const RunResult r = Check({map});
    EXPECT_EQ(r.out, "Core\tSystem\n"
                     "Folder\tMissing\n"
                     "Map\tMaps\n"
                     "MixedCase\tSystem\n"
                     "Redirected\tMissing\n"
                     "Rocks\tTextures\n"
                     "Save1\tSaves\n"
                     "Script\tMissing\n"
                     "Song\tMusic\n"
                     "XWeapons\tMissing\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);

    // The same package without --as-game: the content folders, any extension.
    const RunResult folders = RunInProcess({"--format", "tsv", "--ut-dir", ut, map});
    EXPECT_NE(folders.out.find("XWeapons\tSystem\n"), std::string::npos) << folders.out;
    EXPECT_NE(folders.out.find("Script\tTextures\n"), std::string::npos) << folders.out;
}

// The ini's Paths= lines of [Core.System] in file order, with lines ended by CR LF or LF, keys and
// sections in any case; those of other sections count for nothing, and so do lines whose folder is
// absolute or whose pattern is not *.EXT. The status is the folder as the ini names it.
TEST_F(AsGameTest, TheIniPathsInFileOrderAndOnlyThoseOfCoreSystem) {
    AddPackage(tree, "ut/Addons/Textures/Both.utx", {});
    AddPackage(tree, "ut/Textures/Both.utx", {});
    AddPackage(tree, "ut/Maps/Twin.ut2", {});
    AddPackage(tree, "ut/System/Twin.u", {});
    AddPackage(tree, "ut/Elsewhere/Hidden.u", {});
    AddPackage(tree, "ut/Music/Song.umx", {});
    AddPackage(tree, "ut/Odd/Odd.u", {});
    AddPackage(tree, "Shared/Beside.u", {});
    AddPackage(tree, "ut/System/Core.u", {});
    const std::string absolute = tree.AddFolder("absolute").string();
    AddPackage(tree, "absolute/Far.u", {});
    const std::string map = AddPackage(tree, "Test.ut2", {"Both", "Twin", "Hidden", "Song", "Odd", "Beside", "Core", "Far"});
    const std::string expected = "Beside\t../Shared\n"
                                 "Both\tAddons/Textures\n"
                                 "Core\tSystem\n"
                                 "Far\tMissing\n"
                                 "Hidden\tMissing\n"
                                 "Odd\tMissing\n"
                                 "Song\tMissing\n"
                                 "Twin\tMaps\n";
    const std::vector<std::string> lines = {
        "[Engine.Engine]", "Paths=../Elsewhere/*.u", "[core.system]", "PurgeCacheDays=30", "paths=../Addons/Textures/*.utx",
        "Paths = ../Maps/*.ut2", "Paths=" + absolute + "/*.u", "Paths=../Odd/Od*.u", "Paths=..\\System\\*.u",
        "Paths=../Textures/*.utx", "Paths=../../Shared/*.u", "[Other]", "Paths=../Music/*.umx"};
    for (const char* end : {"\r\n", "\n"}) {
        SCOPED_TRACE(end == std::string("\n") ? "LF" : "CR LF");
        std::string ini;
        for (const std::string& line : lines) ini += line + end;
        tree.AddFile("ut/System/UT2004.ini", ini);
        const RunResult r = Check({map});
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 1);
    }
}

// A package that no path holds is Cache when a cache folder's cache.ini names it under a GUID
// whose file is there; --recursive follows it by reading that file. Entries whose file is absent,
// or whose GUID would lead out of the cache folder, find nothing.
TEST_F(AsGameTest, TheCacheHoldsWhatNoPathHolds) {
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.ut2\r\n"
                                         "CachePath=../MyCache\r\nCacheExt=.uxx\r\n");
    AddPackage(tree, "ut/System/Core.u", {});
    AddPackage(tree, "ut/System/Both.u", {});
    AddPackage(tree, "ut/MyCache/AAAA0000.uxx", {"Core", "Engine"});
    AddPackage(tree, "ut/MyCache/BBBB0000.uxx", {});
    AddPackage(tree, "ut/MyCache/EEEE0000.uxx", {});
    AddPackage(tree, "ut/Cache/CCCC0000.uxx", {}); // the default cache, which the ini replaced
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nCCCC0000=Default.u\r\n");
    AddPackage(tree, "ut/Outside.uxx", {});
    tree.AddFile("ut/MyCache/Cache.ini", "[Cache]\r\n"
                                         "AAAA0000=Cached.u\r\n"
                                         "DDDD0000=Gone.utx\r\n"
                                         "BBBB0000=Both.u\r\n"
                                         "EEEE0000=Dotted.v2.u\r\n" // the name runs up to the first dot
                                         "..\\Outside=Climbing.u\r\n"
                                         "../Outside=Climbing.u\r\n"
                                         "[Other]\r\nBBBB0000=Elsewhere.u\r\n");
    const std::string map =
        AddPackage(tree, "Test.ut2", {"Cached", "Gone", "Both", "Climbing", "Default", "Elsewhere", "Dotted", "Dotted.v2"});

    RunResult r = Check({map});
    EXPECT_EQ(r.out, "Both\tSystem\n"
                     "Cached\tCache\n"
                     "Climbing\tMissing\n"
                     "Default\tMissing\n"
                     "Dotted\tCache\n"
                     "Dotted.v2\tMissing\n"
                     "Elsewhere\tMissing\n"
                     "Gone\tMissing\n");
    EXPECT_EQ(r.err, "");

    r = Check({map}, {"--recursive", "--missing-only"});
    EXPECT_EQ(r.out, "Climbing\tMissing\t\n"
                     "Default\tMissing\t\n"
                     "Dotted.v2\tMissing\t\n"
                     "Elsewhere\tMissing\t\n"
                     "Gone\tMissing\t\n"
                     "Engine\tMissing\tCached\n");
    EXPECT_EQ(r.status, 1);
}

#ifndef _WIN32
// On Linux the game reads ~/.ut2004/System/UT2004.ini instead when it exists, and also keeps a
// cache in ~/.ut2004/Cache.
TEST_F(AsGameTest, TheUsersIniAndCacheOnLinux) {
    AddPackage(tree, "ut/System/Core.u", {});
    AddPackage(tree, "ut/Textures/Rocks.utx", {});
    AddPackage(tree, "ut/Maps/Map.ut2", {});
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\nPaths=../Textures/*.utx\n");
    tree.AddFile("home/.ut2004/System/UT2004.ini", "[Core.System]\nPaths=../System/*.u\nPaths=../Maps/*.ut2\n");
    AddPackage(tree, "home/.ut2004/Cache/EEEE0000.uxx", {});
    tree.AddFile("home/.ut2004/Cache/cache.ini", "[Cache]\nEEEE0000=Downloaded.ut2\n");
    const std::string map = AddPackage(tree, "Test.ut2", {"Core", "Rocks", "Map", "Downloaded"});
    const RunResult r = Check({map});
    EXPECT_EQ(r.out, "Core\tSystem\nDownloaded\tCache\nMap\tMaps\nRocks\tMissing\n");
    EXPECT_EQ(r.status, 1);
}

// A folder that the lookup searches and that is there but cannot be read stops the run: every
// package would look missing. So does an ini that cannot be read.
TEST_F(AsGameTest, AFolderOrAnIniThatCannotBeReadIsReportedAndGivesTwo) {
    const std::string map = AddPackage(tree, "Test.ut2", {"Core"});
    std::filesystem::remove(tree / "ut/Textures");
    tree.AddSymlink("ut/Textures", tree / "ut/Textures");
    const std::string line = "lintara-check: cannot read the folder " + (tree / "ut/Textures").string() +
                             ": Too many levels of symbolic links\n";
    for (bool asGame : {true, false}) {
        SCOPED_TRACE(asGame);
        const RunResult r = asGame ? Check({map}) : RunInProcess({"--ut-dir", ut, map});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, line);
        EXPECT_EQ(r.status, 2);
    }
    std::filesystem::remove(tree / "ut/Textures");

    // Over 16 MiB: not read (a sparse file, cheap to make).
    const std::string ini = tree.AddFile("ut/System/UT2004.ini", "[Core.System]\n").string();
    std::filesystem::resize_file(ini, 16 * 1024 * 1024 + 1);
    RunResult r = Check({map});
    EXPECT_EQ(r.err, "lintara-check: " + ini + ": over 16 MiB: not read\n");
    EXPECT_EQ(r.status, 2);

    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    std::filesystem::resize_file(ini, 10);
    std::filesystem::permissions(ini, std::filesystem::perms::none);
    r = Check({map});
    std::filesystem::permissions(ini, std::filesystem::perms::owner_all);
    EXPECT_EQ(r.err, "lintara-check: " + ini + ": cannot open: Permission denied\n");
    EXPECT_EQ(r.status, 2);
    std::filesystem::permissions(tree / "ut/Maps", std::filesystem::perms::none);
    r = Check({map});
    std::filesystem::permissions(tree / "ut/Maps", std::filesystem::perms::owner_all);
    EXPECT_EQ(r.err, "lintara-check: cannot read the folder " + (tree / "ut/Maps").string() + ": Permission denied\n");
    EXPECT_EQ(r.status, 2);
}
#endif

// In json, each dependency with its status; nothing written to the installation or the package.
TEST_F(AsGameTest, JsonGivesTheStatusesAndNothingIsWritten) {
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Addons/Maps/*.ut2\r\n");
    AddPackage(tree, "ut/System/Core.u", {});
    AddPackage(tree, "ut/Addons/Maps/Extra.ut2", {});
    AddPackage(tree, "ut/Cache/FFFF0000.uxx", {});
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\nFFFF0000=Cached.utx\n");
    const std::string map = AddPackage(tree, "Test.ut2", {"Core", "Extra", "Cached", "Engine"});
    const fixtures::TreeSnapshot before(tree.Root(), {"home"});

    const RunResult r = RunInProcess({"--as-game", "--format", "json", "--ut-dir", ut, map});
    const auto value = fixtures::ParseJson(r.out);
    ASSERT_TRUE(value.has_value()) << r.out;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const fixtures::JsonValue& row : value->at(0).at("dependencies"))
        rows.emplace_back(row.at("name").get<std::string>(), row.at("status").get<std::string>());
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"Cached", "Cache"}, {"Core", "System"}, {"Engine", "Missing"}, {"Extra", "Addons/Maps"}}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fixtures::TreeSnapshot(tree.Root(), {"home"}).Changes(before), "");
}

// A package of a later engine generation cannot be loaded by the game: with --as-game it cannot be
// checked; without, its rows stand with a warning.
TEST_F(AsGameTest, APackageOfALaterEngineGenerationCannotBeChecked) {
    AddPackage(tree, "ut/System/Core.u", {});
    std::vector<std::pair<std::string, std::uint32_t>> later;
    fixtures::PackageWriter writer;
    writer.AddPackageImport("Core");
    for (const std::uint32_t version : {178u, 868u}) {
        writer.version = version;
        later.emplace_back(writer.WriteTo(tree / ("Later" + std::to_string(version) + ".u")).string(), version);
    }
    writer.version = 177; // the last of this generation
    const std::string last = writer.WriteTo(tree / "Last.u").string();
    const std::filesystem::path& corpus = fixtures::Corpus();
    const std::filesystem::path real = corpus / "EliotVU__Unreal-Library/Samples/PackageObjectExpansion/Assets/TestUC3.u";
    if (std::filesystem::exists(real)) later.emplace_back(real.string(), 868);

    for (const auto& [path, version] : later) {
        SCOPED_TRACE(path);
        const std::string why = "version " + std::to_string(version) + " is of a later engine generation";
        RunResult r = Check({path});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "lintara-check: " + path + ": " + why + "\n");
        EXPECT_EQ(r.status, 2);

        r = RunInProcess({"--format", "json", "--ut-dir", ut, path});
        const auto value = fixtures::ParseJson(r.out);
        ASSERT_TRUE(value.has_value()) << r.out;
        EXPECT_EQ(value->at(0).at("warning").get<std::string>(), why);
        EXPECT_TRUE(value->at(0).at("error").is_null());
        EXPECT_EQ(r.err, "lintara-check: " + path + ": warning: " + why + "\n");
        EXPECT_EQ(r.status, 0);
    }
    const RunResult r = Check({last});
    EXPECT_EQ(r.out, "Core\tSystem\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// A package that only the cache holds is the file its cache.ini line names: one that names a stock
// file is stock, and with another GUID than the stock one, a modified stock package.
TEST_F(AsGameTest, ACachedPackageIsKnownByTheFileItsLineNames) {
    const StockSet& stock = StockSet::Shipped();
    std::string engineGuid;
    for (const StockSet::File& file : stock.Files())
        if (file.file == "Engine.u") engineGuid = file.guid;
    ASSERT_FALSE(engineGuid.empty());
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../Maps/*.ut2\r\n");
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nABCD0000ABCD0000ABCD0000ABCD0000=Engine.u\r\n");
    PackageWriter cached;
    cached.AddName("None");
    cached.guid = "00000001000000020000000300000004"; // not the stock Engine.u's
    cached.WriteTo(tree / "ut/Cache/ABCD0000ABCD0000ABCD0000ABCD0000.uxx");
    const std::string map = AddPackage(tree, "Test.ut2", {"Engine"});

    const RunResult r = RunInProcess({"--as-game", "--format", "json", "--ut-dir", ut, map});
    const auto value = fixtures::ParseJson(r.out);
    ASSERT_TRUE(value.has_value()) << r.out;
    const auto& row = value->at(0).at("dependencies").at(0);
    EXPECT_EQ(row.at("status"), "Cache");
    EXPECT_EQ(row.at("stock"), true);
    EXPECT_EQ(row.at("guid"), "00000001000000020000000300000004");
    EXPECT_NE(row.at("warning").get<std::string>().find("not the stock " + engineGuid), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("warning: modified stock package"), std::string::npos) << r.err;
}

TEST(GameIni, ReadsTheSectionAsTheGameWritesIt) {
    using lintara::ReadGameSearchSettings;
    // No ini, no section, or no Paths= lines: the defaults.
    for (const char* text : {"", "[Core.System]\r\nCacheExt=.uxx\r\n", "Paths=../A/*.u\n[Engine]\nPaths=../B/*.u\n"})
        EXPECT_EQ(ReadGameSearchSettings(text).paths, lintara::kDefaultGamePaths) << text;

    const lintara::GameSearchSettings read = ReadGameSearchSettings(
        "Paths=../Before/*.u\n"
        "[CORE.SYSTEM]\r\n"
        "  PATHS = ../One/*.u  \r\n"
        "no equals sign here\n"
        "[broken\n"
        "Paths=../Two/*.utx\r\n"
        "cachepath=../C1\n"
        "CachePath=../C2\n"
        "CacheExt=\n"
        "[Core.System.Other]\nPaths=../Three/*.u\n"
        "[Core.System]\nPaths=../Four/*.u");
    EXPECT_EQ(read.paths, (std::vector<std::string>{"../One/*.u", "../Two/*.utx", "../Four/*.u"}));
    EXPECT_EQ(read.cachePath, "../C1");
    EXPECT_EQ(read.cacheExt, "");
}

} // namespace
} // namespace lintara::clitest
