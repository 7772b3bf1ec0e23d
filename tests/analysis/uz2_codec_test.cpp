// Whole files compressed into .uz2 and inflated back, as lintara-uz2 does it: the blocks each as
// the format wants them, every byte back as it was, and a broken .uz2 refused with the reader's
// own words.
#include "analysis/package_file.h"
#include "analysis/uz2_block.h"
#include "analysis/uz2_codec.h"
#include "analysis/uz2_input.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_support.h"
#include "tests/support/uz2_writer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lintara::uz2 {
namespace {

using fixtures::PackageImporting;

// What a pass over the file hands its sink, with the outcome.
struct Passed {
    PassOutcome outcome;
    std::string bytes;
};

Passed RunOver(const std::string& path, bool compress, unsigned threads = DefaultThreads(),
               int level = kDefaultLevel) {
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path);
    if (!file) throw std::runtime_error("cannot open " + path);
    Passed passed;
    const Sink sink = [&](const std::uint8_t* data, std::size_t size) {
        passed.bytes.append(reinterpret_cast<const char*>(data), size);
        return true;
    };
    passed.outcome = compress ? Compress(*file, sink, threads, level) : Decompress(*file, sink, threads);
    return passed;
}

// Checks that the .uz2 holds `plain` as the game writes it: every block but the last holds 32,768
// bytes, none holds more zlib data than the limit, and each is a zlib stream of its own without a
// preset dictionary, which zlib's own uncompress() inflates to the block's bytes.
void ExpectWrittenAsTheGameWrites(const std::string& uz2, const std::string& plain) {
    std::size_t at = 0, held = 0;
    while (at < uz2.size()) {
        SCOPED_TRACE("block at " + std::to_string(at));
        ASSERT_GE(uz2.size() - at, 8u);
        const BlockHeader header = DecodeBlockHeader(reinterpret_cast<const std::uint8_t*>(uz2.data() + at));
        at += 8;
        ASSERT_LE(header.compressed, 33096u);
        ASSERT_LE(header.compressed, uz2.size() - at);
        const bool last = at + header.compressed == uz2.size();
        EXPECT_EQ(header.uncompressed, last ? plain.size() - held : 32768u);
        const auto cmf = static_cast<unsigned char>(uz2[at]), flg = static_cast<unsigned char>(uz2[at + 1]);
        EXPECT_EQ(cmf, 0x78); // deflate, 32 KiB window
        EXPECT_EQ((cmf * 256 + flg) % 31, 0u);
        EXPECT_EQ(flg & 0x20, 0); // no preset dictionary
        std::string block(header.uncompressed, '\0');
        uLongf size = static_cast<uLongf>(block.size());
        ASSERT_EQ(::uncompress(reinterpret_cast<Bytef*>(block.data()), &size,
                               reinterpret_cast<const Bytef*>(uz2.data() + at), header.compressed),
                  Z_OK);
        ASSERT_EQ(size, header.uncompressed);
        EXPECT_EQ(block, plain.substr(held, header.uncompressed));
        held += header.uncompressed;
        at += header.compressed;
    }
    EXPECT_EQ(held, plain.size());
}

std::string RandomBytes(std::size_t size) {
    std::mt19937 random(2004);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Sizes around the block's, and data that does not compress at all, at every level: its blocks
// are stored, a few bytes longer than they are, and still within the limit. An empty file makes no
// block.
TEST(Uz2CodecTest, EachSizeRoundTripsInBlocksAsTheGameWritesThem) {
    fixtures::TempTree tree;
    const std::string package = PackageImporting({"Engine", "Core"});
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"a package", package},
        {"one block less a byte", std::string(32767, 'a')},
        {"exactly one block", package + std::string(32768 - package.size(), 'b')},
        {"one block and a byte", std::string(32769, 'c')},
        {"three blocks and some", package + RandomBytes(3 * 32768 + 5)},
        {"random bytes", RandomBytes(100000)},
    };
    for (const Case& c : cases) {
        for (int level = kFastestLevel; level <= kSmallestLevel; ++level) {
            SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(level));
            const std::string plain = tree.AddFile("plain", c.bytes).string();
            const Passed compressed = RunOver(plain, true, DefaultThreads(), level);
            ASSERT_EQ(compressed.outcome.kind, PassOutcome::Kind::Done) << compressed.outcome.message;
            EXPECT_EQ(compressed.outcome.bytesIn, c.bytes.size());
            EXPECT_EQ(compressed.outcome.bytesOut, compressed.bytes.size());
            if (c.bytes.empty()) {
                EXPECT_EQ(compressed.bytes, "");
            }
            ExpectWrittenAsTheGameWrites(compressed.bytes, c.bytes);

            const std::string packed = tree.AddFile("packed.uz2", compressed.bytes).string();
            const Passed back = RunOver(packed, false);
            ASSERT_EQ(back.outcome.kind, PassOutcome::Kind::Done) << back.outcome.message;
            EXPECT_EQ(back.bytes, c.bytes);
            // The reader takes it as the file it holds.
            std::string failure, whyNot;
            const std::unique_ptr<Uz2Input> input = Uz2Input::Open(packed, &failure, &whyNot);
            ASSERT_TRUE(input) << failure << whyNot;
            EXPECT_EQ(input->Size(), c.bytes.size());
        }
    }
}

// The blocks are made on several threads, each handed on in its place: the bytes are the same on
// one thread as on many, and inflate back in order.
TEST(Uz2CodecTest, TheBytesDoNotDependOnTheThreads) {
    fixtures::TempTree tree;
    std::string bytes;
    // 72 blocks: more than a file that inflates on one thread holds.
    for (int i = 0; i < 120; ++i)
        bytes += PackageImporting({"Block" + std::to_string(i)}) + RandomBytes(1000 * (i % 40));
    const std::string plain = tree.AddFile("plain", bytes).string();
    const std::string one = RunOver(plain, true, 1).bytes;
    for (const unsigned threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(RunOver(plain, true, threads).bytes, one);
        const std::string packed = tree.AddFile("packed.uz2", one).string();
        EXPECT_EQ(RunOver(packed, false, threads).bytes, bytes);
    }
}

// Every package of the corpus at every level, compressed and back, byte for byte, each block as
// zlib (the game's own reader) inflates it; and as zlib compresses it, inflated here. The
// compressed file reads as the package it holds, with the same dependencies.
TEST(Uz2CodecTest, CorpusPackagesRoundTripAtEveryLevelAndWithZlib) {
    const std::filesystem::path& corpus = fixtures::Corpus();
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    fixtures::TempTree tree;
    int files = 0;
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus))
        if (entry.is_regular_file()) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& path : entries) {
        const std::string name = path.filename().string();
        if (name == "README.md" || name == "MANIFEST.tsv") continue;
        SCOPED_TRACE(path.string());
        ++files;
        const std::string plain = fixtures::ReadFile(path).value();
        const std::string original = path.string();
        const std::string packedName = std::to_string(files) + "-" + name + ".uz2";
        std::string packed;
        for (int level = kFastestLevel; level <= kSmallestLevel; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const Passed compressed = RunOver(original, true, DefaultThreads(), level);
            ASSERT_EQ(compressed.outcome.kind, PassOutcome::Kind::Done);
            ExpectWrittenAsTheGameWrites(compressed.bytes, plain);
            packed = tree.AddFile(packedName, compressed.bytes).string();
            EXPECT_EQ(RunOver(packed, false).bytes, plain);
        }
        DependencySet fromPlain, fromPacked{"left from before"};
        const ReadOutcome plainOutcome = ReadDependencies(original, fromPlain);
        const ReadOutcome packedOutcome = ReadDependencies(packed, fromPacked);
        EXPECT_EQ(packedOutcome.kind, plainOutcome.kind);
        EXPECT_EQ(fromPacked, fromPlain);

        const Passed fromZlib = RunOver(tree.AddFile(packedName, fixtures::Compressed(plain)).string(), false);
        EXPECT_EQ(fromZlib.outcome.kind, PassOutcome::Kind::Done) << fromZlib.outcome.message;
        EXPECT_EQ(fromZlib.bytes, plain);
    }
    EXPECT_GE(files, 30);
}

// A broken .uz2 is refused with the words of the reader, which refuses it too; the first bad block
// in file order is the one named, whichever thread came to a later one first. (The codec walks
// the sizes before it inflates anything: in a file with bad sizes and bad zlib data both, it names
// the sizes, where the reader names whichever comes first.)
TEST(Uz2CodecTest, ABrokenFileIsRefusedAsTheReaderRefusesIt) {
    fixtures::TempTree tree;
    const std::string package = PackageImporting({"Engine", "Core"});
    const std::string good = fixtures::Compressed(package);
    const std::string data = good.substr(8);
    const std::string many = fixtures::Compressed(RandomBytes(10 * 32768));
    const auto size = [](const std::string& s) { return static_cast<std::uint32_t>(s.size()); };
    struct Case {
        const char* what;
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"compressed size over the limit", fixtures::Uz2Block(33097, 100, std::string(33097, 'x')),
         "block 1 is over the size limits: 33097 bytes compressed, 100 uncompressed (at most 33096 and 32768)"},
        {"uncompressed size over the limit", good + good + fixtures::Uz2Block(10, 32769, std::string(10, 'x')),
         "block 3 is over the size limits: 10 bytes compressed, 32769 uncompressed (at most 33096 and 32768)"},
        {"not zlib data", good + fixtures::Uz2Block(10, 100, "0123456789"),
         "block 2 does not inflate: its zlib data is corrupt or cut off"},
        {"zlib data cut off inside the block",
         fixtures::Uz2Block(size(data) - 4, size(package), data.substr(0, data.size() - 4)),
         "block 1 does not inflate: its zlib data is corrupt or cut off"},
        {"inflates to more", fixtures::Uz2Block(size(data), 10, data),
         "block 1 does not inflate: it inflates to more than its size"},
        {"inflates to less", good + fixtures::Uz2Block(size(data), size(package) + 1, data),
         "block 2 inflates to " + std::to_string(package.size()) + " bytes, not the " +
             std::to_string(package.size() + 1) + " its sizes give"},
        {"cut off in a block's data", many.substr(0, many.size() - 1), "block 10 is cut off"},
        {"cut off in a block's sizes", good + "\x10\x00\x00", "block 2 is cut off in its sizes"},
        {"a bad block early among many good ones", good + fixtures::Uz2Block(10, 100, "0123456789") + many,
         "block 2 does not inflate: its zlib data is corrupt or cut off"},
        {"two bad blocks among many good ones",
         many + good + fixtures::Uz2Block(size(data), 10, data) + many + fixtures::Uz2Block(10, 100, "0123456789"),
         "block 12 does not inflate: it inflates to more than its size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tree.AddFile("Broken.uz2", c.file).string();
        const Passed passed = RunOver(path, false, 4);
        EXPECT_EQ(passed.outcome.kind, PassOutcome::Kind::BadInput);
        EXPECT_EQ(passed.outcome.message, c.error);
        // Sizes over the limits and a file cut off are found before anything is inflated.
        if (c.error.find("inflate") == std::string::npos) {
            EXPECT_EQ(passed.bytes, "");
        }
        std::string failure, whyNot;
        EXPECT_FALSE(Uz2Input::Open(path, &failure, &whyNot));
        EXPECT_EQ(whyNot, c.error);
    }
}

// A sink that stops the pass stops it at once: nothing more is handed to it.
TEST(Uz2CodecTest, ASinkThatSaysStopEndsThePass) {
    fixtures::TempTree tree;
    const std::string plain = tree.AddFile("plain", RandomBytes(20 * 32768)).string();
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(plain);
    ASSERT_TRUE(file);
    int calls = 0;
    const PassOutcome outcome = Compress(
        *file, [&](const std::uint8_t*, std::size_t) { return ++calls < 3; }, 4);
    EXPECT_EQ(outcome.kind, PassOutcome::Kind::Stopped);
    EXPECT_EQ(calls, 3);
}

} // namespace
} // namespace lintara::uz2
