// The program's own temporary files and the lock on a folder: a scratch file is read back at any
// position and leaves nothing behind; a folder's lock is held by one taker at a time.
#include "platform/folder_lock.h"
#include "platform/scratch_file.h"

#include "tests/support/temp_tree.h"
#include "tests/support/tree_snapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace lintara {
namespace {

TEST(ScratchFileTest, ReadsBackWhatWasWrittenAtAnyPosition) {
    std::string whyNot;
    std::optional<ScratchFile> file = ScratchFile::Create(&whyNot);
    ASSERT_TRUE(file) << whyNot;
    std::string bytes;
    for (int i = 0; i < 300'000; ++i) bytes += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(file->Write(bytes.data(), 100'000, &whyNot) && file->Write(bytes.data() + 100'000, 200'000, &whyNot))
        << whyNot;
    EXPECT_EQ(file->Size(), 300'000u);
    std::string back(10, '\0');
    EXPECT_EQ(file->ReadAt(123'456, reinterpret_cast<std::uint8_t*>(back.data()), back.size()), 10u);
    EXPECT_EQ(back, bytes.substr(123'456, 10));
    EXPECT_EQ(file->ReadAt(299'995, reinterpret_cast<std::uint8_t*>(back.data()), back.size()), 5u);
}

TEST(FolderLockTest, OneTakerAtATime) {
    fixtures::TempTree tree;
    const fixtures::TreeSnapshot before(tree.Root());
    bool held = true;
    std::string whyNot;
    {
        std::optional<FolderLock> first = FolderLock::Take(tree.Root().string(), &held, &whyNot);
        ASSERT_TRUE(first) << whyNot;
        EXPECT_FALSE(held);
        EXPECT_FALSE(FolderLock::Take(tree.Root().string(), &held, &whyNot));
        EXPECT_TRUE(held);
    }
    EXPECT_TRUE(FolderLock::Take(tree.Root().string(), &held, &whyNot)) << whyNot;
    EXPECT_EQ(fixtures::TreeSnapshot(tree.Root()).FileChanges(before), ""); // nothing left behind
    EXPECT_FALSE(FolderLock::Take((tree.Root() / "absent").string(), &held, &whyNot));
    EXPECT_FALSE(held);
}

} // namespace
} // namespace lintara
