// A disk that fills up while the install directory is saved: the save fails, and what the store
// and the settings file held before is still there, byte for byte, with nothing left beside it.
#include "tests/settings/full_disk.h"
#include "tests/settings/install_dir_fixture.h"

#include <string>
#include <vector>

namespace lintara {
namespace {

using fixtures::FolderNames;
using fixtures::ReadFile;
using testing::FullDisk;
using Message = testing::ScriptedDialog::Message;

const Message kCannotSave{kCannotSaveText, kCannotSaveCaption};
const FullDisk::Failing kBothWays[] = {FullDisk::Failing::WritesAndSyncs, FullDisk::Failing::SyncsOnly};

const char* Describe(FullDisk::Failing failing) {
    return failing == FullDisk::Failing::WritesAndSyncs ? "writes fail" : "only the flush to disk fails";
}

using DiskFullTest = testing::InstallDirFixture;

TEST_F(DiskFullTest, AFailedUserKeyWriteKeepsTheKeyFileAsItWas) {
    const std::string before = "# mine\nTheme=dark\nUTPath=/old\n";
    for (const FullDisk::Failing failing : kBothWays) {
        SCOPED_TRACE(Describe(failing));
        GiveUserKey(before);
        installDir = "/new";
        {
            FullDisk full(failing);
            EXPECT_FALSE(Settings().WriteUserKey());
            EXPECT_GT(full.Refused(), 0);
        }
        EXPECT_EQ(ReadFile(UserKeyFile()), before);
        EXPECT_EQ(FolderNames(UserKeyFolder()), std::vector<std::string>{"Lintara.conf"});
        EXPECT_TRUE(Settings().ReadUserKey());
        EXPECT_EQ(installDir, "/old");
    }
}

TEST_F(DiskFullTest, AFailedSettingsFileWriteKeepsTheFileAsItWas) {
    const std::string before = "ut_dir=/old\r\nother=kept\r\n";
    for (const FullDisk::Failing failing : kBothWays) {
        SCOPED_TRACE(Describe(failing));
        GiveSettingsFile(before);
        installDir = "/new";
        {
            FullDisk full(failing);
            EXPECT_FALSE(Settings().WriteSettingsFile());
        }
        EXPECT_EQ(ReadFile(SettingsFile()), before);
        EXPECT_EQ(FolderNames(tree / "work"), std::vector<std::string>{kSettingsFileName});
        EXPECT_TRUE(Settings().ReadSettingsFile());
        EXPECT_EQ(installDir, "/old");
    }
}

// After the game key, a save that fails is not reported: the directory serves this run, the
// files stay as they were, and the next run finds the game key again.
TEST_F(DiskFullTest, ADirectoryFromTheGameKeyServesTheRunAndNothingIsLost) {
    const std::string userKey = "Theme=dark\nUTPath=/" + std::string(300, 'x') + "\n"; // too long: absent
    GiveUserKey(userKey);
    GiveGameKey("Folder=/from/game/key\n");
    InstallDirSource source{};
    {
        FullDisk full;
        EXPECT_TRUE(Load(&source));
    }
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(installDir, "/from/game/key");
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(ReadFile(UserKeyFile()), userKey);
    EXPECT_EQ(FolderNames(UserKeyFolder()), std::vector<std::string>{"Lintara.conf"});
    EXPECT_TRUE(FolderNames(tree / "work").empty());

    installDir.clear();
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
}

// After the prompt, the user is told, the directory serves this run, and what the settings file
// held stays for the next run, which asks again.
TEST_F(DiskFullTest, AFolderChosenInThePromptIsReportedAndNothingIsLost) {
    const std::string userKey = "# no UTPath yet\nTheme=dark\n";
    const std::string settingsFile = "[Settings]\r\nut_dir=/unread\r\n"; // the section line stops the reading
    GiveUserKey(userKey);
    GiveSettingsFile(settingsFile);
    dialog.WillChoose("/chosen");
    InstallDirSource source{};
    {
        FullDisk full;
        EXPECT_TRUE(Load(&source));
    }
    EXPECT_EQ(source, InstallDirSource::Prompt);
    EXPECT_EQ(installDir, "/chosen");
    EXPECT_EQ(dialog.messages, std::vector<Message>{kCannotSave});
    EXPECT_EQ(ReadFile(UserKeyFile()), userKey);
    EXPECT_EQ(ReadFile(SettingsFile()), settingsFile);
    EXPECT_EQ(FolderNames(UserKeyFolder()), std::vector<std::string>{"Lintara.conf"});
    EXPECT_EQ(FolderNames(tree / "work"), std::vector<std::string>{kSettingsFileName});

    installDir.clear();
    EXPECT_FALSE(Load(&source));
    EXPECT_EQ(dialog.prompts.size(), 2u);
}

} // namespace
} // namespace lintara
