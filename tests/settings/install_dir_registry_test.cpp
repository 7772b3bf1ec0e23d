// Finding and saving the install directory on Windows, with the store in the real registry.
#include "platform/game_places.h"
#include "platform/file_system.h"
#include "tests/settings/install_dir_fixture.h"
#include "tests/settings/library_folders_text.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace lintara {
namespace {

using fixtures::FolderNames;
using fixtures::ReadFile;
using testing::ScriptedDialog;
using Message = ScriptedDialog::Message;
using namespace std::string_literals;

// Expected when neither the user key nor the settings file can be written.
const Message kCannotSave{"Stashmind was unable to save your settings to the registry or to a file - you will need "
                          "to find this directory again the next time you run Stashmind!",
                          "Cannot Save Settings"};

using InstallDirRegistryTest = testing::InstallDirFixture;

TEST_F(InstallDirRegistryTest, TheSourcesComeInTheirOrder) {
    // All five sources are given at once; each later step removes the one just found, so the next
    // in order shows.
    GiveUserValue("D:\\deleted\\since");
    GiveSettingsFile("ut_dir=D:\\from\\settings\\file\r\n");
    GiveGameValue("D:\\from\\game\\key");
    GiveGame("games/ut2004");
    dialog.WillChoose("D:\\from\\prompt");
    InstallDirSource source{};

    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::UserKey);
    EXPECT_EQ(installDir, "D:\\deleted\\since");

    // The first load did not write the settings file, so it is still there to be found now.
    registry.RemoveKey(userRoot, kUserKeyPath);
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::SettingsFile);
    EXPECT_EQ(installDir, "D:\\from\\settings\\file");
    EXPECT_EQ(UserValue(), std::nullopt); // not copied into the user key

    std::filesystem::remove(SettingsFile());
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(installDir, "D:\\from\\game\\key");
    // A found value is saved to the user key; that succeeding, no settings file is written.
    EXPECT_EQ(UserValue(), "D:\\from\\game\\key");
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));

    // The user key must go again, because the previous load saved the game key's value into it.
    registry.RemoveKey(userRoot, kUserKeyPath);
    registry.RemoveKey("machine1", kGameKeyPath);
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    // Only tree/games/ut2004 was given a System folder, so it is the one default place that
    // counts, although it comes last in Places().
    EXPECT_EQ(installDir, (tree / "games/ut2004").string());
    EXPECT_EQ(UserValue(), (tree / "games/ut2004").string());

    registry.RemoveKey(userRoot, kUserKeyPath);
    // With no default place left, the scripted dialog's choice is taken.
    std::filesystem::remove_all(tree / "games/ut2004");
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::Prompt);
    EXPECT_EQ(UserValue(), "D:\\from\\prompt");
    // No message, because saving the prompted folder to the user key worked.
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(InstallDirRegistryTest, AUtPathOfOver260BytesCountsAsAbsentAndIsReplacedWhenSaving) {
    // "D:\" is 3 characters, plus 257 is 260, plus the terminator 261 bytes: one over the limit,
    // so the game key is used and its value overwrites this one.
    GiveUserValue("D:\\" + std::string(257, 'x')); // 261 bytes with its terminator
    GiveGameValue("D:\\from\\game\\key");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(UserValue(), "D:\\from\\game\\key");

    // 3 + 256 = 259 characters, 260 bytes with the terminator: exactly the limit.
    GiveUserValue("D:\\" + std::string(256, 'x')); // 260 bytes: still read
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::UserKey);
    EXPECT_EQ(installDir, "D:\\" + std::string(256, 'x'));
}

TEST_F(InstallDirRegistryTest, ANonStringValueIsReadAsText) {
    const struct {
        DWORD type;
        std::string bytes;
        std::string installDir;
    } cases[] = {
        {REG_BINARY, "D:\\UT2004", "D:\\UT2004"},
        {REG_BINARY, "D:\\UT\0rest"s, "D:\\UT"},
        {REG_EXPAND_SZ, "%SystemDrive%\\UT2004\0"s, "%SystemDrive%\\UT2004"},
        {REG_MULTI_SZ, "D:\\A\0D:\\B\0\0"s, "D:\\A"},
        {REG_DWORD, "D:\\\0"s, "D:\\"},
        {REG_NONE, "", ""},
    };
    // In every case, for either key, the bytes are taken as text up to the first zero whatever the
    // value's type; an expandable string is not expanded and a multi-string yields its first
    // string only.
    for (const auto& c : cases) {
        registry.SetValue(userRoot, kUserKeyPath, kUserValueName, c.type, c.bytes);
        // Starting from a non-empty value proves that the empty REG_NONE case overwrites it rather
        // than leaving it.
        installDir = "previous";
        EXPECT_TRUE(Settings().ReadUserKey()) << c.type;
        EXPECT_EQ(installDir, c.installDir) << c.type;
        registry.SetValue("machine1", kGameKeyPath, kGameValueName, c.type, c.bytes);
        installDir = "previous";
        EXPECT_TRUE(Settings().ReadGameKey()) << c.type;
        EXPECT_EQ(installDir, c.installDir) << c.type;
    }
}

TEST_F(InstallDirRegistryTest, EmptyValuesCountAsFound) {
    GiveUserValue("");
    GiveGameValue("D:\\from\\game\\key");
    InstallDirSource source{};
    // An empty user value still stops the search, so the game key is never reached.
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::UserKey);
    EXPECT_EQ(installDir, "");

    registry.RemoveKey(userRoot, kUserKeyPath);
    GiveGameValue("");
    // The stale value shows the empty game value is assigned, and it is then saved to the user key
    // as empty.
    installDir = "stale";
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(installDir, "");
    EXPECT_EQ(UserValue(), "");
}

// The settings file lies in the current directory, whatever that is when it is read or written.
TEST_F(InstallDirRegistryTest, TheSettingsFileIsTheOneInTheCurrentDirectory) {
    // With the user key unwritable, the game key's value is saved to the settings file instead,
    // with a CRLF line end.
    BreakUserKey();
    GiveGameValue("D:\\Games\\UT2004");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=D:\\Games\\UT2004\r\n");
    EXPECT_EQ(FolderNames(tree / "work"), std::vector<std::string>{kSettingsFileName});
    EXPECT_FALSE(registry.KeyExists(userRoot, kUserKeyPath));

    registry.RemoveKey("machine1", kGameKeyPath);
    installDir.clear();
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::SettingsFile);
    EXPECT_EQ(installDir, "D:\\Games\\UT2004");

    // Elsewhere there is no settings file.
    std::filesystem::current_path(tree.AddFolder("elsewhere"));
    installDir.clear();
    // A different current directory holds no settings file, so the read fails even though one
    // exists in work.
    EXPECT_FALSE(Settings().ReadSettingsFile());
    // Back to work, where the fixture placed the current directory.
    std::filesystem::current_path(tree / "work");
}

TEST_F(InstallDirRegistryTest, AChosenFolderThatCannotBeSavedIsReportedAndAskedForAgain) {
    BreakUserKey();
    // With both stores broken, the prompted folder serves the load but is reported as unsaved.
    BreakCurrentDirectory();
    dialog.WillChoose("E:\\");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::Prompt);
    EXPECT_EQ(installDir, "E:\\"); // a drive root keeps its backslash
    EXPECT_EQ(dialog.messages, std::vector<Message>{kCannotSave});
    installDir.clear();
    // Nothing was saved, so the second load finds no source, prompts a second time and returns
    // false.
    EXPECT_FALSE(Load(&source));
    EXPECT_EQ(dialog.prompts.size(), 2u);
}

// The default places: the community installer's folder, the original installer's (taken as
// earlier releases saved it), then the Steam folder that SteamPath names, if it names one.
TEST_F(InstallDirRegistryTest, TheDefaultPlacesEndWithTheSteamFolderThatSteamPathNames) {
    using Kind = DefaultPlace::Kind;
    const std::vector<DefaultPlace> fixed{{Kind::GameFolder, "C:\\UnrealTournament2004"}, {Kind::GameFolder, "C:\\ut2004"}};
    // On Windows the default places do not come from the fixture's Places(); only the SteamPath
    // value in the user root adds to the fixed two.
    const SettingsStore store(Roots());
    EXPECT_EQ(DefaultPlaces(store), fixed) << "no Steam key";
    registry.SetString(userRoot, "Software\\Valve\\Steam", "Language", "english");
    EXPECT_EQ(DefaultPlaces(store), fixed) << "no SteamPath";

    // "D:/" is 3 characters, plus 256 is 259, plus the terminator 260 bytes, the longest SteamPath
    // read.
    const std::string longest = "D:/" + std::string(256, 'x'); // 260 bytes with its terminating zero
    const struct {
        const char* what;
        DWORD type;
        std::string bytes;
        std::optional<std::string> steam; // nullopt: no Steam folder
    } cases[] = {
        {"as Steam writes it", REG_SZ, "c:/program files (x86)/steam\0"s, "c:\\program files (x86)\\steam"},
        {"with backslashes and trailing separators", REG_SZ, "D:\\Steam\\/\0"s, "D:\\Steam"},
        {"a drive's root", REG_SZ, "E:/\0"s, "E:\\"},
        {"a share", REG_SZ, "//server/games/steam\0"s, std::nullopt},
        {"without a terminating zero", REG_BINARY, "D:/Steam", "D:\\Steam"},
        {"an expandable string", REG_EXPAND_SZ, "D:/Steam\0"s, "D:\\Steam"},
        {"as long as read", REG_SZ, longest + '\0', "D:\\" + std::string(256, 'x')},
        {"too long to read", REG_SZ, longest + "x" + '\0', std::nullopt},
        {"empty", REG_SZ, "\0"s, std::nullopt},
        {"relative", REG_SZ, "Steam\0"s, std::nullopt},
        {"relative to a drive's current folder", REG_SZ, "C:Steam\0"s, std::nullopt},
        {"without a drive", REG_SZ, "\\Steam\0"s, std::nullopt},
        {"a number", REG_DWORD, "\x01\0\0\0"s, std::nullopt},
        {"a character that no path holds", REG_SZ, "C:/Steam|x\0"s, std::nullopt},
        {"a line end", REG_SZ, "C:/Steam\nD:/Steam\0"s, std::nullopt},
    };
    for (const auto& c : cases) {
        registry.SetValue(userRoot, "Software\\Valve\\Steam", "SteamPath", c.type, c.bytes);
        std::vector<DefaultPlace> expected = fixed;
        // Only a SteamPath that makes an absolute drive path adds a SteamFolder, and always after
        // the fixed two, with forward slashes turned into backslashes and trailing separators
        // dropped except after a drive letter.
        if (c.steam) expected.push_back({Kind::SteamFolder, *c.steam});
        EXPECT_EQ(DefaultPlaces(store), expected) << c.what;
    }
}

// Found through SteamPath as Steam writes it, in the Steam folder's own library or in one that
// its libraryfolders.vdf lists, and saved with backslashes.
TEST_F(InstallDirRegistryTest, TheGameIsFoundInASteamLibrary) {
    // The fixed places come before the SteamFolder in DefaultPlaces, so a game present at either
    // would be found first.
    for (const char* fixed : {"C:\\UnrealTournament2004\\System\\", "C:\\UT2004\\System\\"})
        if (KindOfPath(fixed).kind == PathKind::Kind::Folder) GTEST_SKIP() << "this machine has " << fixed;
    std::string steamPath = tree / "Program Files/Steam";
    // SteamPath is stored with forward slashes, as the "as Steam writes it" case above holds it.
    std::replace(steamPath.begin(), steamPath.end(), '\\', '/');
    registry.SetString(userRoot, "Software\\Valve\\Steam", "SteamPath", steamPath);
    // The library list names the Steam folder itself and a second library.
    tree.AddFile("Program Files/Steam/steamapps/libraryfolders.vdf",
                 testing::LibraryFoldersFile({tree / "Program Files/Steam", tree / "SteamLibrary"}));
    const SettingsStore store(Roots());
    const auto load = [&](InstallDirSource* source) {
        installDir.clear();
        // DefaultPlaces(store) is used here instead of the fixture's Places(), so the search goes
        // through SteamPath.
        return InstallDirSettings(installDir, dialog, store, DefaultPlaces(store)).LoadInstallDir(source);
    };

    const std::string own = GiveGame("Program Files/Steam/steamapps/common/Unreal Tournament 2004");
    // The path has no forward slash, so the equalities below prove the folder comes back and is
    // saved with backslashes.
    ASSERT_EQ(own.find('/'), std::string::npos);
    InstallDirSource source{};
    EXPECT_TRUE(load(&source));
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    EXPECT_EQ(installDir, own);
    EXPECT_EQ(UserValue(), own);

    // The saved value and the game in the own library both go, leaving the listed library as the
    // only place holding it.
    registry.RemoveKey(userRoot, kUserKeyPath);
    std::filesystem::remove_all(own);
    const std::string listed = GiveGame("SteamLibrary/steamapps/common/Unreal Tournament 2004");
    EXPECT_TRUE(load(&source));
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    EXPECT_EQ(installDir, listed);
    EXPECT_EQ(UserValue(), listed);
    // Both finds came from default places, so the dialog never prompted.
    EXPECT_TRUE(dialog.prompts.empty());
}

// C:\UT2004 counts once it holds a System folder, and is taken as C:\ut2004.
TEST_F(InstallDirRegistryTest, TheOriginalInstallersFolderIsTakenInLowerCase) {
    if (KindOfPath("C:\\UnrealTournament2004\\System").kind == PathKind::Kind::Folder) GTEST_SKIP() << "this machine has C:\\UnrealTournament2004";
    // The test creates and removes C:\UT2004, so it runs only where that path is absent.
    if (KindOfPath("C:\\UT2004").kind != PathKind::Kind::Absent) GTEST_SKIP() << "this machine has C:\\UT2004";
    if (!::CreateDirectoryA("C:\\UT2004", nullptr)) GTEST_SKIP() << "C:\\UT2004 cannot be made here";
    const SettingsStore store(Roots());
    InstallDirSource source{};
    // A C:\UT2004 without a System folder does not count, so no source is found.
    EXPECT_FALSE(InstallDirSettings(installDir, dialog, store, DefaultPlaces(store)).LoadInstallDir(&source));
    EXPECT_EQ(source, InstallDirSource::None);
    ::CreateDirectoryA("C:\\UT2004\\System", nullptr);
    EXPECT_TRUE(InstallDirSettings(installDir, dialog, store, DefaultPlaces(store)).LoadInstallDir(&source));
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    // The spelling from the fixed list is kept, not the upper-case name the folder was made with.
    EXPECT_EQ(installDir, "C:\\ut2004");
    ::RemoveDirectoryA("C:\\UT2004\\System");
    ::RemoveDirectoryA("C:\\UT2004");
}

} // namespace
} // namespace lintara
