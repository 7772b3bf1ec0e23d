#pragma once

#include "settings/dialog_services.h"
#include "settings/install_dir_settings.h"

#include <string>

namespace lintara {

// Runs LoadInstallDir over this machine's real store, settings file and default places, for the
// dialog's install directory; `save` as LoadInstallDir takes it. Returns the source that gave the directory, or None when none did
// (LoadInstallDir was false); the install directory then holds what an interrupted settings file
// left in it, or nothing.
InstallDirSource LoadInstallDirOnThisMachine(std::string& installDir, DialogServices& dialog, bool save = true);

// Saves the install directory on this machine as LoadInstallDir saves one: in the user key, or in
// the settings file when that fails. False when neither could take it.
bool SaveInstallDirOnThisMachine(const std::string& installDir, DialogServices& dialog);

// A source's short name: "user's setting file" (on Windows "user key"), "settings file", "game's
// entry" (on Windows "game key"), "default location", "folder prompt", or "none".
std::string InstallDirSourceName(InstallDirSource source);

// Where a source lies on this machine, for messages: the value and the file that holds it for
// the user key and the game key (on POSIX, e.g. "UTPath in /home/me/.config/Korvel/Lintara.conf"),
// the settings file's path, the default places' folders in the order they are tried ("the first
// of these that holds a System folder: A, then B"). Empty for the others.
std::string InstallDirSourceLocation(InstallDirSource source);

} // namespace lintara
