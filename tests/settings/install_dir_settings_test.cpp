/*
 * These tests check the order in which Load looks for the game's install directory (user key,
 * settings file, game key, default places, then a folder prompt), what it reports through its
 * source argument, and where it saves what it found. Each test lays out its sources with the
 * fixture's Give helpers, scripts the dialog's answer, calls Load or a single Settings() read or
 * write, and then compares the fixture's installDir, the files' exact bytes, and the prompts and
 * messages the dialog recorded. Because Load saves its result, a second Load in the same test
 * shows where a later run would find the directory.
 */
#include "tests/settings/file_size_limit.h"
#include "tests/settings/install_dir_fixture.h"

#include <string>
#include <vector>

namespace lintara {
namespace {

using fixtures::FolderNames;
using fixtures::ReadFile;
using testing::ScriptedDialog;
using Message = ScriptedDialog::Message;

// The exact text and caption of the message expected when the folder prompt cannot be shown; it is
// compared by equality with dialog.messages.
const Message kCriticalError{"SHGetMalloc() failed when trying to prompt user for UT2004 Install Directory!",
                             "Critical Error"};
// The message expected only when a folder the user chose can be stored neither in the user key nor
// in the settings file.
const Message kCannotSave{"Stashmind was unable to save your settings to the registry or to a file - you will need "
                          "to find this directory again the next time you run Stashmind!",
                          "Cannot Save Settings"};
// What dialog.prompts holds after exactly one folder prompt with the expected wording.
const std::vector<std::string> kOnePrompt{"Please select your UT2004 install directory"};

// Adds one helper that fills every source at once, so a test can remove sources and show which one
// comes next.
class InstallDirSettingsTest : public testing::InstallDirFixture {
protected:
    // Every source gives a different directory.
    void GiveEverySource() {
        // The user key uses LF line ends, while the settings file below uses CR LF, the only line
        // end that file accepts.
        GiveUserKey("UTPath=/deleted/since\n");
        GiveSettingsFile("ut_dir=/from/settings/file\r\n");
        GiveGameKey("Folder=/from/game/key\n");
        // Both default places are real folders here, so the default step would succeed if Load
        // reached it.
        GiveGame("share/OldUnreal/UT2004");
        GiveGame("games/ut2004");
        // The scripted answer is queued but never used when an earlier source wins; the empty
        // prompt lists in the tests show this.
        dialog.WillChoose("/from/prompt");
    }
};

// The first source wins: both files are compared byte for byte afterwards, showing that a value
// read from the user key is not written anywhere.
TEST_F(InstallDirSettingsTest, TheUserKeyComesFirstAndNothingIsSaved) {
    GiveEverySource();
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::UserKey);
    // Taken as it is: nothing tests that the folder still exists.
    EXPECT_EQ(installDir, "/deleted/since");
    EXPECT_TRUE(dialog.prompts.empty());
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=/deleted/since\n");
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=/from/settings/file\r\n");
}

// Replacing the user key with text that has no UTPath line makes the lookup fall through to the
// settings file.
TEST_F(InstallDirSettingsTest, TheSettingsFileComesSecondAndIsNotCopiedIntoTheUserKey) {
    GiveEverySource();
    GiveUserKey("# no UTPath here\nOther=1\n");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::SettingsFile);
    EXPECT_EQ(installDir, "/from/settings/file");
    // The value found in the settings file is not saved, so the user key keeps its other lines
    // unchanged.
    EXPECT_EQ(ReadFile(UserKeyFile()), "# no UTPath here\nOther=1\n");
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=/from/settings/file\r\n");
    EXPECT_TRUE(dialog.prompts.empty());
}

TEST_F(InstallDirSettingsTest, TheGameKeyComesThirdAndIsSavedInTheUserKeyOnly) {
    GiveEverySource();
    // Removing both files leaves the game key as the first source that holds a value.
    std::filesystem::remove(UserKeyFile());
    std::filesystem::remove(SettingsFile());
    GiveGameKey("Folder=D:\\Games\\UT2004\n");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(installDir, "D:\\Games\\UT2004");
    // The game key's value is saved as a UTPath line in the user key, and no settings file is
    // created.
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=D:\\Games\\UT2004\n");
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    EXPECT_EQ(ReadFile(GameKeyFile()), "Folder=D:\\Games\\UT2004\n");
    EXPECT_TRUE(dialog.prompts.empty());

    // Every later run stops at the user key.
    GiveGameKey("Folder=/changed/since\n");
    // Clearing installDir makes the second Load prove that it reads the value back rather than
    // keeping the old one.
    installDir.clear();
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::UserKey);
    EXPECT_EQ(installDir, "D:\\Games\\UT2004");
}

// A file sits where the first default place would be, so only a folder counts there, and
// games/ut2004 is taken instead.
TEST_F(InstallDirSettingsTest, TheDefaultPlacesComeFourthInTheirOrder) {
    GiveGame("games/ut2004");
    tree.AddFile("share/OldUnreal/UT2004", "a file where the folder would be");
    dialog.WillChoose("/from/prompt");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    // The saved directory is the full path below the test tree, not the relative name of the
    // default place.
    EXPECT_EQ(installDir, (tree / "games/ut2004").string());
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=" + (tree / "games/ut2004").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    EXPECT_TRUE(dialog.prompts.empty());

    // Without the user key and with a real folder at share/OldUnreal/UT2004, that place now wins,
    // which shows it is checked before games/ut2004.
    std::filesystem::remove(UserKeyFile());
    std::filesystem::remove(tree / "share/OldUnreal/UT2004");
    GiveGame("share/OldUnreal/UT2004");
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    EXPECT_EQ(installDir, (tree / "share/OldUnreal/UT2004").string());
}

TEST_F(InstallDirSettingsTest, ThePromptComesLastAndTheChosenFolderIsSavedAsGiven) {
    // Each choice is taken as it is, including a bare drive root and "/".
    for (const std::string chosen : {"/mnt/games/UT2004", "E:\\", "/"}) {
        std::filesystem::remove(UserKeyFile());
        // A fresh dialog for each round keeps prompts from piling up, so the single-prompt checks
        // hold in every round.
        dialog = ScriptedDialog();
        dialog.WillChoose(chosen);
        installDir.clear();
        InstallDirSource source{};
        EXPECT_TRUE(Load(&source));
        EXPECT_EQ(source, InstallDirSource::Prompt);
        EXPECT_EQ(installDir, chosen);
        EXPECT_EQ(dialog.prompts, kOnePrompt);
        EXPECT_TRUE(dialog.messages.empty());
        EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=" + chosen + "\n");
        EXPECT_FALSE(std::filesystem::exists(SettingsFile()));

        // The second Load must take the value from the user key without prompting, so the prompt
        // count stays at one.
        installDir.clear();
        EXPECT_TRUE(Load(&source));
        EXPECT_EQ(source, InstallDirSource::UserKey);
        EXPECT_EQ(installDir, chosen);
        EXPECT_EQ(dialog.prompts.size(), 1u);
    }
}

// The source starts as Prompt to show that Load resets it to None when nothing is found.
TEST_F(InstallDirSettingsTest, ACancelledPromptSavesAndShowsNothing) {
    dialog.WillCancel();
    InstallDirSource source = InstallDirSource::Prompt;
    EXPECT_FALSE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::None);
    EXPECT_EQ(installDir, "");
    EXPECT_EQ(dialog.prompts, kOnePrompt);
    EXPECT_TRUE(dialog.messages.empty());
    // Nothing is written on cancel: there is no config folder below the tree and the work folder
    // stays empty.
    EXPECT_FALSE(std::filesystem::exists(tree / "config"));
    EXPECT_TRUE(FolderNames(tree / "work").empty());
}

// When the dialog cannot be shown, Load fails with exactly one critical-error message and writes
// nothing.
TEST_F(InstallDirSettingsTest, APromptThatCannotBeShownReportsACriticalError) {
    dialog.WillBeUnavailable();
    InstallDirSource source{};
    EXPECT_FALSE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::None);
    EXPECT_EQ(installDir, "");
    EXPECT_EQ(dialog.messages, std::vector<Message>{kCriticalError});
    EXPECT_FALSE(std::filesystem::exists(tree / "config"));
    EXPECT_TRUE(FolderNames(tree / "work").empty());
}

// An empty line after the value makes the settings file read fail while leaving its value in
// installDir; after the cancelled prompt, that value remains even though Load returns false.
TEST_F(InstallDirSettingsTest, AnInterruptedSettingsFileLeavesItsValueWhenEverythingElseFails) {
    GiveSettingsFile("ut_dir=D:\\UT2004\r\n\r\n");
    dialog.WillCancel();
    EXPECT_FALSE(Load());
    EXPECT_EQ(installDir, "D:\\UT2004");
    EXPECT_EQ(dialog.prompts, kOnePrompt);
    // A failed Load saves nothing, so no user key is created.
    EXPECT_FALSE(std::filesystem::exists(UserKeyFile()));
}

// "UTPath=" with nothing after it still stops the lookup, so the game key is never consulted and
// installDir is empty.
TEST_F(InstallDirSettingsTest, EmptyValuesCountAsFound) {
    GiveUserKey("UTPath=\n");
    GiveGameKey("Folder=/from/game/key\n");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::UserKey);
    EXPECT_EQ(installDir, "");
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=\n");

    std::filesystem::remove(UserKeyFile());
    GiveGameKey("Folder=\n");
    // Setting a stale value shows that reading an empty game-key value overwrites installDir with
    // the empty string.
    installDir = "stale";
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(installDir, "");
    // The empty value is saved in the user key like any other value.
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=\n");
    EXPECT_TRUE(dialog.prompts.empty());
}

TEST_F(InstallDirSettingsTest, AUserKeyValueTooLongToReadIsReplacedWhenSaving) {
    // "/" plus 259 x's makes 260 bytes, one more than a store value may hold, so the user key read
    // fails and the lookup goes on.
    GiveUserKey("# kept\nUTPath=/" + std::string(259, 'x') + "\n");
    GiveGameKey("Folder=/from/game/key\n");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(installDir, "/from/game/key");
    // When the game key's value is saved, only the UTPath line is replaced and the comment line is
    // kept.
    EXPECT_EQ(ReadFile(UserKeyFile()), "# kept\nUTPath=/from/game/key\n");
}

TEST_F(InstallDirSettingsTest, StoreValuesUpTo259BytesAreRead) {
    // "/" plus 258 x's makes 259 bytes, the longest value that reads; the second value has 260
    // bytes and is refused.
    const std::string longest = "/" + std::string(258, 'x');
    GiveGameKey("Folder=" + longest + "\n");
    EXPECT_TRUE(Settings().ReadGameKey());
    EXPECT_EQ(installDir, longest);
    GiveGameKey("Folder=" + longest + "x\n");
    installDir = "kept";
    // A refused read leaves installDir untouched ("kept").
    EXPECT_FALSE(Settings().ReadGameKey());
    EXPECT_EQ(installDir, "kept");
    // No user key was given here, so this read also fails and leaves installDir untouched.
    EXPECT_FALSE(Settings().ReadUserKey());
    EXPECT_EQ(installDir, "kept");
}

// With the user key unwritable, a value found in the game key is saved in the settings file with
// CR LF, and no message is shown.
TEST_F(InstallDirSettingsTest, WhenTheUserKeyCannotBeWrittenTheSettingsFileTakesTheDirectory) {
    BreakUserKey();
    GiveGameKey("Folder=D:\\Games\\UT2004\n");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=D:\\Games\\UT2004\r\n");
    EXPECT_TRUE(dialog.messages.empty());

    // The next run then finds the directory second, in the settings file.
    installDir.clear();
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::SettingsFile);
    EXPECT_EQ(installDir, "D:\\Games\\UT2004");
}

TEST_F(InstallDirSettingsTest, AChosenFolderSavedInTheSettingsFileShowsNoMessage) {
    BreakUserKey();
    dialog.WillChoose("/from/prompt");
    EXPECT_TRUE(Load());
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=/from/prompt\r\n");
    EXPECT_TRUE(dialog.messages.empty());
}

// With both stores unwritable, the chosen folder is still used and Load succeeds, but the
// cannot-save message is shown once.
TEST_F(InstallDirSettingsTest, AChosenFolderThatCannotBeSavedIsReportedAndAskedForAgain) {
    BreakUserKey();
    BreakCurrentDirectory();
    dialog.WillChoose("/from/prompt");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::Prompt);
    EXPECT_EQ(installDir, "/from/prompt");
    EXPECT_EQ(dialog.messages, std::vector<Message>{kCannotSave});

    // The next run asks again.
    installDir.clear();
    // Nothing was saved, so the next Load prompts again; it fails here and adds no second message.
    EXPECT_FALSE(Load(&source));
    EXPECT_EQ(dialog.prompts.size(), 2u);
    EXPECT_EQ(dialog.messages.size(), 1u);
}

// A found directory that cannot be saved is used without a message, whether it came from the game
// key or from a default place.
TEST_F(InstallDirSettingsTest, AFoundDirectoryThatCannotBeSavedIsNotReported) {
    BreakUserKey();
    BreakCurrentDirectory();
    GiveGameKey("Folder=/from/game/key\n");
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::GameKey);
    // With the game key gone, the lookup reaches the default places.
    std::filesystem::remove(GameKeyFile());
    GiveGame("games/ut2004");
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::DefaultLocation);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_TRUE(dialog.prompts.empty());
}

// The user key only takes what ReadUserKey can give back; a longer folder goes to the settings
// file, which has no length limit, instead of being lost without a word.
TEST_F(InstallDirSettingsTest, AFolderTooLongForTheUserKeyIsSavedInTheSettingsFile) {
    // 301 bytes, beyond the 259 bytes the user key can hold.
    const std::string chosen = "/" + std::string(300, 'x');
    dialog.WillChoose(chosen);
    InstallDirSource source{};
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::Prompt);
    // No user key file is created at all; the value goes straight to the settings file.
    EXPECT_FALSE(std::filesystem::exists(UserKeyFile()));
    EXPECT_EQ(ReadFile(SettingsFile()), "ut_dir=" + chosen + "\r\n");
    EXPECT_TRUE(dialog.messages.empty());

    installDir.clear();
    EXPECT_TRUE(Load(&source));
    EXPECT_EQ(source, InstallDirSource::SettingsFile);
    EXPECT_EQ(installDir, chosen);
}

// Only the UTPath line is rewritten, and the CR LF line ends of the existing lines are kept.
TEST_F(InstallDirSettingsTest, WritingTheUserKeyKeepsItsOtherLines) {
    GiveUserKey("# mine\r\nTheme=dark\r\nUTPath=/old\r\n");
    installDir = "/new";
    EXPECT_TRUE(Settings().WriteUserKey());
    EXPECT_EQ(ReadFile(UserKeyFile()), "# mine\r\nTheme=dark\r\nUTPath=/new\r\n");
    // 259 bytes is the longest value accepted; adding one more byte makes the write fail and
    // leaves the file as it was.
    installDir = std::string(259, 'y');
    EXPECT_TRUE(Settings().WriteUserKey());
    installDir += 'y';
    EXPECT_FALSE(Settings().WriteUserKey());
    EXPECT_EQ(ReadFile(UserKeyFile()), "# mine\r\nTheme=dark\r\nUTPath=" + std::string(259, 'y') + "\r\n");
}

TEST_F(InstallDirSettingsTest, AFailedUserKeyWriteKeepsTheOldValue) {
    GiveUserKey("UTPath=/old\n");
    installDir = "/a/new/and/much/longer/value";
    {
        // The size limit applies only inside this scope; "UTPath=/old\n" is exactly 12 bytes, so
        // the longer new content cannot be written.
        testing::FileSizeLimit fullDisk(12);
        EXPECT_FALSE(Settings().WriteUserKey());
    }
    EXPECT_EQ(ReadFile(UserKeyFile()), "UTPath=/old\n");
    // The folder holds only Lintara.conf, so the failed write left no other file behind.
    EXPECT_EQ(FolderNames(UserKeyFolder()), std::vector<std::string>{"Lintara.conf"});
    EXPECT_TRUE(Settings().ReadUserKey());
    EXPECT_EQ(installDir, "/old");
}

} // namespace
} // namespace lintara
