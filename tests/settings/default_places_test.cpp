// The default places, the fourth source of the install directory: game folders as they are, and
// the game in each library of a Steam folder, in the sandbox's places (see InstallDirFixture).
#include "settings/steam_libraries.h"
#include "tests/settings/install_dir_fixture.h"
#include "tests/settings/library_folders_text.h"

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace lintara {
namespace {

using testing::LibraryFoldersFile;
using testing::OldLibraryFoldersFile;
using testing::Sandbox;

// The game in a library, relative to the sandbox.
std::string Game(const std::string& library) { return library + "/" + kSteamGameFolder; }

void GiveGame(const Sandbox& s, const std::string& relative) { s.MakeFolder(relative + "/System"); }
void GiveLibraries(const Sandbox& s, const std::string& steam, const std::string& text) {
    s.WriteFile(steam + "/steamapps/libraryfolders.vdf", text);
}

struct PlaceCase {
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::function<void(const Sandbox&)> make;
    const char* taken; // relative to the sandbox; nullptr: no place gives the directory
};

class DefaultPlaceTest : public testing::InstallDirFixture, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DefaultPlaceTest, TheFirstPlaceThatHoldsASystemFolderIsTakenAndSaved) {
    const PlaceCase& c = GetParam();
    c.make(sandbox);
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
    const std::string dir = sandbox.Path(c.taken);
    EXPECT_EQ(installDir, dir);
    EXPECT_TRUE(dialog.prompts.empty());
    // Saved in the user key, and nothing written to the game's folder.
    installDir.clear();
    EXPECT_TRUE(Settings().ReadUserKey());
    EXPECT_EQ(installDir, dir);
    EXPECT_EQ(sandbox.List(c.taken), std::vector<std::string>{"System"});
}

const std::string kShare = "share/OldUnreal/UT2004";
const std::string kGames = "games/ut2004";

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPlaceTest,
    ::testing::Values(
        PlaceCase{"nothing anywhere", [](const Sandbox&) {}, nullptr},
        PlaceCase{"folders without System everywhere",
                  [](const Sandbox& s) {
                      for (const std::string& dir : {kShare + "/Maps", Game("steam1") + "/Maps", kGames + "/Maps"})
                          s.MakeFolder(dir);
                  },
                  nullptr},
        PlaceCase{"a folder without System is passed over",
                  [](const Sandbox& s) {
                      s.MakeFolder(kShare + "/Maps");
                      s.WriteFile(Game("steam1") + "/system.ini", "");
                      GiveGame(s, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"a System that is a file is passed over",
                  [](const Sandbox& s) {
                      s.WriteFile(kShare + "/System", "");
                      GiveGame(s, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"the first game folder comes before Steam",
                  [](const Sandbox& s) {
                      GiveGame(s, kShare);
                      GiveGame(s, Game("steam1"));
                  },
                  kShare.c_str()},
        PlaceCase{"Steam comes before the last game folder",
                  [](const Sandbox& s) {
                      GiveGame(s, Game("steam2"));
                      GiveGame(s, kGames);
                  },
                  "steam2/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"the first Steam folder comes before the second",
                  [](const Sandbox& s) {
                      GiveGame(s, Game("steam1"));
                      GiveGame(s, Game("steam2"));
                  },
                  "steam1/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a library that libraryfolders.vdf lists",
                  [](const Sandbox& s) {
                      GiveLibraries(s, "steam2", LibraryFoldersFile({s.Path("steam2"), s.Path("library")}));
                      GiveGame(s, Game("library"));
                      GiveGame(s, kGames);
                  },
                  "library/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a library that an old libraryfolders.vdf lists",
                  [](const Sandbox& s) {
                      GiveLibraries(s, "steam1", OldLibraryFoldersFile({s.Path("library")}));
                      GiveGame(s, Game("library"));
                      GiveGame(s, kGames);
                  },
                  "library/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"the listed libraries in their order, those without the game passed over",
                  [](const Sandbox& s) {
                      GiveLibraries(s, "steam1",
                                    LibraryFoldersFile({s.Path("absent"), s.Path("empty"), s.Path("second"), s.Path("third")}));
                      s.MakeFolder("empty/steamapps/common");
                      GiveGame(s, Game("second"));
                      GiveGame(s, Game("third"));
                  },
                  "second/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a Steam folder's own library comes before those it lists",
                  [](const Sandbox& s) {
                      GiveLibraries(s, "steam1", LibraryFoldersFile({s.Path("library")}));
                      GiveGame(s, Game("library"));
                      GiveGame(s, Game("steam1"));
                  },
                  "steam1/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"the first Steam folder's libraries come before the second Steam folder",
                  [](const Sandbox& s) {
                      GiveLibraries(s, "steam1", LibraryFoldersFile({s.Path("library")}));
                      GiveGame(s, Game("library"));
                      GiveGame(s, Game("steam2"));
                  },
                  "library/steamapps/common/Unreal Tournament 2004"},
        PlaceCase{"a libraryfolders.vdf that is cut off lists none",
                  [](const Sandbox& s) {
                      const std::string text = LibraryFoldersFile({s.Path("library")});
                      GiveLibraries(s, "steam1", text.substr(0, text.rfind('}')));
                      GiveGame(s, Game("library"));
                      GiveGame(s, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"a libraryfolders.vdf over 1 MiB lists none",
                  [](const Sandbox& s) {
                      GiveLibraries(s, "steam1",
                                    LibraryFoldersFile({s.Path("library")}) + "//" + std::string(kLargestLibraryFoldersFile, ' '));
                      GiveGame(s, Game("library"));
                      GiveGame(s, kGames);
                  },
                  kGames.c_str()},
        PlaceCase{"a relative library is not looked for in the current directory",
                  [](const Sandbox& s) {
                      GiveLibraries(s, "steam1", LibraryFoldersFile({"library", "."}));
                      GiveGame(s, "work/library/steamapps/common/Unreal Tournament 2004");
                      GiveGame(s, "work/steamapps/common/Unreal Tournament 2004");
                  },
                  nullptr}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

using DefaultInstallDirsTest = testing::InstallDirFixture;

// Each library is tried once: met again under the same path, or, when it exists, under another.
TEST_F(DefaultInstallDirsTest, ALibraryMetTwiceIsTriedOnce) {
    sandbox.MakeFolder("steam1");
    sandbox.MakeFolder("library");
    const std::string absent = sandbox.Path("absent");
    sandbox.WriteFile("steam1/steamapps/libraryfolders.vdf",
                      LibraryFoldersFile({sandbox.Path("steam1"), sandbox.Path("library"), absent}));
    sandbox.WriteFile("steam2/steamapps/libraryfolders.vdf",
                      OldLibraryFoldersFile({sandbox.Path("work/../library"), absent, sandbox.Path("steam1"),
                                             sandbox.Path("other")}));
    const auto game = [&](const std::string& library) { return sandbox.Path(Game(library)); };
    EXPECT_EQ(DefaultInstallDirs(Places()),
              (std::vector<std::string>{sandbox.Path(kShare), game("steam1"), game("library"), game("absent"),
                                        game("steam2"), game("other"), sandbox.Path(kGames)}));
    EXPECT_EQ(DefaultInstallDirs({}), std::vector<std::string>{});
}

} // namespace
} // namespace lintara
