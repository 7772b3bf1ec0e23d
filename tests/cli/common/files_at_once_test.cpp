#include "cli/common/files_at_once.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace lintara::cli {
namespace {

TEST(FilesAtOnceTest, NamesMeetWhenTheyDifferOnlyInTheCaseOfAToZ) {
    EXPECT_FALSE(NamesMeetInLetterCase({"Map.ut2", "Map.ut2.uz2", "Other.ut2"}));
    EXPECT_TRUE(NamesMeetInLetterCase({"Map.ut2", "Other.ut2", "MAP.UT2"}));
    EXPECT_TRUE(NamesMeetInLetterCase({"Map.ut2", "Map.ut2"}));
    EXPECT_FALSE(NamesMeetInLetterCase({"\xC9t\xE9.u", "\xE9t\xE9.u"})); // beyond ASCII, names stay apart
}

// What each file says comes out in the files' order, though the last file is done first and the
// first last; one that fails, or throws, makes the whole false, and the others are done still.
TEST(FilesAtOnceTest, EachFileSpeaksInItsPlaceWhateverOrderTheyEndIn) {
    constexpr std::size_t kFiles = 4;
    std::mutex mutex;
    std::condition_variable turn;
    std::size_t next = kFiles - 1; // the file whose work may end now: from the last down
    std::vector<std::size_t> ended;
    const FileWork work = [&](std::size_t i, std::ostream& out, std::ostream& err) {
        std::unique_lock lock(mutex);
        turn.wait(lock, [&] { return next == i; });
        ended.push_back(i);
        if (next > 0) --next;
        turn.notify_all();
        if (i == 2) throw std::bad_alloc();
        out << "out " << i << '\n';
        if (i == 1) err << "err " << i << '\n';
        return i != 1;
    };
    std::ostringstream out, err;
    const bool ok = WriteFilesAtOnce(
        kFiles, kFiles, work, [](std::size_t i, std::ostream& err) { err << "failed " << i << '\n'; }, out, err);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ended, (std::vector<std::size_t>{3, 2, 1, 0}));
    EXPECT_EQ(out.str(), "out 0\nout 1\nout 3\n");
    EXPECT_EQ(err.str(), "err 1\nfailed 2\n");

    std::ostringstream allOut, allErr;
    EXPECT_TRUE(WriteFilesAtOnce(
        3, 2, [](std::size_t i, std::ostream& o, std::ostream&) { return static_cast<bool>(o << i); },
        [](std::size_t, std::ostream&) {}, allOut, allErr));
    EXPECT_EQ(allOut.str(), "012");
}

} // namespace
} // namespace lintara::cli
