/*
 * Binds InstallDirSettings to this machine: each function builds a SettingsStore for the current
 * user. Loading also passes in the default places that this store gives, and saving passes none.
 * Loading reports its source as an InstallDirSource, which the name and location functions turn
 * into text for messages.
 */
#include "settings/load_install_dir.h"

#include <filesystem>
#include <system_error>

namespace lintara {

InstallDirSource LoadInstallDirOnThisMachine(std::string& installDir, DialogServices& dialog, bool save) {
    const SettingsStore store = SettingsStore::ForThisUser();
    InstallDirSettings settings(installDir, dialog, store, DefaultPlaces(store));
    // Starts as None, so a load in which no source gave a directory returns None.
    InstallDirSource source = InstallDirSource::None;
    settings.LoadInstallDir(&source, save);
    return source;
}

bool SaveInstallDirOnThisMachine(const std::string& installDir, DialogServices& dialog) {
    // InstallDirSettings works on a directory through a non-const reference, so a local copy lets
    // the caller's text stay const.
    std::string dir = installDir;
    // Saving needs no default place.
    return InstallDirSettings(dir, dialog, SettingsStore::ForThisUser(), {}).SaveInstallDir();
}

std::string InstallDirSourceName(InstallDirSource source) {
    switch (source) {
    case InstallDirSource::UserKey: return SettingsStore::KeyName(SettingsStore::Root::User);
    case InstallDirSource::SettingsFile: return "settings file";
    case InstallDirSource::GameKey: return SettingsStore::KeyName(SettingsStore::Root::Machine);
    case InstallDirSource::DefaultLocation: return "default location";
    case InstallDirSource::Prompt: return "folder prompt";
    // None, and any value outside the enum, falls through to "none" after the switch.
    case InstallDirSource::None: break;
    }
    return "none";
}

std::string InstallDirSourceLocation(InstallDirSource source) {
    const SettingsStore store = SettingsStore::ForThisUser();
    switch (source) {
    case InstallDirSource::UserKey:
        return std::string(kUserValueName) + " in " + store.KeyLocation(SettingsStore::Root::User, kUserKeyPath);
    case InstallDirSource::GameKey:
        return std::string(kGameValueName) + " in " + store.KeyLocation(SettingsStore::Root::Machine, kGameKeyPath);
    case InstallDirSource::SettingsFile: {
        std::error_code error;
        // The error_code form of current_path does not throw; when the current directory cannot be
        // found, only the bare file name is given.
        const std::filesystem::path folder = std::filesystem::current_path(error);
        return error ? std::string(kSettingsFileName) : (folder / kSettingsFileName).string();
    }
    case InstallDirSource::DefaultLocation: {
        std::string places;
        // With two folders A and B, the text reads "the first of these that holds a System folder:
        // A, then B"; with no folders it stays empty.
        for (const std::string& dir : DefaultInstallDirs(DefaultPlaces(store)))
            places += (places.empty() ? "the first of these that holds a System folder: " : ", then ") + dir;
        return places;
    }
    // Neither has a fixed place on the machine, so both give an empty text.
    case InstallDirSource::Prompt:
    case InstallDirSource::None: break;
    }
    return {};
}

} // namespace lintara
