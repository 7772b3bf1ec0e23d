// The default places, the fourth source of the install directory: game folders as they are, and
// the game in each library of a Steam folder, in the fixture's places (see InstallDirFixture).
#include "settings/steam_libraries.h"
#include "tests/settings/install_dir_fixture.h"
#include "tests/settings/library_folders_text.h"

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace lintara {
namespace {

using fixtures::FolderNames;
using fixtures::TempTree;
using testing::GiveGame;
using testing::LibraryFoldersFile;
using testing::OldLibraryFoldersFile;

// The game in a library, relative to the tree.
std::string Game(const std::string& library) { return library + "/" + kSteamGameFolder; }

// Writes the library listing into steamapps/libraryfolders.vdf of the Steam folder steam, which is
// relative to the tree.
void GiveLibraries(const TempTree& tree, const std::string& steam, const std::string& text) {
    tree.AddFile(steam + "/steamapps/libraryfolders.vdf", text);
}

struct PlaceCase {
    // Lets a failing case print as its description rather than as the bytes of the struct.
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::function<void(const TempTree&)> make;
    const char* taken; // relative to the tree; nullptr: no place gives the directory
};

// Each case runs in a fresh InstallDirFixture with its own tree, dialog and loader.
class DefaultPlaceTest : public testing::InstallDirFixture, public ::testing::WithParamInterface<PlaceCase> {};

// With no place, the loader ends at the prompt, shown once, and reports no source; otherwise it
// takes the first place in order without prompting, and the choice is read back from the user key
// after installDir is cleared.
TEST_P(DefaultPlaceTest, TheFirstPlaceThatHoldsASystemFolderIsTakenAndSaved) {
    const PlaceCase& c = GetParam();
    c.make(tree);
    InstallDirSource source{};
    const bool found = Load(&source);
    if (!c.taken) {
        EXPECT_FALSE(found);
        EXPECT_EQ(source, InstallDirSource::None);
        EXPECT_EQ(dialog.prompts.size(), 1u);
        return;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    const std::string dir = tree / c.taken;
    EXPECT_EQ(installDir, dir);
    EXPECT_TRUE(dialog.prompts.empty());
    // Saved in the user key, and nothing written to the game's folder.
    installDir.clear();
    EXPECT_TRUE(Settings().ReadUserKey());
    EXPECT_EQ(installDir, dir);
    // The game folder still holds only System, so saving wrote nothing there.
    EXPECT_EQ(FolderNames(tree / c.taken), std::vector<std::string>{"System"});
}

// In the fixture's order kShare is the first default place and kGames the last, with the Steam
// folders between them.
const std::string kShare = "share/OldUnreal/UT2004";
const std::string kGames = "games/ut2004";

// The taken pointers may point into kShare or kGames, namespace-scope strings that outlive every
// case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPlaceTest,
    ::testing::Values(
        PlaceCase{"nothing anywhere", [](const TempTree&) {}, nullptr},
        PlaceCase{"folders without System everywhere",
                  [](const TempTree& tree) {
                      // Every place has a folder, but none has System, so nothing is taken and the
                      // prompt follows.
                      for (const std::string& dir : {kShare + "/Maps", Game("steam1") + "/Maps", kGames + "/Maps"})
                          tree.AddFolder(dir);
                  },
                  nullptr},
        PlaceCase{"a folder without System is passed over",
                  [](const TempTree& tree) {
                      // Maps alone does not make a game folder, nor does a file named system.ini
                      // in place of the System folder.
                      tree.AddFolder(kShare + "/Maps");
                      tree.AddFile(Game("steam1") + "/system.ini", "");
                      GiveGame(tree, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"a System that is a file is passed over",
                  [](const TempTree& tree) {
                      // System must be a folder; as a plain file in kShare it is passed over for
                      // kGames.
                      tree.AddFile(kShare + "/System", "");
                      GiveGame(tree, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"the first game folder comes before Steam",
                  [](const TempTree& tree) {
                      GiveGame(tree, kShare);
                      GiveGame(tree, Game("steam1"));
                  },
                  kShare.c_str()},
        PlaceCase{"Steam comes before the last game folder",
                  [](const TempTree& tree) {
                      // steam1 is empty here, so the second Steam folder is reached, and it still
                      // comes before kGames.
                      GiveGame(tree, Game("steam2"));
                      GiveGame(tree, kGames);
                  },
                  "steam2/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"the first Steam folder comes before the second",
                  [](const TempTree& tree) {
                      GiveGame(tree, Game("steam1"));
                      GiveGame(tree, Game("steam2"));
                  },
                  "steam1/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a library that libraryfolders.vdf lists",
                  [](const TempTree& tree) {
                      // steam2 lists itself and library but has no game of its own, so library is
                      // found before kGames.
                      GiveLibraries(tree, "steam2", LibraryFoldersFile({tree / "steam2", tree / "library"}));
                      GiveGame(tree, Game("library"));
                      GiveGame(tree, kGames);
                  },
                  "library/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a library that an old libraryfolders.vdf lists",
                  [](const TempTree& tree) {
                      // The same listing in the older file layout gives the same library.
                      GiveLibraries(tree, "steam1", OldLibraryFoldersFile({tree / "library"}));
                      GiveGame(tree, Game("library"));
                      GiveGame(tree, kGames);
                  },
                  "library/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"the listed libraries in their order, those without the game passed over",
                  [](const TempTree& tree) {
                      // absent does not exist and empty has steamapps/common without the game, so
                      // second wins over third by its place in the list.
                      const std::vector<std::string> listed{tree / "absent", tree / "empty", tree / "second",
                                                            tree / "third"};
                      GiveLibraries(tree, "steam1", LibraryFoldersFile(listed));
                      tree.AddFolder("empty/steamapps/common");
                      GiveGame(tree, Game("second"));
                      GiveGame(tree, Game("third"));
                  },
                  "second/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a Steam folder's own library comes before those it lists",
                  [](const TempTree& tree) {
                      // Both hold the game, and steam1's own steamapps comes first though library
                      // is listed.
                      GiveLibraries(tree, "steam1", LibraryFoldersFile({tree / "library"}));
                      GiveGame(tree, Game("library"));
                      GiveGame(tree, Game("steam1"));
                  },
                  "steam1/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"the first Steam folder's libraries come before the second Steam folder",
                  [](const TempTree& tree) {
                      // library, listed by steam1, is tried before steam2 even though steam2 holds
                      // the game too.
                      GiveLibraries(tree, "steam1", LibraryFoldersFile({tree / "library"}));
                      GiveGame(tree, Game("library"));
                      GiveGame(tree, Game("steam2"));
                  },
                  "library/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a libraryfolders.vdf that is cut off lists none",
                  [](const TempTree& tree) {
                      // Cutting at the last closing brace leaves the listing unfinished, so its
                      // library is not used and kGames is taken.
                      const std::string text = LibraryFoldersFile({tree / "library"});
                      GiveLibraries(tree, "steam1", text.substr(0, text.rfind('}')));
                      GiveGame(tree, Game("library"));
                      GiveGame(tree, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"a libraryfolders.vdf over 1 MiB lists none",
                  [](const TempTree& tree) {
                      // The padding alone is kLargestLibraryFoldersFile bytes, so with the listing
                      // and the two slashes the file is over that size, and library is not used.
                      const std::string padding(kLargestLibraryFoldersFile, ' ');
                      GiveLibraries(tree, "steam1", LibraryFoldersFile({tree / "library"}) + "//" + padding);
                      GiveGame(tree, Game("library"));
                      GiveGame(tree, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"a relative library is not looked for in the current directory",
                  [](const TempTree& tree) {
                      // Both games sit under work, where the relative entries library and . would
                      // lead if read against that folder; nothing is taken.
                      GiveLibraries(tree, "steam1", LibraryFoldersFile({"library", "."}));
                      GiveGame(tree, "work/library/steamapps/common/Unreal Tournament 2004");
                      GiveGame(tree, "work/steamapps/common/Unreal Tournament 2004");
                  },
                  nullptr}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so every other character
        // becomes an underscore, as nothing anywhere becomes nothing_anywhere; the cast keeps
        // isalnum defined for bytes above 127.
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

using DefaultInstallDirsTest = testing::InstallDirFixture;

// Each library is tried once: met again under the same path, or, when it exists, under another.
TEST_F(DefaultInstallDirsTest, ALibraryMetTwiceIsTriedOnce) {
    // library exists and absent does not, so both ways a repeat is caught can be shown.
    tree.AddFolder("steam1");
    tree.AddFolder("library");
    const std::string absent = tree / "absent";
    tree.AddFile("steam1/steamapps/libraryfolders.vdf",
                 LibraryFoldersFile({tree / "steam1", tree / "library", absent}));
    // steam2's listing repeats library through work/.., repeats absent as the same path and
    // steam1, and adds other.
    tree.AddFile("steam2/steamapps/libraryfolders.vdf",
                 OldLibraryFoldersFile({tree / "work/../library", absent, tree / "steam1", tree / "other"}));
    const auto game = [&](const std::string& library) { return tree / Game(library); };
    // The order is kShare, each Steam folder's own library then those it lists, and kGames last;
    // steam2's repeats are dropped, while absent and other stay though they do not exist.
    EXPECT_EQ(DefaultInstallDirs(Places()), (std::vector<std::string>{tree / kShare, game("steam1"), game("library"),
                                                                      game("absent"), game("steam2"), game("other"),
                                                                      tree / kGames}));
    // With no places there is nothing to try.
    EXPECT_EQ(DefaultInstallDirs({}), std::vector<std::string>{});
}

} // namespace
} // namespace lintara
