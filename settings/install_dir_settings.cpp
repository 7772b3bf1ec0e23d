#include "settings/install_dir_settings.h"

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "settings/steam_libraries.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace lintara {

bool InstallDirSettings::LoadInstallDir(InstallDirSource* source, bool save) {
    InstallDirSource found = InstallDirSource::None;
    if (ReadUserKey()) {
        found = InstallDirSource::UserKey;
    } else if (ReadSettingsFile()) {
        found = InstallDirSource::SettingsFile;
    } else if (ReadGameKey()) {
        if (save) SaveInstallDir(); // a failure is not reported: the game key gives it again next run
        found = InstallDirSource::GameKey;
    } else if (TryDefaultDir()) {
        if (save) SaveInstallDir(); // likewise
        found = InstallDirSource::DefaultLocation;
    } else if (PromptForInstallDir()) {
        if (save && !SaveInstallDir()) dialog_.ShowMessage(kCannotSaveText, kCannotSaveCaption);
        found = InstallDirSource::Prompt;
    }
    if (source) *source = found;
    return found != InstallDirSource::None;
}

bool InstallDirSettings::ReadKey(SettingsStore::Root root, const char* keyPath, const char* valueName) {
    // Read access only: the game key belongs to the game's installer.
    const auto key = store_.OpenKey(root, keyPath);
    if (!key) return false;
    const auto bytes = key->QueryValue(valueName, kStoreValueCapacity);
    if (!bytes) return false;
    // Whatever type the value has, its bytes up to the first zero byte are the text.
    installDir_ = bytes->substr(0, bytes->find('\0'));
    return true;
}

bool InstallDirSettings::ReadUserKey() {
    return ReadKey(SettingsStore::Root::User, kUserKeyPath, kUserValueName);
}

bool InstallDirSettings::ReadGameKey() {
    return ReadKey(SettingsStore::Root::Machine, kGameKeyPath, kGameValueName);
}

bool InstallDirSettings::ReadSettingsFile() {
    installDir_.clear();
    // A settings file holds a line or two; a larger file is none of this program's.
    const std::optional<std::string> buffer = ReadSmallFile(kSettingsFileName, 16 * 1024 * 1024);
    if (!buffer || buffer->empty()) return false;

    // A zero byte ends the text. Only lines ended by CR LF are read; each must hold an "=".
    std::string_view text(*buffer);
    text = text.substr(0, text.find('\0'));
    std::size_t position = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n", position)) {
        const std::size_t equals = text.find('=', position);
        if (equals == std::string_view::npos || equals >= end) return false;
        if (text.substr(position, equals - position) == kSettingsFileKey)
            installDir_ = text.substr(equals + 1, end - equals - 1);
        position = end + 2;
    }
    return !installDir_.empty();
}

std::vector<std::string> DefaultInstallDirs(const std::vector<DefaultPlace>& places) {
    std::vector<std::string> dirs;
    std::vector<std::string> libraries;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> folders; // device and inode of those that exist
    for (const DefaultPlace& place : places) {
        if (place.kind == DefaultPlace::Kind::GameFolder) {
            dirs.push_back(place.path);
            continue;
        }
        for (std::string& library : SteamLibraries(place.path)) {
            if (std::find(libraries.begin(), libraries.end(), library) != libraries.end()) continue;
            if (const auto stamp = StampOfFolder(library)) {
                const std::pair folder{stamp->device, stamp->inode};
                if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
                folders.push_back(folder);
            }
            dirs.push_back(PathBelow(library, kSteamGameFolder));
            libraries.push_back(std::move(library));
        }
    }
    return dirs;
}

bool InstallDirSettings::TryDefaultDir() {
    for (std::string& dir : DefaultInstallDirs(defaultPlaces_)) {
        if (KindOfPath(PathBelow(dir, "System")).kind == PathKind::Kind::Folder) {
            installDir_ = std::move(dir);
            return true;
        }
    }
    return false;
}

bool InstallDirSettings::PromptForInstallDir() {
    const DialogServices::FolderChoice choice = dialog_.PromptForFolder(kPromptTitle);
    switch (choice.result) {
    case DialogServices::FolderChoice::Result::Chosen:
        installDir_ = choice.path;
        return true;
    case DialogServices::FolderChoice::Result::Cancelled:
        return false;
    case DialogServices::FolderChoice::Result::Unavailable:
        dialog_.ShowMessage(kPromptUnavailableText, kPromptUnavailableCaption);
        return false;
    }
    return false;
}

bool InstallDirSettings::SaveInstallDir() {
    return WriteUserKey() || WriteSettingsFile();
}

bool InstallDirSettings::WriteUserKey() {
    // A value that ReadUserKey would take as absent is not stored: the user would be asked again
    // on every run, with no word that the setting was lost.
    if (installDir_.size() + 1 > kStoreValueCapacity) return false;
    auto key = store_.CreateUserKey(kUserKeyPath);
    if (!key) return false;
    return key->SetStringValue(kUserValueName, installDir_);
}

bool InstallDirSettings::WriteSettingsFile() {
    // The game's folder is never written: not where the program runs from inside it.
    if (!installDir_.empty() && IsSameOrBelow(".", installDir_)) return false;
    const std::string content = std::string(kSettingsFileKey) + "=" + installDir_ + "\r\n";
    return ReplaceFileContent(kSettingsFileName, content);
}

} // namespace lintara
