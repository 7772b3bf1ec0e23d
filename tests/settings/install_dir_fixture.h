#pragma once

#include "settings/install_dir_settings.h"
#include "tests/settings/key_files.h"
#include "tests/settings/registry_sandbox.h"
#include "tests/settings/scripted_dialog.h"
#include "tests/support/files.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::testing {

// The game, as far as the default places look at it: a folder that holds a System folder. Its path.
inline std::string GiveGame(const fixtures::TempTree& tree, std::string_view relative) {
    tree.AddFolder(std::string(relative) + "/System");
    return tree / relative;
}

// Every source of the install directory in a temporary tree: the user root "config", the machine
// roots "xdg1" and "xdg2" (on Windows the keys "user", "machine1" and "machine2" of a registry
// sandbox), the default places (the game folder "share/OldUnreal/UT2004", the Steam folders
// "steam1" and "steam2", the game folder "games/ut2004"), and the current directory "work", which
// holds the settings file.
class InstallDirFixture : public ::testing::Test {
protected:
    std::vector<DefaultPlace> Places() const {
        using Kind = DefaultPlace::Kind;
        return {{Kind::GameFolder, tree / "share/OldUnreal/UT2004"},
                {Kind::SteamFolder, tree / "steam1"},
                {Kind::SteamFolder, tree / "steam2"},
                {Kind::GameFolder, tree / "games/ut2004"}};
    }

    InstallDirSettings Settings() { return InstallDirSettings(installDir, dialog, SettingsStore(Roots()), Places()); }

    std::string GiveGame(std::string_view relative) const { return testing::GiveGame(tree, relative); }

    // Runs LoadInstallDir as the dialog does, on a fresh InstallDirSettings.
    bool Load(InstallDirSource* source = nullptr) { return Settings().LoadInstallDir(source); }

#ifdef _WIN32
    StoreRoots Roots() const { return {registry.Root(userRoot), {registry.Root("machine1"), registry.Root("machine2")}}; }

    // UTPath as the user key holds it, without its terminating zero byte; empty when absent.
    std::optional<std::string> UserValue() const {
        auto bytes = registry.Value(userRoot, kUserKeyPath, kUserValueName);
        if (bytes && !bytes->empty() && bytes->back() == '\0') bytes->pop_back();
        return bytes;
    }
    void GiveUserValue(std::string_view text) { registry.SetString(userRoot, kUserKeyPath, kUserValueName, text); }
    void GiveGameValue(std::string_view text) { registry.SetString("machine1", kGameKeyPath, kGameValueName, text); }
    // The user key can no longer be created: its root is a volatile key, below which the registry
    // creates no lasting key.
    void BreakUserKey() {
        userRoot = "volatile";
        registry.MakeVolatile(userRoot);
    }
    // The settings file can no longer be read or written: a folder takes its place. (Windows does
    // not let the current directory be removed.)
    void BreakCurrentDirectory() {
        std::filesystem::remove(SettingsFile());
        std::filesystem::create_directory(SettingsFile());
    }

    RegistrySandbox registry;
    std::string userRoot = "user";
#else
    StoreRoots Roots() const { return {tree / "config", {tree / "xdg1", tree / "xdg2"}}; }

    std::string UserKeyFile() const { return tree / (std::string("config/") + kUserKeyFile); }
    std::string GameKeyFile() const { return tree / (std::string("xdg1/") + kGameKeyFile); }
    std::filesystem::path UserKeyFolder() const { return std::filesystem::path(UserKeyFile()).parent_path(); }

    void GiveUserKey(std::string_view text) { tree.AddFile(std::string("config/") + kUserKeyFile, text); }
    void GiveGameKey(std::string_view text) { tree.AddFile(std::string("xdg1/") + kGameKeyFile, text); }

    // The user key can no longer be created: its root is a regular file. This holds for root too.
    void BreakUserKey() { tree.AddFile("config", "not a folder"); }
    // The settings file can no longer be read or written: the current directory is removed.
    void BreakCurrentDirectory() {
        std::filesystem::current_path(tree.AddFolder("work/gone"));
        std::filesystem::remove(tree / "work/gone");
    }
#endif

    // The settings file, in the current directory.
    std::string SettingsFile() const { return tree / (std::string("work/") + kSettingsFileName); }
    void GiveSettingsFile(std::string_view bytes) { tree.AddFile(std::string("work/") + kSettingsFileName, bytes); }

    fixtures::TempTree tree;
    fixtures::ScopedCurrentDirectory inWork{tree.AddFolder("work")};
    ScriptedDialog dialog;
    std::string installDir; // the dialog's, empty when the dialog is built
};

} // namespace lintara::testing
