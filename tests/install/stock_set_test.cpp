// The stock set: the table that ships with the programs, and a clean installation as the
// reference in its place.
#include "install/stock_set.h"

#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

namespace lintara {
namespace {

using Guid = StockSet::Guid;

TEST(StockSet, TheShippedTableHoldsTheRetailInstallation) {
    const StockSet& stock = StockSet::Shipped();
    EXPECT_EQ(stock.Files().size(), 839u);
    // A name is stock whatever its letter case and extension; a file's GUID is told against the
    // file of the same name and extension.
    for (const char* name : {"engine", "ENGINE", "xgame", "dm-rankin", "aw-decals", "playersounds2"}) EXPECT_TRUE(stock.IsStock(name)) << name;
    for (const char* name : {"healinkgun", "", "engine2", "eng"}) EXPECT_FALSE(stock.IsStock(name)) << name;
    std::string stockGuid;
    EXPECT_EQ(stock.CompareGuid("PlayerSounds2.uax", "E35D2974461602AB88B531B1A5F0DD03", &stockGuid), Guid::Equal);
    EXPECT_EQ(stockGuid, "E35D2974461602AB88B531B1A5F0DD03");
    EXPECT_EQ(stock.CompareGuid("playersounds2.UAX", "e35d2974461602ab88b531b1a5f0dd03"), Guid::Equal);
    EXPECT_EQ(stock.CompareGuid("PlayerSounds2.uax", "00000000000000000000000000000000"), Guid::Differs);
    EXPECT_EQ(stock.CompareGuid("HumanMaleA.ukx", "00000000000000000000000000000000"), Guid::Unknown); // no GUID at hand
    EXPECT_EQ(stock.CompareGuid("PlayerSounds2.u", "00000000000000000000000000000000"), Guid::Unknown); // no such file
    EXPECT_EQ(stock.CompareGuid("Custom.u", "00000000000000000000000000000000"), Guid::NotStock);
}

TEST(StockSet, ATableIsReadAsItsColumnsSay) {
    const StockSet stock = StockSet::FromTable("folder\tfile\tguid\tversion\tlicensee\r\n"
                                               "System\tCore.u\t0123456789ABCDEF0123456789ABCDEF\t128\t29\r\n"
                                               "Maps\tDM-X.ut2\t\t\t\n"
                                               "broken line\n"
                                               "\n");
    EXPECT_EQ(stock.Files().size(), 2u);
    EXPECT_TRUE(stock.IsStock("core"));
    EXPECT_TRUE(stock.IsStock("dm-x"));
    EXPECT_EQ(stock.CompareGuid("Core.u", "0123456789ABCDEF0123456789ABCDEF"), Guid::Equal);
    EXPECT_EQ(stock.CompareGuid("DM-X.ut2", "0123456789ABCDEF0123456789ABCDEF"), Guid::Unknown);
}

// A clean installation: every package file of its search folders, with the GUID its header
// gives; files of other extensions, and folders that no search path names, are no stock.
TEST(StockSet, ACleanInstallationAsTheReference) {
    fixtures::TempTree tree;
    fixtures::PackageWriter core;
    core.guid = "11111111222222223333333344444444";
    core.WriteTo(tree.AddFolder("ut/System") / "Core.u");
    fixtures::PackageWriter old; // a version before GUIDs
    old.version = 63;
    old.AddPackageImport("Core");
    old.WriteTo(tree.AddFolder("ut/Maps") / "Old.ut2");
    tree.AddFile("ut/System/Core.int", "[Public]\n");
    tree.AddFile("ut/Textures/Broken.utx", "no package");
    core.WriteTo(tree.AddFolder("ut/Elsewhere") / "Hidden.u");
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\nPaths=../System/*.u\nPaths=../Maps/*.ut2\nPaths=../Textures/*.utx\n");

    ListingStore store;
    StockSet::NotClean whyNot;
    const std::optional<StockSet> stock = StockSet::FromInstallation(store, (tree / "ut").string(), &whyNot);
    ASSERT_TRUE(stock) << whyNot.why;
    EXPECT_EQ(stock->Files().size(), 3u);
    EXPECT_TRUE(stock->IsStock("core"));
    EXPECT_TRUE(stock->IsStock("old"));
    EXPECT_TRUE(stock->IsStock("broken"));
    EXPECT_FALSE(stock->IsStock("hidden"));
    EXPECT_EQ(stock->CompareGuid("Core.u", "11111111222222223333333344444444"), Guid::Equal);
    EXPECT_EQ(stock->CompareGuid("Core.u", "11111111222222223333333344444445"), Guid::Differs);
    EXPECT_EQ(stock->CompareGuid("Old.ut2", "11111111222222223333333344444444"), Guid::Unknown);
    EXPECT_EQ(stock->CompareGuid("Broken.utx", "11111111222222223333333344444444"), Guid::Unknown);

    // A folder that is no game's cannot be the reference.
    EXPECT_FALSE(StockSet::FromInstallation(store, tree.AddFolder("empty/Documents").parent_path().string(), &whyNot));
    EXPECT_EQ(whyNot.kind, StockSet::NotClean::Kind::NoGameFolder);
}

} // namespace
} // namespace lintara
