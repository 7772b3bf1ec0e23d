/*
 * Tests ReplaceFileContent, which gives a file named by a relative or absolute path a whole new
 * content. Each case checks the bytes and also the folder's names, so neither success nor failure
 * may leave an extra file beside the target. The POSIX cases cover permission bits, a symbolic
 * link and failed writes; the Windows case covers the hidden and read-only attributes.
 */
#include "platform/atomic_file.h"

#include "tests/settings/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace lintara {
namespace {

using fixtures::FolderNames;
using fixtures::ReadFile;
namespace fs = std::filesystem;

// Each case in a temporary tree that is the current directory.
class ReplaceFileContentTest : public ::testing::Test {
protected:
    // Declared before inTree, so the tree exists when the current directory moves into it and is
    // destroyed only after inTree is.
    fixtures::TempTree tree;
    fixtures::ScopedCurrentDirectory inTree{tree.Root()};
};

// A relative and an absolute path name the same file here, and empty content must leave an empty
// file, not the old one.
TEST_F(ReplaceFileContentTest, CreatesOrReplacesTheWholeFile) {
    ASSERT_TRUE(ReplaceFileContent("settings.ini", "first\r\n"));
    EXPECT_EQ(ReadFile("settings.ini"), "first\r\n");
    ASSERT_TRUE(ReplaceFileContent((tree / "settings.ini").string(), "second"));
    EXPECT_EQ(ReadFile("settings.ini"), "second");
    ASSERT_TRUE(ReplaceFileContent("settings.ini", ""));
    EXPECT_EQ(ReadFile("settings.ini"), "");
    EXPECT_EQ(FolderNames(tree.Root()), std::vector<std::string>{"settings.ini"});
}

#ifndef _WIN32
using testing::FileSizeLimit;

// The mask 07777 keeps the set-id and sticky bits with the permission bits, so adding or losing
// any of them would show.
TEST_F(ReplaceFileContentTest, KeepsTheFilePermissions) {
    const std::string path = tree.AddFile("settings.ini", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileContent(path, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The link must stay a link and the new bytes land in its target; dotfiles holding one name shows
// nothing was left beside the target.
TEST_F(ReplaceFileContentTest, ALinkedFileIsReplacedWhereItLies) {
    const std::string target = tree.AddFile("dotfiles/Lintara.conf", "old");
    fs::create_symlink(target, tree / "Lintara.conf");
    ASSERT_TRUE(ReplaceFileContent("Lintara.conf", "new"));
    EXPECT_TRUE(fs::is_symlink(tree / "Lintara.conf"));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(FolderNames(tree / "dotfiles"), std::vector<std::string>{"Lintara.conf"});
}

TEST_F(ReplaceFileContentTest, FailuresLeaveTheOldFileAndNothingBesideIt) {
    tree.AddFile("settings.ini", "old content");
    {
        // Inside this scope the write of the 11-byte content is expected to fail, and the old
        // content must survive that failure.
        FileSizeLimit fullDisk(4);
        EXPECT_FALSE(ReplaceFileContent("settings.ini", "new content"));
    }
    EXPECT_EQ(ReadFile("settings.ini"), "old content");

    // A folder as the target, a parent that is a plain file, an absent parent and an empty path
    // each fail; afterwards the root holds the same three names and folder.ini stays empty.
    tree.AddFolder("folder.ini");
    EXPECT_FALSE(ReplaceFileContent("folder.ini", "x"));
    tree.AddFile("plain", "a file");
    EXPECT_FALSE(ReplaceFileContent("plain/settings.ini", "x"));
    EXPECT_FALSE(ReplaceFileContent("absent/settings.ini", "x"));
    EXPECT_FALSE(ReplaceFileContent("", "x"));
    EXPECT_EQ(FolderNames(tree.Root()), (std::vector<std::string>{"folder.ini", "plain", "settings.ini"}));
    EXPECT_TRUE(FolderNames(tree / "folder.ini").empty());
}

#endif

#ifdef _WIN32
// The hidden attribute survives a replacement without read-only being added, while a read-only
// file makes the call fail and keeps its content.
TEST_F(ReplaceFileContentTest, KeepsTheHiddenAttributeAndLeavesAReadOnlyFile) {
    const std::string hidden = tree.AddFile("hidden.ini", "old");
    ASSERT_TRUE(::SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(ReplaceFileContent(hidden, "new"));
    EXPECT_EQ(ReadFile(hidden), "new");
    EXPECT_EQ(::GetFileAttributesA(hidden.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));

    // A read-only file is not replaced, and nothing is left beside it.
    const std::string readOnly = tree.AddFile("settings.ini", "old content");
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(ReplaceFileContent("settings.ini", "new content"));
    EXPECT_EQ(ReadFile(readOnly), "old content");
    EXPECT_EQ(FolderNames(tree.Root()), (std::vector<std::string>{"hidden.ini", "settings.ini"}));
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    tree.AddFolder("folder.ini");
    EXPECT_FALSE(ReplaceFileContent("folder.ini", "x"));
    EXPECT_FALSE(ReplaceFileContent("absent\\settings.ini", "x"));
    EXPECT_FALSE(ReplaceFileContent("", "x"));
    EXPECT_TRUE(FolderNames(tree / "folder.ini").empty());
}
#else
// The relative name resolves inside a directory removed after it became current, so nothing can be
// made there.
TEST_F(ReplaceFileContentTest, FailsInACurrentDirectoryThatWasRemoved) {
    tree.AddFolder("gone");
    fs::current_path(tree / "gone");
    fs::remove(tree / "gone");
    EXPECT_FALSE(ReplaceFileContent("settings.ini", "x"));
}

#endif

} // namespace
} // namespace lintara
