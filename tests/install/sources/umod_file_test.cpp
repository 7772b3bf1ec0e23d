// The installer file's reader: real packages packed and read back from disk, the engine's CRC,
// and files that lie about their layout, each refused with what is wrong and where.
#include "install/sources/umod_file.h"

#include "install/sources/umod_crc.h"
#include "platform/file_error.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"
#include "tests/support/umod_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace lintara {
namespace {

using fixtures::EncodeCompactIndex;
using fixtures::EncodeUInt32;
using fixtures::UmodBytes;
using fixtures::UmodMember;

// The installer's own manifest bytes. The CRC test uses its length to reach into the member stored
// after it.
const std::string kSmallManifest = "[Setup]\r\nProduct=Test\r\n";

// Parses bytes held in memory. On refusal the result is empty and, when whyNot is given, it holds
// the reason that the tests search for.
std::optional<UmodFile> Read(std::string_view bytes, std::string* whyNot = nullptr) {
    RandomAccessBytes input(bytes);
    return ReadUmodFile(input, whyNot);
}

// Reads an entry's bytes back through the input at entry.offset. Each ReadAt must return the whole
// piece asked for, so a short read fails the test. For example, 2500 bytes are read as 1000, 1000
// and 500. An entry of size 0 reads nothing and gives "".
std::string ReadEntry(RandomAccessInput& input, const UmodEntry& entry) {
    std::string bytes(static_cast<std::size_t>(entry.size), '\0');
    // In pieces of 1000 bytes, as a caller reads them.
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
        const std::size_t piece = std::min<std::size_t>(1000, bytes.size() - at);
        EXPECT_EQ(input.ReadAt(entry.offset + at, reinterpret_cast<std::uint8_t*>(bytes.data() + at), piece), piece);
    }
    return bytes;
}

TEST(UmodCrc, IsTheEnginesMsbFirstCrcInAnyPieces) {
    const std::string check = "123456789";
    UmodCrc crc;
    crc.Update(reinterpret_cast<const std::uint8_t*>(check.data()), check.size());
    EXPECT_EQ(crc.Value(), 0xFC891918u); // CRC-32/BZIP2's check value; zlib's crc32 gives 0xCBF43926
    EXPECT_EQ(UmodCrc().Value(), 0u);

    // Against the definition, bit by bit: every length and split up to 40, and lengths and splits
    // about the 4,096 bytes that are reversed at a time.
    std::string bytes;
    // 9,000 bytes, each the low byte of i*37+11, so neighbouring bytes differ.
    for (int i = 0; i < 9000; ++i) bytes += static_cast<char>(i * 37 + 11);
    // Feeds the first length bytes in two Update calls split at split, either of which may be
    // empty. The result must equal the bit-by-bit CRC of the same bytes. ASSERT_EQ here returns
    // only from the lambda, so the loops go on after a failure.
    const auto agrees = [&](std::size_t length, std::size_t split) {
        UmodCrc pieces;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        pieces.Update(data, split);
        pieces.Update(data + split, length - split);
        ASSERT_EQ(pieces.Value(), fixtures::BitwiseUmodCrc(std::string_view(bytes).substr(0, length)))
            << length << " split at " << split;
    };
    for (std::size_t length = 0; length <= 40; ++length)
        for (std::size_t split = 0; split <= length; split += 3) agrees(length, split);
    // Splits past the length are skipped, so length 4095 is tried with splits 0, 1 and 4095 only.
    for (const std::size_t length : {4095u, 4096u, 4097u, 9000u})
        for (const std::size_t split : {0u, 1u, 4095u, 4097u})
            if (split <= length) agrees(length, split);
}

// Real packages of the corpus, packed as the game's installer packs them and read back from the
// file on disk, piece by piece: every byte, name, flag and the CRC as written.
TEST(UmodFile, RealPackagesReadBackFromDisk) {
    const std::filesystem::path& corpus = fixtures::Corpus();
    // Without the corpus folder the test is skipped, not failed.
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    // The first two members are the installer's own files, flagged 3, so the loop below expects
    // IsInstallerOwn only for the first two entries.
    std::vector<UmodMember> members = {{"System\\Manifest.ini", kSmallManifest, 3},
                                       {"System\\Manifest.int", "[Setup]\r\n", 3}};
    for (const auto& file : std::filesystem::recursive_directory_iterator(corpus)) {
        const std::string extension = file.path().extension().string();
        // Every regular file except .md and .tsv files becomes a member named by its immediate
        // folder and file name, joined by a backslash. A file in a deeper folder keeps only its
        // last folder.
        if (!file.is_regular_file() || extension == ".md" || extension == ".tsv") continue;
        const std::string folder = file.path().parent_path().filename().string();
        members.push_back({folder + "\\" + file.path().filename().string(), *fixtures::ReadFile(file.path())});
    }
    // Guards against a corpus that exists but is nearly empty and would prove little.
    ASSERT_GT(members.size(), 20u);
    fixtures::TempTree tree;
    // Written as version 1, which the read must give back.
    const std::string path = fixtures::WriteUmod(tree / "Pack.ut4mod", members, 1);

    std::string whyNot;
    std::optional<ReadOnlyFile> opened = ReadOnlyFile::Open(path, &whyNot);
    ASSERT_TRUE(opened) << whyNot;
    // The opened file is moved into the input, which from then on reads it at offsets.
    RandomAccessFile input(std::move(*opened));
    const std::optional<UmodFile> umod = ReadUmodFile(input, &whyNot);
    ASSERT_TRUE(umod) << whyNot;
    EXPECT_EQ(umod->version, 1u);
    EXPECT_EQ(umod->size, input.Size());
    // The writer leaves no bytes between the directory and the trailer, so the directory ends
    // exactly where the trailer begins.
    EXPECT_EQ(umod->directoryEnd, umod->size - kUmodTrailerSize);
    ASSERT_EQ(umod->entries.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const UmodEntry& entry = umod->entries[i];
        // storedName keeps the backslashes as stored; path is the same name with each backslash
        // made a slash.
        EXPECT_EQ(entry.storedName, members[i].name);
        std::string slashed = members[i].name;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        EXPECT_EQ(entry.path, slashed);
        EXPECT_EQ(entry.IsInstallerOwn(), i < 2) << entry.path;
        // Compared with == rather than EXPECT_EQ, so that a mismatch does not print whole
        // packages.
        EXPECT_TRUE(ReadEntry(input, entry) == members[i].bytes) << entry.path;
    }
    // The CRC is a separate pass over the input after the directory is read. Its computed value
    // must equal the one stored in the trailer.
    const std::optional<UmodCrcCheck> crc = CheckUmodCrc(input, *umod, &whyNot);
    ASSERT_TRUE(crc) << whyNot;
    EXPECT_TRUE(crc->Matches());
    EXPECT_EQ(crc->computed, umod->storedCrc);
}

TEST(UmodFile, NamesInUtf8WithSlashesFlagsAndAnEmptyDirectory) {
    // The four names are: one that is not valid UTF-8, one already in UTF-8, one with a slash and
    // flags 7, and the manifest with flags 1. The second member holds no bytes.
    const std::optional<UmodFile> umod = Read(UmodBytes({{"Maps\\\xC4rger.ut2", "map"},
                                                         {"Textures\\\xC3\xA9t\xC3\xA9.utx", ""},
                                                         {"Help/Read me.txt", "hi", 7},
                                                         {"System\\Manifest.ini", kSmallManifest, 1}}));
    ASSERT_TRUE(umod);
    ASSERT_EQ(umod->entries.size(), 4u);
    EXPECT_EQ(umod->entries[0].path, "Maps/\xC3\x84rger.ut2");          // code page 1252
    EXPECT_EQ(umod->entries[1].path, "Textures/\xC3\xA9t\xC3\xA9.utx"); // already UTF-8
    EXPECT_EQ(umod->entries[1].size, 0u);
    EXPECT_EQ(umod->entries[2].path, "Help/Read me.txt");
    EXPECT_TRUE(umod->entries[2].IsInstallerOwn()); // 7 holds both bits
    // Flags 1 holds only one of the two bits in 3, and an installer-own entry needs both.
    EXPECT_FALSE(umod->entries[3].IsInstallerOwn());

    // A package with no members still reads, with an empty directory.
    const std::optional<UmodFile> empty = Read(UmodBytes({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

// A changed byte anywhere before the trailer changes the CRC, and the file still reads: the
// mismatch is the caller's warning.
TEST(UmodFile, ACrcMismatchIsAFactNotARefusal) {
    // The manifest is stored first, so its bytes begin at offset 0 and "map bytes" begins at
    // kSmallManifest.size().
    const std::string good = UmodBytes({{"System\\Manifest.ini", kSmallManifest, 3}, {"Maps\\DM-A.ut2", "map bytes"}});
    // There are three flips: the file's first byte, the fourth byte of "map bytes", and the last
    // byte before the trailer.
    for (const std::size_t at : {std::size_t{0}, kSmallManifest.size() + 3, good.size() - kUmodTrailerSize - 1}) {
        std::string bytes = good;
        // Flipping the lowest bit keeps the file's size and layout, so the read itself must still
        // succeed.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        RandomAccessBytes input(bytes);
        std::string whyNot;
        const std::optional<UmodFile> umod = ReadUmodFile(input, &whyNot); // the last byte: a flag of the directory
        ASSERT_TRUE(umod) << whyNot;
        const std::optional<UmodCrcCheck> crc = CheckUmodCrc(input, *umod, &whyNot);
        ASSERT_TRUE(crc) << whyNot;
        EXPECT_FALSE(crc->Matches()) << at;
        // The stored value is the CRC of the unchanged bytes before the 20-byte trailer. This
        // shows it is taken from the trailer, not recomputed from the altered bytes.
        EXPECT_EQ(crc->stored, fixtures::BitwiseUmodCrc(std::string_view(good).substr(0, good.size() - 20)));
    }
}

// A directory of these bytes at the end of `content`, with a trailer that fits it.
std::string WithDirectory(const std::string& content, const std::string& directory) {
    // The directory starts right after content, the trailer's size counts the trailer itself, and
    // the CRC is right, so only the fault planted in the directory is wrong. Example: 100 bytes of
    // content and a 5-byte directory give a directory at 100 and a size of 125.
    const std::string bytes = content + directory;
    return bytes + fixtures::UmodTrailer(static_cast<std::uint32_t>(content.size()),
                                         static_cast<std::uint32_t>(bytes.size() + 20), 1,
                                         fixtures::BitwiseUmodCrc(bytes));
}

// One directory entry: the name length as a compact index, the name bytes as given, then offset,
// size and flags as 32-bit values. The length counts a zero byte only if the caller includes one,
// as in "A\0" with length 2.
std::string Entry(std::string_view name, std::uint32_t offset, std::uint32_t size, std::uint32_t flags = 0) {
    return EncodeCompactIndex(static_cast<std::int32_t>(name.size())) + std::string(name) + EncodeUInt32(offset) +
           EncodeUInt32(size) + EncodeUInt32(flags);
}

TEST(UmodFile, LyingFilesAreRefusedWithWhatAndWhere) {
    const std::string good = UmodBytes({{"Maps\\DM-A.ut2", "0123456789"}, {"System\\A.u", "abc"}});
    // The members' bytes take 10 + 3 bytes, so good's directory starts at offset 13.
    const std::uint32_t directory = 13, size = static_cast<std::uint32_t>(good.size());
    // Overwrites bytes of a copy of good at offset at, keeping its length.
    const auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // With 100 bytes of content, each planted directory starts at offset 100, so an entry after a
    // one-byte count starts at 101.
    const std::string content(100, 'x');
    const struct {
        const char* what;
        std::string bytes;
        std::string says;
    } cases[] = {
        {"shorter than a trailer", good.substr(good.size() - 19),
         "19 bytes: shorter than an installer file's 20-byte trailer"},
        {"no magic", patched(size - 20, EncodeUInt32(0x9FE3C5A4)), "begins with 0x9FE3C5A4, not 0x9FE3C5A3"},
        {"cut off", good.substr(1),
         "the trailer gives the file's size as " + std::to_string(size) + ", but it holds " + std::to_string(size - 1) +
             " bytes"},
        {"grown", "x" + good, "but it holds " + std::to_string(size + 1) + " bytes"},
        {"directory in the trailer", patched(size - 16, EncodeUInt32(size - 20)),
         "the directory's offset " + std::to_string(size - 20) + " lies at or past the trailer"},
        {"directory past the end", patched(size - 16, EncodeUInt32(0xFFFFFFF0)),
         "the directory's offset 4294967280 lies at or past"},
        {"an entry past the directory", patched(directory + 1 + 1 + 14, EncodeUInt32(4)),
         "the directory's entry 1 of 2 (at offset 14) (Maps\\DM-A.ut2) ends at 14, past the directory's start at 13"},
        {"an entry of 4 GiB", patched(directory + 1 + 1 + 14 + 4, EncodeUInt32(0xFFFFFFFF)),
         "ends at 4294967295, past"},
        {"a huge count", WithDirectory(content, "\x7F\xFF\xFF\xFF\x0F"),
         "the directory lists 2147483647 files, more than its 5 bytes could hold"},
        {"a negative count", WithDirectory(content, EncodeCompactIndex(-1)), "the directory's count is negative (-1)"},
        {"a count cut off", WithDirectory(content, "\x40"),
         "the directory's count runs past the directory's end, at offset 101"},
        {"one entry too many",
         WithDirectory(content, EncodeCompactIndex(2) + Entry(std::string("A\0", 2), 0, 1) + std::string(15, '\0')),
         "the directory's entry 2 of 2 (at offset 116) has a name length of 0"},
        {"an entry cut off",
         WithDirectory(content, EncodeCompactIndex(1) + Entry(std::string("ABCD\0", 5), 0, 1).substr(0, 16)),
         "the directory's entry 1 of 1 (at offset 101) runs past the directory's end, at offset 117"},
        {"an empty name", WithDirectory(content, EncodeCompactIndex(1) + Entry(std::string("\0", 1), 0, 1) + "x"),
         "the directory's entry 1 of 1 (at offset 101) has an empty name"},
        {"a negative name length",
         WithDirectory(content, EncodeCompactIndex(1) + EncodeCompactIndex(-5) + std::string(20, 'x')),
         "has a name length of -5"},
        {"a name without its zero byte", WithDirectory(content, EncodeCompactIndex(1) + Entry("AB", 0, 1)),
         "entry 1 of 1 (at offset 101)'s name does not end in a zero byte"},
        {"a zero byte inside a name",
         WithDirectory(content, EncodeCompactIndex(1) + Entry(std::string("A\0B\0", 4), 0, 1)),
         "'s name holds a zero byte before its end"},
        {"a name past the directory",
         WithDirectory(content, EncodeCompactIndex(1) + EncodeCompactIndex(200) + std::string(20, 'x')),
         "'s name runs past the directory's end, at offset 123"},
        {"a name too long", WithDirectory(content, EncodeCompactIndex(1) + Entry(std::string(1025, 'x'), 0, 1)),
         "has a name of 1025 bytes, more than the 1024 read"},
    };
    // Each planted file must be refused, and whyNot need only contain the expected text. In good,
    // the count and the first name length take one byte each, so directory + 1 + 1 + 14 is the
    // first entry's offset field, just after its 14-byte name. Patching it to 4 with size 10 makes
    // the entry end at 14, past the directory at 13.
    for (const auto& c : cases) {
        std::string whyNot;
        EXPECT_FALSE(Read(c.bytes, &whyNot)) << c.what;
        // In "one entry too many", entry 1 spans offsets 101 to 116, so entry 2 is read from zero
        // bytes at 116. In "an entry cut off", 16 of the entry's 18 bytes run from 101 to 117.
        EXPECT_NE(whyNot.find(c.says), std::string::npos) << c.what << ": " << whyNot;
    }

    // At the limits: the longest name read, and bytes between the directory's end and the trailer.
    const std::string longest(1023, 'n');
    // 1023 bytes plus the zero byte make exactly the 1024 read. The entry's offset 0 and size 100
    // cover the content exactly.
    const std::optional<UmodFile> umod =
        Read(WithDirectory(content, EncodeCompactIndex(1) + Entry(longest + '\0', 0, 100) + "slack"));
    ASSERT_TRUE(umod);
    EXPECT_EQ(umod->entries.at(0).storedName, longest);
    // directoryEnd stops before the 5 bytes of slack, so it lies 20 + 5 bytes before the end.
    EXPECT_EQ(umod->directoryEnd, umod->size - 20 - 5);
}

TEST(UmodFile, MoreEntriesThanTheReaderTakes) {
    // kUmodMostEntries + 1 entries, each a one-byte name of size 0 at offset 0, so only the count
    // can be refused. With no content, the directory starts at 0.
    std::string directory = EncodeCompactIndex(static_cast<std::int32_t>(kUmodMostEntries + 1));
    for (std::uint32_t i = 0; i <= kUmodMostEntries; ++i) directory += Entry(std::string("A\0", 2), 0, 0);
    std::string whyNot;
    EXPECT_FALSE(Read(WithDirectory("", directory), &whyNot));
    EXPECT_EQ(whyNot, "the directory lists 65537 files, more than the 65536 read");
}

// An input as large as the test asks, all zeros but for bytes placed in it, so that files beyond
// 2 and 4 GiB cost no memory.
class SparseInput final : public RandomAccessInput {
public:
    explicit SparseInput(std::uint64_t size) : size_(size) {}
    void Place(std::uint64_t offset, std::string bytes) { placed_[offset] = std::move(bytes); }

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override {
        // A read is refused if it overlaps [failFrom, failTo). With failTo at 0, offset < 0 never
        // holds, so a fresh input never fails. The thrown text is what whyNot later shows after
        // "read failed: ".
        if (offset < failTo && offset + size > failFrom)
            throw FileError(FileError::Operation::Read, "Input/output error");
        // A read at or past the end returns 0, and one that crosses the end is cut short, as a
        // file's would be.
        if (offset >= size_) return 0;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
        std::memset(buffer, 0, n);
        // Each placed byte that falls in [offset, offset + n) is copied over the zeros. Bytes
        // placed at or past size are never returned.
        for (const auto& [at, bytes] : placed_)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (at + i >= offset && at + i < offset + n)
                    buffer[at + i - offset] = static_cast<std::uint8_t>(bytes[i]);
        return n;
    }
    // Reads that touch [failFrom, failTo) fail.
    std::uint64_t failFrom = 0;
    std::uint64_t failTo = 0;

private:
    std::uint64_t size_;
    // Placed bytes, keyed by offset. A later Place at the same offset replaces the earlier bytes.
    std::map<std::uint64_t, std::string> placed_;
};

TEST(UmodFile, OffsetsBeyond2GiBAndAHugeDirectory) {
    // A 3.5 GiB file whose one entry lies at 3 GiB: offsets are unsigned 32-bit throughout.
    const std::uint32_t size = 0xE0000000u, directory = size - 64, at = 0xC0000000u;
    SparseInput input(size);
    input.Place(at, "entry bytes");
    input.Place(directory, EncodeCompactIndex(1) + Entry(std::string("Maps\\Big.ut2\0", 13), at, 11));
    // The trailer's CRC of 0 does not stop ReadUmodFile here; only CheckUmodCrc compares CRCs.
    input.Place(size - 20, fixtures::UmodTrailer(directory, size, 1, 0));
    std::string whyNot;
    const std::optional<UmodFile> umod = ReadUmodFile(input, &whyNot);
    ASSERT_TRUE(umod) << whyNot;
    ASSERT_EQ(umod->entries.size(), 1u);
    EXPECT_EQ(umod->entries[0].offset, at);
    EXPECT_EQ(ReadEntry(input, umod->entries[0]), "entry bytes");

    // A directory larger than the reader takes is refused before a byte of it is read.
    SparseInput huge(size);
    // A directory at 16 would take size - 20 - 16 bytes, almost the whole file. Every read of it
    // throws, so the refusal can come only from the trailer's offsets.
    huge.Place(size - 20, fixtures::UmodTrailer(16, size, 1, 0));
    huge.failFrom = 16;
    huge.failTo = size - 20;
    EXPECT_FALSE(ReadUmodFile(huge, &whyNot));
    EXPECT_EQ(whyNot,
              "the directory at offset 16 takes " + std::to_string(size - 36) + " bytes, more than the 16 MiB read");
}

TEST(UmodFile, AFailedReadSaysSo) {
    // 200,000 bytes of content, so offset 100,000 lies inside the content.
    const std::string good = UmodBytes({{"Maps\\DM-A.ut2", std::string(200000, 'm')}});
    SparseInput input(good.size());
    input.Place(0, good);
    std::string whyNot;
    // Only the last byte before the trailer fails, so the trailer reads and the directory read
    // throws. The FileError becomes a refusal with its text, not an escaping exception.
    input.failFrom = good.size() - 21; // the directory
    input.failTo = good.size() - 20;
    EXPECT_FALSE(ReadUmodFile(input, &whyNot));
    EXPECT_EQ(whyNot, "read failed: Input/output error");

    // Setting failTo to 0 turns failures off again.
    input.failTo = 0;
    const std::optional<UmodFile> umod = ReadUmodFile(input, &whyNot);
    ASSERT_TRUE(umod) << whyNot;
    input.failFrom = 100000; // the CRC's second piece
    input.failTo = 100001;
    EXPECT_FALSE(CheckUmodCrc(input, *umod, &whyNot));
    EXPECT_EQ(whyNot, "read failed: Input/output error");

    // The file shrank after its directory was read.
    SparseInput shrunk(1000);
    // The directory read from a 200,000-byte file is checked against an input of only 1000 bytes,
    // and the CRC check is refused with the input's size.
    EXPECT_FALSE(CheckUmodCrc(shrunk, *umod, &whyNot));
    EXPECT_EQ(whyNot, "the file ends at 1000, before its trailer");
}

} // namespace
} // namespace lintara
