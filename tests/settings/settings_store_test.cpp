// The settings store on POSIX: one file of Name=value lines per key, below the root folders.
#include "tests/settings/file_size_limit.h"
#include "tests/settings/key_files.h"
#include "tests/settings/store_fixture.h"
#include "tests/support/files.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace lintara {
namespace {

using fixtures::FolderNames;
using fixtures::ReadFile;
using testing::FileSizeLimit;
using testing::Stored;

// Adds to the store fixture the key files' places inside the temporary tree, so a test can write
// or read a key's file behind the store's back.
class SettingsStoreTest : public testing::StoreFixture {
protected:
    std::string UserFile() const { return tree / UserKeyFile(); }
    // Relative to the tree: the fixture puts the user root at tree/user, so the user key's file
    // lies below that folder.
    static std::string UserKeyFile() { return std::string("user/") + testing::kUserKeyFile; }
    // Takes the machine root's folder name, machine1 or machine2, so a test can put the game key
    // into either of the two machine roots.
    static std::string GameKeyFile(const char* root) { return std::string(root) + "/" + testing::kGameKeyFile; }
};

TEST_F(SettingsStoreTest, KeysAreFilesNamedAfterTheirPathBelowSoftware) {
    ASSERT_TRUE(SetUser(kUserValueName, "/games/ut2004"));
    // A value set through the store lands as one Name=value line in Korvel/Lintara.conf below the
    // user root, and KeyLocation names that same file.
    const std::string userFile = tree / "user/Korvel/Lintara.conf";
    EXPECT_EQ(ReadFile(userFile), "UTPath=/games/ut2004\n");
    EXPECT_EQ(store.KeyLocation(Root::User, kUserKeyPath), userFile);

    const std::string gameFile =
        tree.AddFile("machine2/Unreal Technology/Installed Apps/UT2004.conf", "Folder=/opt/ut\n");
    // Only machine2 holds the game key here, so KeyLocation names its file there rather than a
    // path in machine1.
    EXPECT_EQ(store.KeyLocation(Root::Machine, kGameKeyPath), gameFile);
    EXPECT_EQ(Query(Root::Machine, kGameKeyPath, kGameValueName), Stored("/opt/ut"));
}

TEST_F(SettingsStoreTest, ValuesAreWrittenAsAPersonWouldWriteThem) {
    // Plain values are written bare, backslashes and inner quotes included; a leading blank, a
    // line break or a leading quote makes the writer quote the value and escape backslash, newline
    // and quote, so a, newline, b, backslash, c becomes "a\nb\\c".
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"/home/me/UT2004", "UTPath=/home/me/UT2004\n"},
        {"C:\\new\\temp", "UTPath=C:\\new\\temp\n"},
        {"say \"hi\"", "UTPath=say \"hi\"\n"},
        {"", "UTPath=\n"},
        {" lead", "UTPath=\" lead\"\n"},
        {"a\nb\\c", "UTPath=\"a\\nb\\\\c\"\n"},
        {"\"q", "UTPath=\"\\\"q\"\n"},
    };
    for (const auto& c : cases) {
        // Each case starts with no key file, so the file read back holds exactly the one line that
        // case wrote.
        std::remove(UserFile().c_str());
        ASSERT_TRUE(SetUser(kUserValueName, c.value));
        EXPECT_EQ(ReadFile(UserFile()), c.line) << c.value;
    }
}

TEST_F(SettingsStoreTest, AHandEditedFileReadsAsThePersonMeantIt) {
    // Names match regardless of case and of blanks around name and value; quotes keep inner
    // blanks; CR before LF is dropped; an unclosed quote stays part of the text; the last matching
    // line wins; section headers, lines starting # or ; and lines without = or with a longer name
    // give nothing.
    const struct {
        const char* text;
        std::optional<std::string> value;
    } cases[] = {
        {"UTPath=/home/me/UT2004\n", "/home/me/UT2004"},
        {"UTPath=/home/me/UT2004", "/home/me/UT2004"},
        {"UTPath=/home/me/UT2004\r\n", "/home/me/UT2004"},
        {"  utpath = /home/me/UT2004 \t\n", "/home/me/UT2004"},
        {"UTPath=\"/home/me/My Games/UT2004 \"\n", "/home/me/My Games/UT2004 "},
        {"UTPath=C:\\Games\\UT2004\n", "C:\\Games\\UT2004"},
        {"UTPath=\"C:\\Games\\UT2004\"\n", "C:\\Games\\UT2004"}, // a backslash that starts no escape stays
        {"UTPath=\"unterminated\n", "\"unterminated"},
        {"UTPath=a=b\n", "a=b"},
        {"UTPath=\n", ""},
        {"UTPath=/first\nUTPath=/second\n", "/second"},
        {"[Korvel]\nUTPath=/x\n", "/x"},
        {"# UTPath=/old\n", std::nullopt},
        {"; UTPath=/old\n", std::nullopt},
        {"UTPathX=/x\nUTPath\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        tree.AddFile(UserKeyFile(), c.text);
        const auto value = QueryUser(kUserValueName);
        // A nullopt case expects the value to be absent even though the key file exists, so it is
        // compared without Stored's terminator.
        if (c.value)
            EXPECT_EQ(value, Stored(*c.value)) << c.text;
        else
            EXPECT_EQ(value, std::nullopt) << c.text;
    }
}

TEST_F(SettingsStoreTest, ARewriteKeepsTheLinesItDoesNotUnderstand) {
    // Only the last line naming UTPath, in any case, is replaced; it becomes UTPath=/new but keeps
    // its CRLF ending, and every other line, the earlier UTPath line and the final unterminated
    // line included, is kept byte for byte.
    tree.AddFile(UserKeyFile(),
                 "# Lintara, edited by hand\r\n"
                 "\n"
                 "[Korvel]\n"
                 "UTPath=/old\n"
                 "Theme = dark\n"
                 "no equals here\n"
                 "utpath=/older but later\r\n"
                 "; UTPath=/commented\n"
                 "Last=line without newline");
    ASSERT_TRUE(SetUser(kUserValueName, "/new"));
    const std::string expected = "# Lintara, edited by hand\r\n"
                                 "\n"
                                 "[Korvel]\n"
                                 "UTPath=/old\n"
                                 "Theme = dark\n"
                                 "no equals here\n"
                                 "UTPath=/new\r\n"
                                 "; UTPath=/commented\n"
                                 "Last=line without newline";
    EXPECT_EQ(ReadFile(UserFile()), expected);
    ASSERT_TRUE(SetUser("Added", "1"));
    // A new name is appended; since the file ended without a line break, one is added before
    // Added=1.
    EXPECT_EQ(ReadFile(UserFile()), expected + "\nAdded=1\n");
    // The earlier UTPath=/old line is still in the file, but reading takes the last match, /new.
    EXPECT_EQ(QueryUser(kUserValueName), Stored("/new"));
    EXPECT_EQ(QueryUser("Theme"), Stored("dark"));
}

TEST_F(SettingsStoreTest, AWriteThatCannotFinishKeepsThePreviousFile) {
    const std::string before = "# mine\nUTPath=/old\n";
    tree.AddFile(UserKeyFile(), before);
    {
        // The new content is longer than the disk allows: the temporary file cannot be filled.
        FileSizeLimit fullDisk(before.size());
        // While fullDisk is in scope, files cannot grow past the old file's size, so the longer
        // content cannot be written and the set fails.
        EXPECT_FALSE(SetUser(kUserValueName, "/a/much/longer/new/value"));
    }
    EXPECT_EQ(ReadFile(UserFile()), before);
    // The key's folder holds only the key file afterwards: no temporary file is left behind by the
    // failed write.
    EXPECT_EQ(FolderNames(std::filesystem::path(UserFile()).parent_path()), std::vector<std::string>{"Lintara.conf"});
    EXPECT_EQ(QueryUser(kUserValueName), Stored("/old"));
}

TEST_F(SettingsStoreTest, AUserRootThatCannotHoldFoldersRefusesToCreateTheKey) {
    // Even root cannot create a folder below a regular file.
    tree.AddFile("user", "a file, not a folder");
    // With user a regular file, neither creating nor opening the key succeeds, and the file itself
    // is left as it was.
    EXPECT_FALSE(store.CreateUserKey(kUserKeyPath));
    EXPECT_FALSE(store.OpenKey(Root::User, kUserKeyPath));
    EXPECT_EQ(ReadFile(tree / "user"), "a file, not a folder");
}

TEST_F(SettingsStoreTest, AKeyFileThatIsAFolderIsNeitherReadNorReplaced) {
    tree.AddFolder(UserKeyFile());
    // A folder in the key file's place makes both the read and the write fail; the folder stays
    // empty, so nothing was put inside it.
    EXPECT_FALSE(store.OpenKey(Root::User, kUserKeyPath));
    EXPECT_FALSE(SetUser(kUserValueName, "/x"));
    EXPECT_TRUE(FolderNames(UserFile()).empty());
}

TEST_F(SettingsStoreTest, ZeroBytesAndUnwritableNamesAreRefused) {
    tree.AddFile(UserKeyFile(), "UTPath=/old\n");
    // A zero byte in the value, an = in the name, a name starting with # and an empty name cannot
    // be written as a line that reads back the same, so each set fails and the file keeps its
    // bytes.
    EXPECT_FALSE(SetUser(kUserValueName, std::string("/a\0b", 4)));
    EXPECT_FALSE(SetUser("Bad=Name", "x"));
    EXPECT_FALSE(SetUser("# comment", "x"));
    EXPECT_FALSE(SetUser("", "x"));
    EXPECT_EQ(ReadFile(UserFile()), "UTPath=/old\n");
}

TEST_F(SettingsStoreTest, TheMachineKeyComesFromTheFirstFolderThatHoldsIt) {
    tree.AddFile(GameKeyFile("machine2"), "Folder=/from/second\n");
    // machine1 is searched before machine2: once machine1 holds the key file, only that file is
    // read, even though it lacks Folder.
    EXPECT_EQ(Query(Root::Machine, kGameKeyPath, kGameValueName), Stored("/from/second"));
    tree.AddFile(GameKeyFile("machine1"), "Other=1\n");
    EXPECT_EQ(Query(Root::Machine, kGameKeyPath, kGameValueName), std::nullopt);
    // A key in the first folder that cannot be read does not hand over to the next folder.
    std::filesystem::remove(tree / GameKeyFile("machine1"));
    // A folder in machine1's key place makes the open fail instead of falling through to
    // machine2's file.
    tree.AddFolder(GameKeyFile("machine1"));
    EXPECT_FALSE(store.OpenKey(Root::Machine, kGameKeyPath));
}

TEST_F(SettingsStoreTest, KeyPathsThatLeadOutOfTheRootNameNoKey) {
    // Key path parts are separated by backslashes; an empty path, a .. part, an empty part from a
    // doubled backslash, a slash inside a part and a lone dot are each refused for reading and for
    // creating.
    for (const char* path : {"", "SOFTWARE\\..\\..\\escape", "SOFTWARE\\Korvel\\\\Lintara", "SOFTWARE\\a/b", "."}) {
        EXPECT_FALSE(store.OpenKey(Root::User, path)) << path;
        EXPECT_FALSE(store.CreateUserKey(path)) << path;
    }
    // None of the refused creates left a folder or file in the tree.
    EXPECT_TRUE(FolderNames(tree.Root()).empty());
}

} // namespace
} // namespace lintara
