// The game's own lookup sees what changed before each check: the cache.ini and the ini are read
// again when they changed, came or went, also between two packages of one run.
#include "install/game_lookup.h"

#include "tests/support/package_writer.h"
#include "tests/support/settled_clock.h"
#include "tests/support/status_word.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace lintara {
namespace {

using fixtures::SettledClock;
using fixtures::TempTree;

class GameLookupTest : public ::testing::Test {
protected:
    GameLookupTest() {
        tree.AddInstall("ut");
        fixtures::AddPackage(tree, "ut/System/Core.u", {});
        fixtures::AddPackage(tree, "ut/Cache/AAAA0000.uxx", {});
        fixtures::AddPackage(tree, "ut/Cache/BBBB0000.uxx", {});
        tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nAAAA0000=First.u\r\n");
    }

    std::string Check(const char* name) {
        std::string whyNot;
        if (!lookup.Revalidate(&whyNot)) return "cannot check: " + whyNot;
        return fixtures::StatusWord(lookup.Locate(name), lookup);
    }

    TempTree tree;
    ListingStore store;
    GameLookup lookup{store, (tree / "ut").string(), ""};
};

TEST_F(GameLookupTest, EachCheckSeesTheCacheAsItIsNow) {
    EXPECT_EQ(Check("first"), "Cache");
    EXPECT_EQ(Check("second"), "Missing");
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nAAAA0000=First.u\r\nBBBB0000=Second.u\r\n");
    EXPECT_EQ(Check("second"), "Cache");
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nBBBB0000=Second.u\r\n");
    EXPECT_EQ(Check("first"), "Missing");
    std::filesystem::remove(tree / "ut/Cache/cache.ini");
    EXPECT_EQ(Check("second"), "Missing");
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nBBBB0000=Second.u\r\n");
    EXPECT_EQ(Check("second"), "Cache");
}

TEST_F(GameLookupTest, EachCheckSeesTheIniAsItIsNow) {
    EXPECT_EQ(Check("core"), "System");
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../Maps/*.ut2\r\n");
    EXPECT_EQ(Check("core"), "Missing");
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../Maps/*.ut2\r\nPaths=../System/*.u\r\nCachePath=../Elsewhere\r\n");
    EXPECT_EQ(Check("core"), "System");
    EXPECT_EQ(Check("first"), "Missing");
#ifndef _WIN32
    // An ini that can no longer be read stops the check, with its reason.
    if (::geteuid() != 0) {
        std::filesystem::permissions(tree / "ut/System/UT2004.ini", std::filesystem::perms::none);
        EXPECT_EQ(Check("core").rfind("cannot check: " + (tree / "ut/System/UT2004.ini").string() + ": cannot open: ", 0), 0u);
    }
#endif
}

// An ini read long after it last changed is trusted while its stamp stays; an edit moves the stamp,
// and the next check reads it again. So does a CacheExt= of the ini's own.
TEST_F(GameLookupTest, AnIniThatHadSettledIsReadAgainOnceEdited) {
    ListingStore settled(SettledClock);
    GameLookup game(settled, (tree / "ut").string(), "");
    const auto check = [&](const char* name) {
        EXPECT_TRUE(game.Revalidate());
        return fixtures::StatusWord(game.Locate(name), game);
    };
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../System/*.u\r\n");
    fixtures::AddPackage(tree, "ut/Maps/DM-New.ut2", {});
    EXPECT_EQ(check("dm-new"), "Missing");
    EXPECT_EQ(check("dm-new"), "Missing");
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.ut2\r\n");
    EXPECT_EQ(check("dm-new"), "Maps");

    fixtures::AddPackage(tree, "ut/Cache/CCCC0000.uxz", {});
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nCCCC0000=Compressed.u\r\n");
    EXPECT_EQ(check("compressed"), "Missing");
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../System/*.u\r\nCacheExt=.uxz\r\n");
    EXPECT_EQ(check("compressed"), "Cache");
}

// Each folder that the ini names is a plain path of the tree, the install directory itself
// included, and whatever is found lies in it.
TEST_F(GameLookupTest, TheFoldersOfTheIniArePlainPaths) {
    fixtures::AddPackage(tree, "ut/Root.u", {});
    fixtures::AddPackage(tree, "ut/Cache/CCCC0000.uxx", {});
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\nCCCC0000=Third.u\r\n");
    tree.AddFile("ut/System/UT2004.ini",
                 "[Core.System]\r\nPaths=../*.u\r\nPaths=..\\System\\.\\*.u\r\nPaths=../Maps/../Maps/*.ut2\r\nCachePath=../Cache/\r\n");
    const std::string ut = (tree / "ut").string();
    std::string whyNot;
    const std::optional<GameSearch> search = LoadGameSearch(store, ut, "", &whyNot);
    ASSERT_TRUE(search) << whyNot;
    std::vector<std::string> folders;
    for (const GameSearch::Folder& folder : search->folders) folders.push_back(folder.name + " " + folder.path);
    EXPECT_EQ(folders, (std::vector<std::string>{". " + ut, "System " + ut + "/System", "Maps " + ut + "/Maps"}));
    ASSERT_EQ(search->caches.size(), 1u);
    EXPECT_EQ(search->caches[0].path, ut + "/Cache");

    ASSERT_TRUE(lookup.Revalidate(&whyNot)) << whyNot;
    EXPECT_EQ(lookup.Locate("root").path, ut + "/Root.u");
    EXPECT_EQ(lookup.Locate("third").path, ut + "/Cache/CCCC0000.uxx");
}

} // namespace
} // namespace lintara
