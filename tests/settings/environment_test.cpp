// Where this machine's store and default places lie, as the environment gives them.
#include "platform/game_places.h"
#include "platform/settings_store.h"

#include "tests/settings/sandbox.h"

#include <gtest/gtest.h>

namespace lintara {
namespace {

using testing::Sandbox;
using testing::ScopedEnvironment;
using Root = SettingsStore::Root;

// The expectations below show KeyLocation dropping the leading SOFTWARE part, turning backslashes
// into folders and adding ".conf" to the last name.
constexpr const char* kUserKey = "SOFTWARE\\Korvel\\Lintara";
constexpr const char* kGameKey = "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2004";

// A fresh store per call, so the path follows the environment as set at the moment of the call.
std::string UserKeyFile() { return SettingsStore::ForThisUser().KeyLocation(Root::User, kUserKey); }

TEST(EnvironmentTest, TheUserKeyLiesInTheUsersConfigFolder) {
    // The trailing slashes here do not double in the expected paths, so a trailing separator is
    // dropped before the rest is appended.
    ScopedEnvironment home("HOME", "/home/someone/");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/tmp/config/");
        EXPECT_EQ(UserKeyFile(), "/tmp/config/Korvel/Lintara.conf");
    }
    const struct {
        const char* value;
    } ignored[] = {{nullptr}, {""}, {"relative/config"}};
    for (const auto& c : ignored) {
        ScopedEnvironment config("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(UserKeyFile(), "/home/someone/.config/Korvel/Lintara.conf") << (c.value ? c.value : "unset");
    }
}

// Without an absolute HOME there is no home folder (the user database is never asked): nothing
// is looked for below one, while the XDG folders that are set still count.
TEST(EnvironmentTest, WithoutAnAbsoluteHomeThereIsNoHomeFolder) {
    using Kind = DefaultPlace::Kind;
    const DefaultPlace original{Kind::GameFolder, "/usr/local/games/ut2004"};
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        const std::string shown = value ? value : "unset";
        ScopedEnvironment home("HOME", value);
        // XDG_CONFIG_HOME is cleared here so that only the later explicit setting decides the user
        // key's folder.
        ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
        {
            ScopedEnvironment data("XDG_DATA_HOME", nullptr);
            // With no home and no data folder, only the fixed game folder is left; both
            // SteamFolder entries lie below home and vanish.
            EXPECT_EQ(DefaultPlaces(SettingsStore::ForThisUser()), std::vector<DefaultPlace>{original}) << shown;
            EXPECT_EQ(GameUserFolder(), "") << shown;
        }
        // An absolute XDG_DATA_HOME still yields the data-based game folder, but the home-based
        // SteamFolder entries stay absent.
        ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(DefaultPlaces(SettingsStore::ForThisUser()),
                  (std::vector<DefaultPlace>{{Kind::GameFolder, "/srv/data/OldUnreal/UT2004"}, original}))
            << shown;
        ScopedEnvironment configHome("XDG_CONFIG_HOME", "/tmp/config");
        EXPECT_EQ(UserKeyFile(), "/tmp/config/Korvel/Lintara.conf") << shown;
    }
}

TEST(EnvironmentTest, TheGameKeyComesFromTheFirstConfigFolderThatHoldsIt) {
    Sandbox sandbox;
    const std::string first = sandbox.MakeFolder("first");
    const std::string second = sandbox.MakeFolder("second");
    const std::string held = sandbox.WriteFile("second/Unreal Technology/Installed Apps/UT2004.conf", "Folder=/opt/ut2004\n");
    // A relative entry, a folder without the key, then one holding it with a trailing slash: the
    // relative one is skipped and the slash does not change the expected path.
    const std::string dirs = "relative:" + first + ":" + second + "/";
    {
        ScopedEnvironment config("XDG_CONFIG_DIRS", dirs.c_str());
        const SettingsStore store = SettingsStore::ForThisUser();
        EXPECT_EQ(store.KeyLocation(Root::Machine, kGameKey), held);
        const auto key = store.OpenKey(Root::Machine, kGameKey);
        ASSERT_TRUE(key);
        // Twelve bytes: the eleven characters plus a terminating zero, as a registry string value
        // would come back.
        EXPECT_EQ(key->QueryValue("Folder", 260), std::string("/opt/ut2004", 12));
    }
    // Unset or empty XDG_CONFIG_DIRS falls back to /etc/xdg.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnvironment config("XDG_CONFIG_DIRS", unset);
        EXPECT_EQ(SettingsStore::ForThisUser().KeyLocation(Root::Machine, kGameKey),
                  "/etc/xdg/Unreal Technology/Installed Apps/UT2004.conf");
    }
}

// The community installer's folder in the user's data folder, Steam's two folders in the home
// folder, then the original installer's folder.
TEST(EnvironmentTest, TheDefaultPlacesFollowTheUsersFolders) {
    using Kind = DefaultPlace::Kind;
    // `home` as it begins a path below it: "" for "/".
    const auto places = [](const std::string& data, const std::string& home) {
        // The order is fixed: data-folder game folder, the two SteamFolder entries below home,
        // then the system-wide game folder.
        return std::vector<DefaultPlace>{{Kind::GameFolder, data + "/OldUnreal/UT2004"},
                                         {Kind::SteamFolder, home + "/.local/share/Steam"},
                                         {Kind::SteamFolder, home + "/.steam/steam"},
                                         {Kind::GameFolder, "/usr/local/games/ut2004"}};
    };
    const struct {
        const char* home;
        const char* data; // XDG_DATA_HOME
        std::vector<DefaultPlace> places;
    } cases[] = {
        {"/home/someone", nullptr, places("/home/someone/.local/share", "/home/someone")},
        {"/home/someone", "", places("/home/someone/.local/share", "/home/someone")},
        {"/home/someone", "relative/data", places("/home/someone/.local/share", "/home/someone")},
        {"/home/someone/", "/srv/data//", places("/srv/data", "/home/someone")},
        {"/", nullptr, places("/.local/share", "")},
    };
    for (const auto& c : cases) {
        ScopedEnvironment home("HOME", c.home);
        ScopedEnvironment data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(DefaultPlaces(SettingsStore::ForThisUser()), c.places) << c.home << " " << (c.data ? c.data : "unset");
    }
}

} // namespace
} // namespace lintara
