// Stock or custom, each package's GUID, and what a mapper ships: --info, the rows' stock and
// GUIDs, --custom-only, --ship and --stock-from, through the whole checker.
#include "tests/cli/check/cli_test_support.h"
#include "tests/support/json.h"
#include "tests/support/test_support.h"
#include "tests/support/tree_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace lintara::clitest {
namespace {

using namespace fixtures;

class StockTest : public ::testing::Test {
protected:
    StockTest() {
        tree.AddFile("ut/System/Engine.u", PackageWith({"Core"}, kEngineGuid));
        tree.AddFile("ut/System/Core.u", PackageWith({}, kCoreGuid));
        tree.AddFile("ut/System/XGame.u", "no package at all, but long enough to hold a header............");
        tree.AddFile("ut/Sounds/PlayerSounds2.uax", PackageWith({}, kOtherGuid)); // a modified stock package
        tree.AddFile("ut/Textures/CustomTex.utx", PackageWith({"CustomSnd", "Engine"}, "11111111111111111111111111111111"));
        tree.AddFile("ut/Sounds/CustomSnd.uax", PackageWith({}, "22222222222222222222222222222222"));
        tree.AddFile("ut/Cache/33333333333333333333333333333333.uxx", PackageWith({}, "33333333333333333333333333333333"));
        tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n33333333333333333333333333333333=CachedMesh.usx\r\n");
        map = tree.AddFile("ut/Maps/DM-Mine.ut2", PackageWith({"Engine", "CustomTex", "PlayerSounds2"}, "44444444444444444444444444444444")).string();
    }

    RunResult Check(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--ut-dir", ut});
        return RunInProcess(arguments);
    }

    TempTree tree;
    ScopedHome home{(tree / "home").string()};
    const std::string ut = (tree / "ut").string();
    std::string map;
};

TEST_F(StockTest, InfoGivesEachPackagesIdentityInEachFormat) {
    const std::string packed = tree.AddFile("DM-Mine.ut2.uz2", fixtures::Compressed(PackageWith({"Engine", "CustomTex", "PlayerSounds2"}, "44444444444444444444444444444444"))).string();
    RunResult r = RunInProcess({"--info", map, (tree / "ut/Sounds/PlayerSounds2.uax").string(), packed});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The map's identity, the same whether read plain or from the .uz2.
    const std::string mine = "  version      128\n"
                             "  licensee     0\n"
                             "  flags        0x00000000\n"
                             "  guid         44444444444444444444444444444444\n"
                             "  names        5\n"
                             "  exports      0\n"
                             "  imports      3\n"
                             "  generations  1: 12 exports and 34 names\n"
                             "  stock        no: a custom package\n";
    EXPECT_EQ(r.out, map + "\n" + mine +
                     "\n" + (tree / "ut/Sounds/PlayerSounds2.uax").string() + "\n"
                     "  version      128\n"
                     "  licensee     0\n"
                     "  flags        0x00000000\n"
                     "  guid         " + kOtherGuid + "\n"
                     "  names        0\n"
                     "  exports      0\n"
                     "  imports      0\n"
                     "  generations  1: 12 exports and 34 names\n"
                     "  stock        its name is stock, but its GUID is not the stock " + kPlayerSounds2Guid + "\n"
                     "\n" + packed + "\n"
                     "  package      DM-Mine.ut2, compressed\n" + mine);

    r = RunInProcess({"--info", "--format", "tsv", map, (tree / "ut/Sounds/PlayerSounds2.uax").string()});
    EXPECT_EQ(r.out, map + "\t128\t0\t0x00000000\t44444444444444444444444444444444\t5\t0\t3\t1\tno\n" +
                         (tree / "ut/Sounds/PlayerSounds2.uax").string() + "\t128\t0\t0x00000000\t" + kOtherGuid + "\t0\t0\t0\t1\tmodified\n");

    // A file that is no package is an input that cannot be checked, in every format.
    const std::string broken = (tree / "ut/System/XGame.u").string();
    r = RunInProcess({"--info", "--format", "json", broken, map});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-check: " + broken + ": not a package: wrong tag\n");
    std::string parseError;
    const auto json = fixtures::ParseJson(r.out, &parseError);
    ASSERT_TRUE(json) << parseError << r.out;
    EXPECT_EQ(json->at(0).at("error").get<std::string>(), "not a package: wrong tag");
    EXPECT_EQ(json->at(1).at("guid").get<std::string>(), "44444444444444444444444444444444");
    EXPECT_FALSE(json->at(1).at("stock").get<bool>());
    EXPECT_EQ(json->at(1).at("generations").size(), 1u);
}

// Every row says whether the package is stock; as the game, also the file found and its GUID, or
// why that could not be read. A stock package whose GUID is not the stock one is said once.
TEST_F(StockTest, RowsKnowStockFileAndGuid) {
    const std::string other = tree.AddFile("Other.ut2", PackageWith({"XGame", "PlayerSounds2"}, kOtherGuid)).string();
    const RunResult r = Check({"--as-game", "--recursive", "--format", "json", map, other});
    EXPECT_EQ(r.status, 2); // xgame's file is no package
    std::string parseError;
    const auto json = fixtures::ParseJson(r.out, &parseError);
    ASSERT_TRUE(json) << parseError << r.out;
    const auto& rows = json->at(0).at("dependencies");
    const auto row = [&](const std::string& name) -> const fixtures::JsonValue& {
        for (const fixtures::JsonValue& value : rows)
            if (value.at("name").get<std::string>() == name) return value;
        throw std::logic_error("no row " + name);
    };
    EXPECT_TRUE(row("Engine").at("stock").get<bool>());
    EXPECT_EQ(row("Engine").at("file").get<std::string>(), "System/Engine.u");
    EXPECT_EQ(row("Engine").at("guid").get<std::string>(), kEngineGuid);
    EXPECT_FALSE(row("CustomTex").at("stock").get<bool>());
    EXPECT_EQ(row("CustomTex").at("file").get<std::string>(), "Textures/CustomTex.utx");
    EXPECT_EQ(row("CustomSnd").at("guid").get<std::string>(), "22222222222222222222222222222222");
    const auto& otherRows = json->at(1).at("dependencies");
    EXPECT_EQ(otherRows.at(1).at("name").get<std::string>(), "XGame");
    EXPECT_TRUE(otherRows.at(1).at("guid").is_null());
    EXPECT_EQ(otherRows.at(1).at("guid_error").get<std::string>(), "not a package: wrong tag");
    EXPECT_NE(row("PlayerSounds2").at("warning").get<std::string>().find(std::string("not the stock ") + kPlayerSounds2Guid), std::string::npos);
    EXPECT_TRUE(row("Engine").at("warning").is_null());
    // Said once, though both packages need it.
    const std::string said = "lintara-check: " + map + ": warning: modified stock package: Sounds/PlayerSounds2.uax has the GUID " +
                             kOtherGuid + ", not the stock " + kPlayerSounds2Guid +
                             "; players who have it cannot join servers that have the stock one\n";
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said), r.err.rfind(said)) << r.err;
}

TEST_F(StockTest, CustomOnlyKeepsThePackagesThatAreNotStock) {
    tree.AddFile("Other.ut2", PackageWith({"Engine", "CustomTex", "Gone", "XGame"}, "55555555555555555555555555555555"));
    const std::string other = (tree / "Other.ut2").string();
    RunResult r = Check({"--custom-only", "--format", "tsv", other});
    EXPECT_EQ(WithoutPackageColumn(r.out, other), "CustomTex\tTextures\nGone\tMissing\n");
    EXPECT_EQ(r.status, 1);
    r = Check({"--custom-only", "--missing-only", "--format", "tsv", other});
    EXPECT_EQ(WithoutPackageColumn(r.out, other), "Gone\tMissing\n");

    // A stock package that is missing still counts, though the filter hides its row.
    const std::string stockOnly = tree.AddFile("StockOnly.ut2", PackageWith({"Engine", "UnrealGame"}, "56565656565656565656565656565656")).string();
    r = Check({"--custom-only", "--format", "tsv", stockOnly});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
}

// What a mapper ships: the map as given, then each custom package of its closure as the game loads
// it, relative to the install directory; one that only the cache holds, or that is missing, is
// named on standard error and the map cannot travel whole.
TEST_F(StockTest, ShipListsTheFilesThatTravelWithAMap) {
    const TreeSnapshot before(tree.Root());
    RunResult r = Check({"--ship", map});
    EXPECT_EQ(r.out, map + "\nTextures/CustomTex.utx\nSounds/CustomSnd.uax\n");
    const std::string modified = "lintara-check: " + map + ": warning: modified stock package: Sounds/PlayerSounds2.uax has the GUID " +
                                 kOtherGuid + ", not the stock " + kPlayerSounds2Guid +
                                 "; players who have it cannot join servers that have the stock one\n";
    EXPECT_EQ(r.err, modified);
    EXPECT_EQ(r.status, 0);

    tree.AddFile("Mine2.ut2", PackageWith({"CustomTex", "CachedMesh", "Gone", "Engine"}, "66666666666666666666666666666666"));
    const std::string second = (tree / "Mine2.ut2").string();
    r = Check({"--ship", map, second});
    // Each path once, for zip -@.
    EXPECT_EQ(r.out, map + "\nTextures/CustomTex.utx\nSounds/CustomSnd.uax\n" + second + "\n");
    EXPECT_EQ(r.err, modified + "lintara-check: " + second + ": CachedMesh lies only in the cache, as Cache/33333333333333333333333333333333.uxx: "
                     "ship it as StaticMeshes/CachedMesh.usx (--ship with --to DIR copies it so)\n"
                     "lintara-check: " + second + ": Gone is missing: the installation has no file of it to ship\n");
    EXPECT_EQ(r.status, 1);

    r = Check({"--ship", "--format", "json", second});
    std::string parseError;
    const auto json = fixtures::ParseJson(r.out, &parseError);
    ASSERT_TRUE(json) << parseError << r.out;
    const auto& files = json->at(0).at("files");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].at("path").get<std::string>(), "Textures/CustomTex.utx");
    EXPECT_EQ(files[1].at("guid").get<std::string>(), "11111111111111111111111111111111");
    EXPECT_EQ(files[1].at("size").dump(), std::to_string(std::filesystem::file_size(tree / "ut/Textures/CustomTex.utx")));
    EXPECT_EQ(json->at(0).at("problems").size(), 2u);
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(before), "added Mine2.ut2\n");
}

// A package that the game loads from a folder beside the installation cannot be shipped from it:
// no path given ever points outside the install directory.
TEST_F(StockTest, ShipNeverPointsOutsideTheInstallation) {
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\nPaths=../System/*.u\nPaths=../../Shared/*.u\nPaths=../Maps/*.ut2\n");
    tree.AddFile("Shared/Beside.u", PackageWith({}, "77777777777777777777777777777777"));
    const std::string needs = tree.AddFile("Needs.ut2", PackageWith({"Beside", "Engine"}, "88888888888888888888888888888888")).string();
    const RunResult r = Check({"--ship", needs});
    EXPECT_EQ(r.out, needs + "\n");
    EXPECT_EQ(r.err, "lintara-check: " + needs + ": Beside lies outside the installation, at ../Shared/Beside.u\n");
    EXPECT_EQ(r.status, 1);
}

// A clean installation of the user's own as the stock set: what it holds is stock, and nothing
// else, whatever the table says.
TEST_F(StockTest, StockFromACleanInstallation) {
    tree.AddFile("clean/Textures/CustomTex.utx", PackageWith({}, "11111111111111111111111111111111"));
    RunResult r = Check({"--stock-from", (tree / "clean").string(), "--custom-only", "--format", "tsv", map});
    EXPECT_EQ(WithoutPackageColumn(r.out, map), "Engine\tSystem\nPlayerSounds2\tSounds\n");

    r = Check({"--stock-from", (tree / "nowhere").string(), map});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("lintara-check: the stock folder " + (tree / "nowhere").string() + " cannot be used: ", 0), 0u) << r.err;
}

} // namespace
} // namespace lintara::clitest
