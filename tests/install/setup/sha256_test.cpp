// The SHA-256 that the install records keep: the standard's own examples, fed whole and in pieces
// of every size, and the corpus's real packages against the digests that sha256sum gave for them.
#include "install/setup/sha256.h"

#include "platform/read_only_file.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/tree_path.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lintara {
namespace {

// The standard's examples cover the empty input, one short block, a 56-byte message whose padding
// cannot fit in its last block and so spills into a second one, and a million 'a's.
TEST(Sha256Test, TheStandardsExamples) {
    EXPECT_EQ(Sha256::TextOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::TextOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256::TextOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    Sha256 million;
    const std::string a(1000, 'a');
    // The million is fed as a thousand updates of 1000 bytes, so Update must carry partial blocks
    // across calls.
    for (int i = 0; i < 1000; ++i) million.Update(a);
    EXPECT_EQ(Sha256::Text(million.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The processor's SHA instructions, where it has them, and the portable code give the same digests.
TEST(Sha256Test, TheSameWithTheProcessorsInstructionsAndWithout) {
    std::string bytes;
    // This makes 100000 varied bytes, far more than one block, so the block loop of whichever code
    // runs is exercised.
    for (int i = 0; i < 100'000; ++i) bytes += static_cast<char>(i * 31 + i / 256);
    const std::string fast = Sha256::TextOf(bytes);
    // UsePortable is global state. The checks before the reset are EXPECTs, which never stop the
    // test, so UsePortable(false) always runs and later tests are not left on the portable code.
    Sha256::UsePortable(true);
    EXPECT_FALSE(Sha256::Accelerated());
    const std::string portable = Sha256::TextOf(bytes);
    // This anchors the portable code to a known digest, so the later equality cannot be passed by
    // two paths that share one error.
    EXPECT_EQ(Sha256::TextOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256::UsePortable(false);
    EXPECT_EQ(fast, portable);
}

TEST(Sha256Test, PiecesOfAnySizeGiveTheSameDigest) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + 3);
    const std::string whole = Sha256::TextOf(bytes);
    // The sizes sit around the 64-byte block: 55 and 56 straddle the point where the length no
    // longer fits beside the last bytes, 63, 64 and 65 straddle a block edge, and 999 splits the
    // input into 999 bytes and then 1.
    for (std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 999u}) {
        Sha256 hash;
        // substr clips the last piece to what is left; a piece of 3, for example, gives 333 pieces
        // of 3 and one of 1.
        for (std::size_t at = 0; at < bytes.size(); at += piece) hash.Update(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(Sha256::Text(hash.Finish()), whole) << piece;
    }
}

// The manifest's rows after its header give a file, its digest and its size, read as
// whitespace-separated fields.
TEST(Sha256Test, TheCorpusAsSha256sumSawIt) {
    const std::optional<std::string> manifest = fixtures::ReadFile(fixtures::Corpus() / "MANIFEST.tsv");
    if (!manifest) GTEST_SKIP() << "no corpus at " << fixtures::Corpus();
    std::istringstream lines(*manifest);
    std::string line;
    std::getline(lines, line); // the header
    int files = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string file, digest;
        std::uint64_t size = 0;
        fields >> file >> digest >> size;
        std::optional<ReadOnlyFile> opened = ReadOnlyFile::Open(fixtures::TreePath(fixtures::Corpus() / file));
        ASSERT_TRUE(opened) << file;
        std::uint64_t read = 0;
        // OfFile also reports through the pointer how many bytes it read, and the next check
        // compares that count with the size column.
        EXPECT_EQ(Sha256::OfFile(*opened, &read), digest) << file;
        EXPECT_EQ(read, size) << file;
        ++files;
    }
    // Counting the rows guards against a shortened manifest quietly checking fewer files.
    EXPECT_EQ(files, 32);
}

} // namespace
} // namespace lintara
