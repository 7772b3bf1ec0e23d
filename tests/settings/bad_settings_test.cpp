// Bad settings, as the dialog and the checker each meet them on this machine: a settings file
// they cannot take, a stored value too long to read, a store that cannot be read or written.
// Each gives way to the next source; what was stored before is kept unless a save replaces it.
#include "cli/run.h"
#include "settings/load_install_dir.h"
#include "tests/settings/sandbox.h"
#include "tests/settings/scripted_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace lintara {
namespace {

using testing::ReadFile;
using testing::Sandbox;
using testing::ScopedEnvironment;
using testing::ScriptedDialog;

// This machine's settings inside a sandbox: the user key below "config", the game key below
// "xdg", the current directory "work". The game key names /opt/ut2004 unless a case removes it.
struct Machine {
    Machine() {
        std::filesystem::current_path(sandbox.MakeFolder("work"));
        sandbox.WriteFile("xdg/Unreal Technology/Installed Apps/UT2004.conf", "Folder=/opt/ut2004\n");
    }
    std::string UserKeyFile() const { return sandbox.Path("config/Korvel/Lintara.conf"); }
    std::string SettingsFile() const { return sandbox.Path("work/LintaraSettings.ini"); }

    Sandbox sandbox;
    ScopedEnvironment home{"HOME", sandbox.Path("home").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", sandbox.Path("config").c_str()};
    ScopedEnvironment configDirs{"XDG_CONFIG_DIRS", sandbox.Path("xdg").c_str()};
};

struct BadSettingsCase {
    const char* what;
    std::function<void(Machine&)> make;
    // The dialog, whose prompt chooses /chosen: the directory it works with, the boxes it shows,
    // and then the user key and the settings file (nullopt: absent).
    std::string dialogDir;
    bool cannotSaveBox;
    std::optional<std::string> userKeyAfterDialog;
    std::optional<std::string> settingsFileAfterDialog;
    // The checker's --show-ut-dir: its first line, empty when it finds nothing (status 2).
    std::string checkerDir;
};

// A file's content; nullopt when there is no file there (a folder is none).
std::optional<std::string> FileContent(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    return ReadFile(path);
}

const std::string kUtf16 = std::string("u\0t\0_\0d\0i\0r\0=\0/\0s\0r\0v\0\r\0\n\0", 26);
const std::string kTooLong = "UTPath=/" + std::string(300, 'x') + "\n";

void WithoutGameKey(Machine& m) { std::filesystem::remove(m.sandbox.Path("xdg/Unreal Technology/Installed Apps/UT2004.conf")); }
void UnwritableStore(Machine& m) { m.sandbox.WriteFile("config", "a file where the user's folder should be"); }
void UnwritableCurrentDirectory(Machine&) {
    const std::filesystem::path gone = std::filesystem::current_path() / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
}

std::vector<BadSettingsCase> Cases() {
    return {
        {"settings file in UTF-16", [](Machine& m) { m.sandbox.WriteFile("work/LintaraSettings.ini", kUtf16); },
         "/opt/ut2004", false, "UTPath=/opt/ut2004\n", kUtf16, "/opt/ut2004"},
        {"settings file with lines ended by LF alone",
         [](Machine& m) { m.sandbox.WriteFile("work/LintaraSettings.ini", "ut_dir=/srv\n"); }, "/opt/ut2004", false,
         "UTPath=/opt/ut2004\n", "ut_dir=/srv\n", "/opt/ut2004"},
        {"user key value over 260 bytes", [](Machine& m) { m.sandbox.WriteFile("config/Korvel/Lintara.conf", kTooLong); },
         "/opt/ut2004", false, "UTPath=/opt/ut2004\n", std::nullopt, "/opt/ut2004"},
        {"user key that cannot be read", [](Machine& m) { m.sandbox.MakeFolder("config/Korvel/Lintara.conf"); },
         "/opt/ut2004", false, std::nullopt, "ut_dir=/opt/ut2004\r\n", "/opt/ut2004"},
        {"store that cannot be written, after the game key", UnwritableStore, "/opt/ut2004", false, std::nullopt,
         "ut_dir=/opt/ut2004\r\n", "/opt/ut2004"},
        {"store that cannot be written, after the prompt",
         [](Machine& m) {
             WithoutGameKey(m);
             UnwritableStore(m);
         },
         "/chosen", false, std::nullopt, "ut_dir=/chosen\r\n", ""},
        {"nothing can be written, after the prompt",
         [](Machine& m) {
             WithoutGameKey(m);
             UnwritableStore(m);
             UnwritableCurrentDirectory(m);
         },
         "/chosen", true, std::nullopt, std::nullopt, ""},
    };
}

TEST(BadSettingsTest, TheDialogGoesOnToTheNextSourceAndKeepsWhatItCannotReplace) {
    for (const BadSettingsCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        Machine machine;
        const std::string settingsFile = machine.SettingsFile(); // before a case moves the current directory
        c.make(machine);
        ScriptedDialog dialog;
        dialog.WillChoose("/chosen");
        std::string installDir;
        LoadInstallDirOnThisMachine(installDir, dialog);
        EXPECT_EQ(installDir, c.dialogDir);
        EXPECT_EQ(dialog.messages.size(), c.cannotSaveBox ? 1u : 0u);
        if (c.cannotSaveBox && !dialog.messages.empty()) {
            EXPECT_EQ(dialog.messages[0].caption, "Cannot Save Settings");
        }
        EXPECT_EQ(FileContent(machine.UserKeyFile()), c.userKeyAfterDialog);
        EXPECT_EQ(FileContent(settingsFile), c.settingsFileAfterDialog);
    }
}

TEST(BadSettingsTest, TheCheckerGoesOnToTheNextSourceAndNeverAsks) {
    for (const BadSettingsCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        Machine machine;
        c.make(machine);
        std::ostringstream out, err;
        const int status = cli::Run({"--show-ut-dir"}, out, err);
        if (c.checkerDir.empty()) {
            EXPECT_EQ(status, 2);
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(err.str().rfind("lintara-check: no install directory", 0), 0u) << err.str();
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(out.str().substr(0, out.str().find('\n')), c.checkerDir);
            EXPECT_EQ(err.str(), "");
        }
    }
}

} // namespace
} // namespace lintara
