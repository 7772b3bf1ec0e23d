// The install directory as the dialog and the checker load it: this machine's store, settings
// file and default places, placed by the environment.
#include "cli/common/install_dir.h"
#include "cli/check/check_run.h"
#include "settings/load_install_dir.h"

#include "tests/settings/key_files.h"
#include "tests/settings/library_folders_text.h"
#include "tests/settings/scripted_dialog.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>

namespace lintara {
namespace {

using fixtures::ReadFile;
using fixtures::RunInProcess;
using fixtures::RunResult;
using fixtures::ScopedEnvironment;
using fixtures::TempTree;
using testing::ScriptedDialog;

// The user key, the game key and the settings file, relative to the tree, where ThisMachineTest's
// environment and current directory place them.
const std::string kUserKeyRelative = std::string("config/") + testing::kUserKeyFile;
const std::string kGameKeyRelative = std::string("xdg/") + testing::kGameKeyFile;
const std::string kSettingsFileRelative = std::string("work/") + kSettingsFileName;

// The checker's resolution, with folders listed afresh as each run of the checker lists them.
std::optional<std::string> ResolveInstallDir(const std::optional<std::string>& utDir, std::string* whyNot) {
    ListingStore listings;
    cli::NoInstallDir why;
    std::optional<std::string> dir = cli::ResolveInstallDir(utDir, listings, &why);
    *whyNot = why.line;
    return dir;
}

class ThisMachineTest : public ::testing::Test {
protected:
    static RunResult ShowUtDir() { return RunInProcess(cli::Run, {"--show-ut-dir"}); }

    std::string UserKeyFile() const { return tree / kUserKeyRelative; }
    std::string GameKeyFile() const { return tree / kGameKeyRelative; }
    std::string SettingsFile() const { return tree / kSettingsFileRelative; }

    TempTree tree;
    fixtures::ScopedCurrentDirectory inWork{tree.AddFolder("work")};
    ScopedEnvironment home{"HOME", tree / "home"};
    ScopedEnvironment config{"XDG_CONFIG_HOME", tree / "config"};
    ScopedEnvironment configDirs{"XDG_CONFIG_DIRS", (tree / "elsewhere").string() + ":" + (tree / "xdg").string()};
    ScopedEnvironment data{"XDG_DATA_HOME", nullptr};
};

TEST_F(ThisMachineTest, TheDialogsEntryWalksTheSourcesInTurn) {
    ScriptedDialog dialog;
    std::string installDir;
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::None);
    EXPECT_EQ(dialog.prompts, std::vector<std::string>{"Please select your UT2004 install directory"});

    tree.AddFolder("home/.local/share/OldUnreal/UT2004/System");
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::DefaultLocation);
    EXPECT_EQ(installDir, (tree / "home/.local/share/OldUnreal/UT2004").string());
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=" + installDir + "\n");
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::UserKey);

    std::filesystem::remove(UserKeyFile());
    tree.AddFile(kGameKeyRelative, "Folder=/opt/ut2004\n");
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::GameKey);
    EXPECT_EQ(installDir, "/opt/ut2004");

    std::filesystem::remove(UserKeyFile());
    tree.AddFile(kSettingsFileRelative, "ut_dir=/srv/ut2004\r\n");
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::SettingsFile);
    EXPECT_EQ(installDir, "/srv/ut2004");
    EXPECT_FALSE(std::filesystem::exists(UserKeyFile()));

    dialog.WillChoose("/chosen");
    std::filesystem::remove(SettingsFile());
    std::filesystem::remove(GameKeyFile());
    std::filesystem::remove_all(tree / "home/.local/share/OldUnreal/UT2004");
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::Prompt);
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=/chosen\n");
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(ThisMachineTest, ShowUtDirNamesTheSourceThatGaveTheDirectoryAndNeverSaves) {
    RunResult shown = ShowUtDir();
    EXPECT_EQ(shown.status, 2);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err.rfind("lintara-check: no install directory: give the game's folder with --ut-dir DIR\n", 0), 0u);
    EXPECT_NE(shown.err.find("  UTPath=DIR\nin " + UserKeyFile() + ","), std::string::npos) << shown.err;
    // Files are named as files: no registry words on this platform.
    EXPECT_NE(shown.err.find("the user's setting file (UTPath in " + UserKeyFile() + ")"), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.find(" key"), std::string::npos) << shown.err;

    tree.AddFolder("opt/ut2004/System");
    const std::string gameDir = tree / "opt/ut2004";
    tree.AddFile(kGameKeyRelative, "Folder=" + gameDir + "\n");
    for (int run = 0; run < 2; ++run) {
        shown = ShowUtDir();
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.out, gameDir + "\nfrom the game's entry (Folder in " + GameKeyFile() + ")\n");
        EXPECT_EQ(shown.err, "");
        EXPECT_FALSE(std::filesystem::exists(UserKeyFile()));
        EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    }

    // A check saves it as the dialog saves it; then the user key gives it.
    std::string whyNot;
    EXPECT_EQ(ResolveInstallDir(std::nullopt, &whyNot), gameDir);
    shown = ShowUtDir();
    EXPECT_EQ(shown.out, gameDir + "\nfrom the user's setting file (UTPath in " + UserKeyFile() + ")\n");

    std::filesystem::remove(UserKeyFile());
    tree.AddFile(kSettingsFileRelative, "ut_dir=" + gameDir + "\r\n");
    shown = ShowUtDir();
    EXPECT_EQ(shown.out, gameDir + "\nfrom the settings file (" + SettingsFile() + ")\n");

    std::filesystem::remove(SettingsFile());
    std::filesystem::remove(GameKeyFile());
    tree.AddFile("home/.local/share/OldUnreal/UT2004/System/Core.u", "");
    shown = ShowUtDir();
    EXPECT_EQ(shown.out, (tree / "home/.local/share/OldUnreal/UT2004").string() + "\nfrom the default location\n");
    EXPECT_FALSE(std::filesystem::exists(UserKeyFile()));
}

// The default places as the environment gives them: the checker's hint names each, and the
// first that holds a System folder gives the directory.
TEST_F(ThisMachineTest, TheDefaultPlacesFollowTheEnvironment) {
    if (std::filesystem::exists("/usr/local/games/ut2004/System")) GTEST_SKIP() << "this machine has /usr/local/games/ut2004";
    const std::string home = tree / "home";
    const std::string game = "steamapps/common/Unreal Tournament 2004";
    const auto hint = [&] {
        const std::string err = ShowUtDir().err;
        const std::size_t begin = err.find("the default location (");
        const std::size_t end = err.find(").\n", begin);
        return begin == std::string::npos || end == std::string::npos ? err : err.substr(begin, end + 2 - begin);
    };
    EXPECT_EQ(hint(), "the default location (the first of these that holds a System folder: " + home +
                          "/.local/share/OldUnreal/UT2004, then " + home + "/.local/share/Steam/" + game + ", then " +
                          home + "/.steam/steam/" + game + ", then /usr/local/games/ut2004).");

    // Steam as it lays itself out: ~/.steam/steam a link to its folder, whose file lists a library.
    const std::string library = tree.AddFolder("disk/SteamLibrary");
    tree.AddFile("home/.local/share/Steam/steamapps/libraryfolders.vdf",
                 testing::LibraryFoldersFile({home + "/.local/share/Steam", library}));
    tree.AddFolder("home/.steam");
    std::filesystem::create_directory_symlink(home + "/.local/share/Steam", home + "/.steam/steam");
    EXPECT_EQ(hint(), "the default location (the first of these that holds a System folder: " + home +
                          "/.local/share/OldUnreal/UT2004, then " + home + "/.local/share/Steam/" + game + ", then " +
                          library + "/" + game + ", then /usr/local/games/ut2004).");

    tree.AddFolder("disk/SteamLibrary/" + game + "/System");
    RunResult shown = ShowUtDir();
    EXPECT_EQ(shown.out, library + "/" + game + "\nfrom the default location\n");
    EXPECT_EQ(shown.status, 0);

    // XDG_DATA_HOME moves the community installer's folder, which comes first.
    const ScopedEnvironment data{"XDG_DATA_HOME", (tree / "data/").string()};
    tree.AddFolder("home/.local/share/OldUnreal/UT2004/System");
    tree.AddFolder("data/OldUnreal/UT2004/System");
    shown = ShowUtDir();
    EXPECT_EQ(shown.out, (tree / "data/OldUnreal/UT2004").string() + "\nfrom the default location\n");
    EXPECT_FALSE(std::filesystem::exists(UserKeyFile()));

    ScriptedDialog dialog;
    std::string installDir;
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::DefaultLocation);
    EXPECT_EQ(installDir, (tree / "data/OldUnreal/UT2004").string());
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=" + installDir + "\n");
}

// An install directory that cannot be checked against is a usage error, given or found, and one
// found that way is not saved; --show-ut-dir says the same.
TEST_F(ThisMachineTest, AnInstallDirectoryThatCannotBeUsedIsNamedWithItsSource) {
    tree.AddFolder("empty");
    tree.AddFile("file", "not a folder");
    struct Case {
        std::string dir;
        std::string problem;
    };
    const Case cases[] = {
        {"", "is an empty path"},
        {tree / "absent", "does not exist"},
        {tree / "file", "is not a folder"},
        {tree / "empty", "is an empty folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const std::string named = c.dir.empty() ? "the install directory " : "the install directory " + c.dir + " ";
        std::string whyNot;
        EXPECT_EQ(ResolveInstallDir(c.dir, &whyNot), std::nullopt);
        EXPECT_EQ(whyNot, named + "from --ut-dir " + c.problem);

        tree.AddFile(kGameKeyRelative, "Folder=" + c.dir + "\n");
        const std::string line = "lintara-check: " + named + "from the game's entry (Folder in " + GameKeyFile() + ") " + c.problem + "\n";
        const RunResult shown = ShowUtDir();
        EXPECT_EQ(shown.status, 2);
        EXPECT_EQ(shown.out, "");
        EXPECT_EQ(shown.err, line);
        const RunResult checked = RunInProcess(cli::Run, {"Map.ut2"});
        EXPECT_EQ(checked.status, 2);
        EXPECT_EQ(checked.out, "");
        EXPECT_EQ(checked.err, line);
        EXPECT_FALSE(std::filesystem::exists(UserKeyFile()));
    }
}

TEST_F(ThisMachineTest, TheCheckerUsesWhatTheSourcesGiveAndNeverAsks) {
    std::string whyNot;
    EXPECT_EQ(ResolveInstallDir(std::nullopt, &whyNot), std::nullopt);
    EXPECT_EQ(whyNot, "no install directory: give the game's folder with --ut-dir DIR");
    // Where the dialog would be left with an interrupted settings file's value, the checker has none.
    tree.AddFile(kSettingsFileRelative, "ut_dir=/srv/ut2004\r\n\r\n");
    EXPECT_EQ(ResolveInstallDir(std::nullopt, &whyNot), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(tree / "config"));

    tree.AddFolder("from/user/key/System");
    tree.AddFile(kUserKeyRelative, "UTPath=" + (tree / "from/user/key").string() + "\n");
    EXPECT_EQ(ResolveInstallDir(std::nullopt, &whyNot), (tree / "from/user/key").string());
    tree.AddFolder("given/Maps");
    EXPECT_EQ(ResolveInstallDir((tree / "given").string(), &whyNot), (tree / "given").string());
}

// Bad settings, as the dialog and the checker each meet them: a settings file they cannot take, a
// stored value too long to read, a store that cannot be read or written. Each gives way to the
// next source; what was stored before is kept unless a save replaces it. The game key names
// /opt/ut2004 unless a case removes it.
// Run from inside the game's folder (its System folder, as players often do) with a user store
// that cannot be written, neither program writes the settings file there: the game's folder is
// never written. The dialog says that it could not save a folder it asked for.
TEST_F(ThisMachineTest, TheGamesFolderIsNeverWritten) {
    const std::string game = tree.AddFolder("game/UT2004");
    tree.AddFolder("game/UT2004/System");
    tree.AddFile("config", "a file where the user's folder should be");
    std::filesystem::current_path(tree / "game/UT2004/System");
    const std::string settingsFile = tree / (std::string("game/UT2004/System/") + kSettingsFileName);

    ScriptedDialog dialog;
    dialog.WillChoose(game);
    std::string installDir;
    EXPECT_EQ(LoadInstallDirOnThisMachine(installDir, dialog), InstallDirSource::Prompt);
    EXPECT_EQ(installDir, game);
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].caption, "Cannot Save Settings");
    EXPECT_FALSE(std::filesystem::exists(settingsFile));

    tree.AddFile(kGameKeyRelative, "Folder=" + game + "\n");
    EXPECT_EQ(RunInProcess(cli::Run, {"--format", "tsv", tree.AddFile("Empty.u", "")}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
    // Outside the game's folder the settings file takes the directory, as before.
    std::filesystem::current_path(tree / "work");
    EXPECT_EQ(RunInProcess(cli::Run, {"--format", "tsv", tree / "Empty.u"}).status, 2);
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=" + game + "\r\n");
}

// A home folder that does not exist is not made to hold the user's settings.
TEST_F(ThisMachineTest, AHomeFolderThatDoesNotExistIsNotMade) {
    const std::string home = tree / "nobody";
    const ScopedEnvironment noHome{"HOME", home};
    const ScopedEnvironment noConfig{"XDG_CONFIG_HOME", nullptr};
    ScriptedDialog dialog;
    EXPECT_TRUE(SaveInstallDirOnThisMachine("/opt/ut2004", dialog)); // in the settings file
    EXPECT_FALSE(std::filesystem::exists(home));
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=/opt/ut2004\r\n");
}

struct BadSettingsCase {
    friend void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::function<void(const TempTree&)> make;
    // The dialog, whose prompt chooses /chosen: the directory it works with, the boxes it shows,
    // and then the user key and the settings file (nullopt: absent).
    std::string dialogDir;
    bool cannotSaveBox;
    std::optional<std::string> userKeyAfterDialog;
    std::optional<std::string> settingsFileAfterDialog;
    // The checker's --show-ut-dir: its first line, empty when it finds nothing (status 2).
    std::string checkerDir;
};

class BadSettingsTest : public ThisMachineTest, public ::testing::WithParamInterface<BadSettingsCase> {
protected:
    BadSettingsTest() {
        tree.AddFile(kGameKeyRelative, "Folder=/opt/ut2004\n");
        GetParam().make(tree);
    }
};

// A file's content; nullopt when there is no file there (a folder is none).
std::optional<std::string> FileContent(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    return ReadFile(path);
}

const std::string kUtf16 = std::string("u\0t\0_\0d\0i\0r\0=\0/\0s\0r\0v\0\r\0\n\0", 26);
const std::string kTooLong = "UTPath=/" + std::string(300, 'x') + "\n";

void WithoutGameKey(const TempTree& tree) { std::filesystem::remove(tree / kGameKeyRelative); }
void UnwritableStore(const TempTree& tree) { tree.AddFile("config", "a file where the user's folder should be"); }
void UnwritableCurrentDirectory(const TempTree& tree) {
    tree.AddFolder("work/gone");
    std::filesystem::current_path(tree / "work/gone");
    std::filesystem::remove(tree / "work/gone");
}

TEST_P(BadSettingsTest, TheDialogGoesOnToTheNextSourceAndKeepsWhatItCannotReplace) {
    const BadSettingsCase& c = GetParam();
    ScriptedDialog dialog;
    dialog.WillChoose("/chosen");
    std::string installDir;
    LoadInstallDirOnThisMachine(installDir, dialog);
    EXPECT_EQ(installDir, c.dialogDir);
    EXPECT_EQ(dialog.messages.size(), c.cannotSaveBox ? 1u : 0u);
    if (c.cannotSaveBox && !dialog.messages.empty()) {
        EXPECT_EQ(dialog.messages[0].caption, "Cannot Save Settings");
    }
    EXPECT_EQ(FileContent(UserKeyFile()), c.userKeyAfterDialog);
    EXPECT_EQ(FileContent(SettingsFile()), c.settingsFileAfterDialog);
}

TEST_P(BadSettingsTest, TheCheckerGoesOnToTheNextSourceAndNeverAsks) {
    const BadSettingsCase& c = GetParam();
    if (!c.checkerDir.empty() && std::filesystem::exists(c.checkerDir)) GTEST_SKIP() << "this machine has " << c.checkerDir;
    const RunResult shown = ShowUtDir();
    EXPECT_EQ(shown.status, 2);
    EXPECT_EQ(shown.out, "");
    if (c.checkerDir.empty()) {
        EXPECT_EQ(shown.err.rfind("lintara-check: no install directory", 0), 0u) << shown.err;
    } else {
        // The game key's directory is not on this machine: the line names it and its source.
        EXPECT_EQ(shown.err, "lintara-check: the install directory " + c.checkerDir + " from the game's entry (Folder in " +
                                 GameKeyFile() + ") does not exist\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingsTest,
    ::testing::Values(
        BadSettingsCase{"settings file in UTF-16",
                        [](const TempTree& tree) { tree.AddFile(kSettingsFileRelative, kUtf16); },
                        "/opt/ut2004", false, "UTPath=/opt/ut2004\n", kUtf16, "/opt/ut2004"},
        BadSettingsCase{"settings file with lines ended by LF alone",
                        [](const TempTree& tree) { tree.AddFile(kSettingsFileRelative, "ut_dir=/srv\n"); },
                        "/opt/ut2004", false, "UTPath=/opt/ut2004\n", "ut_dir=/srv\n", "/opt/ut2004"},
        BadSettingsCase{"user key value over 260 bytes",
                        [](const TempTree& tree) { tree.AddFile(kUserKeyRelative, kTooLong); }, "/opt/ut2004",
                        false, "UTPath=/opt/ut2004\n", std::nullopt, "/opt/ut2004"},
        BadSettingsCase{"user key that cannot be read",
                        [](const TempTree& tree) { tree.AddFolder(kUserKeyRelative); }, "/opt/ut2004", false,
                        std::nullopt, "ut_dir=/opt/ut2004\r\n", "/opt/ut2004"},
        BadSettingsCase{"store that cannot be written, after the game key", UnwritableStore, "/opt/ut2004", false,
                        std::nullopt, "ut_dir=/opt/ut2004\r\n", "/opt/ut2004"},
        BadSettingsCase{"store that cannot be written, after the prompt",
                        [](const TempTree& tree) {
                            WithoutGameKey(tree);
                            UnwritableStore(tree);
                        },
                        "/chosen", false, std::nullopt, "ut_dir=/chosen\r\n", ""},
        BadSettingsCase{"nothing can be written, after the prompt",
                        [](const TempTree& tree) {
                            WithoutGameKey(tree);
                            UnwritableStore(tree);
                            UnwritableCurrentDirectory(tree);
                        },
                        "/chosen", true, std::nullopt, std::nullopt, ""}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace
} // namespace lintara
