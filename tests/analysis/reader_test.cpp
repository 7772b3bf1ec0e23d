/*
 * Tests ReadPackage over files and over bytes in memory, checking the imports it hands to its
 * consumer, each with a repeat count and the name table, against fixed expectations and against
 * the reference ModelRead. The header decides whether the tables are read at all: the tag, the
 * 36-byte minimum and zero counts each stop the read. Failures to open give a CannotOpen outcome
 * with the system's text, while offsets at or above 0x80000000 raise a FileError. Cut files,
 * offsets past the end and huge counts all read as if missing bytes were zeros. Further tests pin
 * how few reads the reader makes and the GUID and generations that follow the header from version
 * 68.
 */
#include "analysis/byte_cursor.h"
#include "analysis/package_reader.h"
#include "platform/file_error.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace lintara {
namespace {

using fixtures::Bytes;
using fixtures::ImportCall;
using fixtures::PackageWriter;
using fixtures::ReadAll;
using fixtures::ReadFromBytes;
using fixtures::ReadLog;
using fixtures::TempTree;
using Kind = ReadOutcome::Kind;

// Core (0), Package (1), Engine (2), Texture (3), Rocks (4); imports: the package Engine, the
// package Rocks, and a texture inside Rocks.
PackageWriter SmallPackage(std::uint32_t version = 128) {
    PackageWriter w;
    w.version = version;
    // Core gets non-zero flags so that the flags test can tell them apart from the default 0.
    w.AddName("Core", 0x70010);
    w.AddName("Package");
    w.AddName("Engine");
    w.AddName("Texture");
    w.AddName("Rocks");
    w.AddImport({0, 1, 0, 2});
    w.AddImport({0, 1, 0, 4});
    // Class name 3 (Texture) with a negative outer, so the imports are not all package imports.
    w.AddImport({2, 3, -2, 4});
    return w;
}

// The version-128 small package is the reference that the other tests change field by field.
const std::string kSmall = SmallPackage().Bytes();

TEST(ReadPackage, HandsOnEveryImportInFileOrderWithTheNameTable) {
    // Version 63 stores names zero-terminated and version 128 stores them length-prefixed; both
    // must give the same names and calls, with every import handed on at repeat 1.
    for (std::uint32_t version : {63u, 128u}) {
        const ReadLog log = ReadFromBytes(SmallPackage(version).Bytes());
        EXPECT_EQ(log.kind, Kind::Read);
        EXPECT_EQ(log.nameCount, 5u);
        EXPECT_EQ(log.names, (std::vector<std::string>{"Core", "Package", "Engine", "Texture", "Rocks"}));
        EXPECT_EQ(log.calls, (std::vector<ImportCall>{{{0, 1, 0, 2}, 1}, {{0, 1, 0, 4}, 1}, {{2, 3, -2, 4}, 1}}));
    }
}

TEST(ReadPackage, KeepsTheFlagsOfEachName) {
    BytesInput input(kSmall);
    std::vector<std::uint32_t> flags;
    ReadPackage(input, [&](const ImportEntry&, std::uint32_t, const NameTable& names) {
        // The consumer runs once per import with the same table, so the flags are taken on the
        // first call only.
        if (!flags.empty()) return;
        for (std::uint32_t i = 0; i < names.Count(); ++i) flags.push_back(names.Flags(i));
    });
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{0x70010, 0, 0, 0, 0}));
}

TEST(ReadPackage, TheFieldsThatAreNotUsedChangeNothing) {
    PackageWriter w = SmallPackage();
    // Fields the reader only skips are set to extremes; the version keeps 128 in its low 16 bits,
    // so the name encoding stays the same.
    w.packageFlags = 0xFFFFFFFF;
    w.exportCount = 0xFFFFFFFF;
    w.exportOffset = 0x90000000;
    w.version = 0xFFFF0080;
    const ReadLog log = ReadFromBytes(w.Bytes());
    EXPECT_EQ(log.calls, ReadFromBytes(kSmall).calls);
}

struct HeaderCase {
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::string file;
    // The outcome this header must lead to.
    Kind kind;
};

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, DecidesWhetherTheTablesAreRead) {
    const ReadLog log = ReadFromBytes(GetParam().file);
    EXPECT_EQ(log.kind, GetParam().kind);
    // A header that stops the read hands on no import, and a read package hands on at least one.
    if (GetParam().kind != Kind::Read) EXPECT_TRUE(log.calls.empty());
    else EXPECT_FALSE(log.calls.empty());
}

// Header fields are four bytes as EncodeUInt32 gives them, at fixed offsets: tag 0, name count 12,
// name offset 16, import count 28 and import offset 32.
std::string WithTag(std::string file, std::string tag) { return file.replace(0, 4, tag); }
std::string WithField(std::string file, std::size_t offset, std::uint32_t value) {
    return file.replace(offset, 4, fixtures::EncodeUInt32(value));
}

// The tag is checked before the counts, so a wrong tag wins over zero counts. Fewer than 36 bytes
// is too short, while exactly 36 bytes reads.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderTest,
    ::testing::Values(
        HeaderCase{"TagLittleEndian", WithTag(kSmall, Bytes({0xC1, 0x83, 0x2A, 0x9E})), Kind::Read},
        HeaderCase{"TagBigEndian", WithTag(kSmall, Bytes({0x9E, 0x2A, 0x83, 0xC1})), Kind::WrongTag},
        HeaderCase{"TagOneBitOff", WithTag(kSmall, Bytes({0xC1, 0x83, 0x2A, 0x9F})), Kind::WrongTag},
        HeaderCase{"TagZero", WithTag(kSmall, Bytes({0, 0, 0, 0})), Kind::WrongTag},
        HeaderCase{"NameCountZero", WithField(kSmall, 12, 0), Kind::NoTables},
        HeaderCase{"ImportCountZero", WithField(kSmall, 28, 0), Kind::NoTables},
        HeaderCase{"BothCountsZero", WithField(WithField(kSmall, 12, 0), 28, 0), Kind::NoTables},
        HeaderCase{"WrongTagBeforeZeroCounts", WithTag(WithField(kSmall, 12, 0), "abcd"), Kind::WrongTag},
        HeaderCase{"Empty", "", Kind::TooShort},
        HeaderCase{"HeaderCutByOneByte", kSmall.substr(0, 35), Kind::TooShort},
        HeaderCase{"OnlyTheHeader", kSmall.substr(0, 36), Kind::Read}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ReadPackage, AHeaderAloneReadsEmptyNamesAndZeroImports) {
    // The 36-byte header claims five names and three imports with nothing behind it, so every name
    // reads empty and every import is all zeros.
    const ReadLog log = ReadFromBytes(kSmall.substr(0, 36));
    EXPECT_EQ(log.nameCount, 5u);
    EXPECT_TRUE(log.names.empty()); // every name is the empty text
    EXPECT_EQ(log.Expanded(), std::vector<ImportEntry>(3));
}

TEST(ReadPackage, ZeroCountsMeanAPackageWithoutDependencies) {
    PackageWriter w;
    w.AddName("Core");
    const std::string bytes = w.Bytes();
    BytesInput input(bytes);
    // The package has a name but no import, so its import count is zero: the outcome is NoTables,
    // which still counts as a package.
    ReadOutcome outcome = ReadPackage(input, [](auto&&...) { FAIL() << "no import to hand on"; });
    EXPECT_EQ(outcome.kind, Kind::NoTables);
    EXPECT_TRUE(outcome.IsPackage());
    EXPECT_EQ(Describe(outcome), "a package without imports");
}

struct OpenCase {
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::string path; // relative to a fresh tree holding "folder/" and, on POSIX, "pipe" (on Windows
                      // "held", which another handle holds open); "" stays empty
    enum class Why { NotFound, NoSuchFolder, Folder, InUse, NotAFile } why;
};

// The system's text for why the file does not open, as the platform layer gives it.
std::string ExpectedText(OpenCase::Why why) {
    using Why = OpenCase::Why;
#ifdef _WIN32
    // A folder and a device get fixed texts; the other reasons come from system error codes.
    switch (why) {
    case Why::NotFound: return fixtures::OsErrorText(ERROR_FILE_NOT_FOUND);
    case Why::NoSuchFolder: return fixtures::OsErrorText(ERROR_PATH_NOT_FOUND);
    case Why::Folder: return "Is a folder";
    case Why::InUse: return fixtures::OsErrorText(ERROR_SHARING_VIOLATION);
    case Why::NotAFile: return "Not a regular file";
    }
#else
    switch (why) {
    case Why::NotFound:
    // On POSIX, a missing file and a missing folder on the path both give ENOENT.
    case Why::NoSuchFolder: return fixtures::OsErrorText(ENOENT);
    case Why::Folder: return fixtures::OsErrorText(EISDIR);
    case Why::InUse: return fixtures::OsErrorText(EBUSY);
    case Why::NotAFile: return "Not a regular file";
    }
#endif
    return {};
}

class CannotOpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(CannotOpenTest, ReadsNothingAndSaysWhy) {
    TempTree tree;
    tree.AddFolder("folder");
#ifdef _WIN32
    const std::string heldPath = tree.AddFile("held", "held open");
    // Share mode 0 refuses every other open of held while this handle lives, so the reader's own
    // open meets a sharing violation.
    const HANDLE held = ::CreateFileA(heldPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Closes the handle when the test body ends, even when an assertion returns early.
    struct Closer {
        HANDLE handle;
        ~Closer() { ::CloseHandle(handle); }
    } closeHeld{held};
#else
    // A named pipe exists on disk but is not a regular file, which the reader must report.
    ASSERT_EQ(::mkfifo((tree / "pipe").c_str(), 0600), 0);
#endif
    // An empty parameter stays an empty path instead of naming the tree's root.
    const std::string path = GetParam().path.empty() ? "" : (tree / GetParam().path).string();
    bool called = false;
    const ReadOutcome outcome = fixtures::ReadPackageFile(path, [&](auto&&...) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(outcome.kind, Kind::CannotOpen);
    EXPECT_FALSE(outcome.IsPackage());
    EXPECT_EQ(outcome.message, ExpectedText(GetParam().why));
    // Describe puts "cannot open: " before the system's text.
    EXPECT_EQ(Describe(outcome), "cannot open: " + outcome.message);
}

using Why = OpenCase::Why;
// EmptyName expects NotFound: on both platforms an empty path reads as a missing file.
const OpenCase kOpenCases[] = {
    {"Missing", "nothing.u", Why::NotFound},
    {"MissingFolder", "nothing/p.u", Why::NoSuchFolder},
    {"EmptyName", "", Why::NotFound},
    {"Folder", "folder", Why::Folder},
    {"FolderWithSlash", "folder/", Why::Folder},
#ifdef _WIN32
    {"HeldOpenByAnotherHandle", "held", Why::InUse},
    {"Device", "NUL", Why::NotAFile},
#else
    {"NamedPipe", "pipe", Why::NotAFile},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, CannotOpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ReadPackage, DescribesFilesThatAreNoPackage) {
    BytesInput shortInput("abc");
    // Describe spells out the two ways a file can fail to be a package.
    EXPECT_EQ(Describe(ReadPackage(shortInput, [](auto&&...) {})), "not a package: shorter than the 36-byte header");
    const std::string tagged = WithTag(kSmall, "abcd");
    BytesInput taggedInput(tagged);
    EXPECT_EQ(Describe(ReadPackage(taggedInput, [](auto&&...) {})), "not a package: wrong tag");
}

TEST(ReadPackage, UsesARelativePathAgainstTheCurrentFolder) {
    TempTree tree;
    SmallPackage().WriteTo(tree / "small.u");
    const auto before = std::filesystem::current_path();
    // Changing into the tree makes "small.u" resolve there; the old folder is restored before the
    // assertion, so a failure cannot leave the process elsewhere.
    std::filesystem::current_path(tree.Root());
    const ReadLog log = ReadAll("small.u");
    std::filesystem::current_path(before);
    EXPECT_EQ(log.calls.size(), 3u);
}

// Offsets are signed 32-bit positions: from 0x80000000 on the seek is refused.
struct SeekCase {
    friend void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::size_t field;
    std::uint32_t offset;
};

class RefusedSeek : public ::testing::TestWithParam<SeekCase> {};

// A file and bytes in memory refuse it alike.
TEST_P(RefusedSeek, RaisesAFileErrorAndHandsOnNothing) {
    TempTree tree;
    // Fields 16 and 32 hold the name and import offsets; with the top bit set they are negative as
    // signed 32-bit positions.
    const std::string bytes = WithField(kSmall, GetParam().field, GetParam().offset);
    const auto path = tree.AddFile("p.u", bytes);
    BytesInput input(bytes);
    using Consumer = std::function<void(const ImportEntry&, std::uint32_t, const NameTable&)>;
    // The same bytes go once through a real file and once through memory, and both must refuse the
    // seek with the same error.
    const std::function<ReadOutcome(const Consumer&)> reads[] = {
        [&](const Consumer& consumer) { return fixtures::ReadPackageFile(path, consumer); },
        [&](const Consumer& consumer) { return ReadPackage(input, consumer); },
    };
    for (const auto& read : reads) {
        bool called = false;
        try {
            read([&](auto&&...) { called = true; });
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation(), FileError::Operation::Seek);
            // The message is the text of the platform's negative-seek error, and what() puts "seek
            // failed: " before it.
            EXPECT_EQ(error.osMessage(), fixtures::OsErrorText(fixtures::NegativeSeekError()));
            EXPECT_EQ(std::string(error.what()), "seek failed: " + error.osMessage());
        }
        EXPECT_FALSE(called);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, RefusedSeek,
                         ::testing::Values(SeekCase{"NameOffset80000000", 16, 0x80000000},
                                           SeekCase{"NameOffsetFFFFFFFF", 16, 0xFFFFFFFF},
                                           SeekCase{"ImportOffset80000000", 32, 0x80000000},
                                           SeekCase{"ImportOffsetFFFFFFFF", 32, 0xFFFFFFFF}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ReadPackage, ANameOffsetPastTheEndGivesEmptyNames) {
    // Offsets from the file's end up to 0x7FFFFFFF are valid seeks that read nothing, so all five
    // names are empty; the calls still match because they carry indices, not texts.
    for (std::uint32_t offset : {std::uint32_t(kSmall.size()), 0x10000000u, 0x7FFFFFFFu}) {
        const ReadLog log = ReadFromBytes(WithField(kSmall, 16, offset));
        EXPECT_EQ(log.kind, Kind::Read);
        EXPECT_EQ(log.nameCount, 5u);
        EXPECT_TRUE(log.names.empty()) << offset; // every name is the empty text
        EXPECT_EQ(log.calls, ReadFromBytes(kSmall).calls) << offset;
    }
}

TEST(ReadPackage, AnImportOffsetPastTheEndGivesZeroImports) {
    // Past the end each import reads as zeros, and the three alike entries arrive as one call with
    // repeat 3.
    const ReadLog log = ReadFromBytes(WithField(kSmall, 32, 0x7FFFFFFF));
    EXPECT_EQ(log.calls, (std::vector<ImportCall>{{ImportEntry{}, 3}}));
}

TEST(ReadPackage, TablesMayOverlapAndLieInAnyOrder) {
    // The import table first, the name table behind it; the header's offsets say where.
    PackageWriter names = SmallPackage();
    const std::string bytes = names.Bytes();
    const std::size_t nameTable = names.NameTableOffset(), importTable = names.ImportTableOffset();
    // The header, then everything from the import table on, then the name table; this assumes the
    // writer puts the import table last.
    std::string swapped = bytes.substr(0, 36) + bytes.substr(importTable) + bytes.substr(nameTable, importTable - nameTable);
    // The name table now starts right after the moved import table, at 36 plus that table's
    // length.
    swapped = WithField(swapped, 16, static_cast<std::uint32_t>(36 + bytes.size() - importTable));
    swapped = WithField(swapped, 32, 36);
    EXPECT_EQ(ReadFromBytes(swapped).calls, ReadFromBytes(bytes).calls);
}

// Cutting a good package anywhere: never an error, and exactly what reading the bytes that are
// left, with every missing byte as 0, gives. The tables are long enough that the first entries
// are read from a full buffer and the last ones from the bytes that the cut leaves.
TEST(ReadPackage, ACutFileReadsAsItsBytesWithZerosAfterThem) {
    for (std::uint32_t version : {63u, 128u}) {
        PackageWriter w = SmallPackage(version);
        // Each name is one byte longer than the one before and ends in a byte above 0x7F, so the
        // cuts land inside names of many lengths.
        for (int i = 0; i < 20; ++i) w.AddName("Name" + std::string(static_cast<std::size_t>(i), 'x') + "\xC4", i);
        w.AddName("Package");
        for (int i = 0; i < 30; ++i) w.AddImport({i - 15, i % 7, -i * 1000, i * 4500});
        w.AddImport({0, 1, -1, 0});
        w.AddImport({0, 1, -300, 200000}); // a three-byte index at the end
        const std::string full = w.Bytes();
        // Counts the length down from the full size to 0, so the uncut file is checked first.
        for (std::size_t length = full.size() + 1; length-- > 0;) {
            const std::string cut = full.substr(0, length);
            ReadLog log;
            // ModelRead is the reference that pads with zeros; the reader must match it in kind,
            // name count, names and expanded imports.
            ASSERT_NO_THROW(log = ReadFromBytes(cut)) << length;
            const ReadLog expected = fixtures::ModelRead(cut);
            EXPECT_EQ(log.kind, expected.kind) << length;
            EXPECT_EQ(log.nameCount, expected.nameCount) << length;
            EXPECT_EQ(log.names, expected.names) << length;
            EXPECT_EQ(log.Expanded(), expected.Expanded()) << "version " << version << ", length " << length;
        }
    }
}

TEST(ReadPackage, ReadsTablesThatCrossTheBufferLikeAnyOther) {
    // Enough long names and imports to fill several buffers, with fields across every boundary.
    PackageWriter w;
    w.AddName("Core");
    w.AddName("Package");
    for (int i = 0; i < 3000; ++i) w.AddName(std::string(40 + i % 97, static_cast<char>('a' + i % 26)), i);
    // Names of 40 to 136 bytes and imports with mixed signs and large object indices give fields
    // of varying size that straddle every buffer edge.
    for (int i = 0; i < 30000; ++i) w.AddImport({i % 7 - 3, i % 3000, -(i % 5000), i * 7919 - 100000000});
    const std::string bytes = w.Bytes();
    const ReadLog log = ReadFromBytes(bytes);
    const ReadLog expected = fixtures::ModelRead(bytes);
    EXPECT_EQ(log.names, expected.names);
    EXPECT_EQ(log.calls, expected.calls);
    EXPECT_EQ(log.calls.size(), 30000u);
}

// A package's bytes in memory that count what is read of them.
class CountingInput final : public PackageInput {
public:
    // Counts seeks, reads and bytes asked for; bytesRead adds the size requested, not what the
    // read returned.
    explicit CountingInput(std::string bytes) : bytes_(std::move(bytes)), inner_(bytes_) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    void Seek(std::int32_t position) override {
        ++seeks;
        inner_.Seek(position);
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
        ++reads;
        bytesRead += size;
        return inner_.Read(buffer, size);
    }
    int seeks = 0, reads = 0;
    std::size_t bytesRead = 0;

private:
    std::string bytes_;
    BytesInput inner_;
};

// The tables are read, not what lies between them: the header and the name table that follows it
// come in one read, and the import table behind a megabyte of objects in one more.
TEST(ReadPackage, ReadsTheTablesAndNotTheBytesBetweenThem) {
    PackageWriter w = SmallPackage();
    // A GUID and a generation lengthen the header, and a megabyte of filler pushes the import
    // table far away.
    w.guid = "9F8E7D6C5B4A39281706F5E4D3C2B1A0";
    w.generations = {{40, 120}};
    const std::string dense = w.Bytes();
    const std::size_t importsAt = w.ImportTableOffset();
    std::string bytes = dense.substr(0, importsAt) + std::string(1 << 20, '\x5A') + dense.substr(importsAt);
    // The import offset moves past the filler, so the table is still found.
    bytes = WithField(bytes, 32, static_cast<std::uint32_t>(importsAt + (1 << 20)));
    CountingInput input(bytes);
    std::vector<ImportCall> calls;
    ReadPackage(input, [&](const ImportEntry& entry, std::uint32_t repeat, const NameTable&) { calls.push_back({entry, repeat}); });
    EXPECT_EQ(calls, ReadFromBytes(kSmall).calls);
    // One read covers the header and the names, and one seek plus one read fetch the import table,
    // so the filler is never read.
    EXPECT_EQ(input.reads, 2);
    EXPECT_EQ(input.seeks, 1);
    // The bytes asked for stay within two first-read sizes, far below the megabyte of filler.
    EXPECT_LE(input.bytesRead, 2 * ByteCursor::kFirstRead);
}

// Counts far beyond what the file holds: the entries past its end are all alike.
TEST(ReadPackage, HugeCountsReadTheFileAndHandOnTheRestOnce) {
    const PackageWriter w = fixtures::HugeCountsPackage();
    const std::string bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 100u);
    BytesInput input(bytes);

    const NameTable* table = nullptr;
    std::uint64_t total = 0;
    std::vector<ImportCall> calls;
    std::uint32_t stored = 0;
    ReadPackage(input, [&](const ImportEntry& entry, std::uint32_t repeat, const NameTable& names) {
        table = &names;
        stored = names.StoredCount();
        // The table reports the header's count but stores only what the file holds; an index
        // beyond that returns the empty text and flags 0.
        EXPECT_EQ(names.Count(), 0xFFFFFFFFu);
        EXPECT_EQ(names.Text(0xFFFFFFFE), "");
        EXPECT_EQ(names.Flags(0xFFFFFFFE), 0u);
        total += repeat;
        calls.push_back({entry, repeat});
    });
    EXPECT_NE(table, nullptr);
    EXPECT_EQ(total, 0xFFFFFFFFu);
    EXPECT_LE(stored, bytes.size()); // memory follows the file, not the count
    ASSERT_GE(calls.size(), 2u);
    // Each real entry comes with repeat 1, and the trailing run of zero entries comes as one call,
    // so the repeats sum to 0xFFFFFFFF; with 5 calls, the last one repeats 0xFFFFFFFB times.
    EXPECT_EQ(calls.back(), (ImportCall{ImportEntry{}, static_cast<std::uint32_t>(0xFFFFFFFF - (calls.size() - 1))}));
    EXPECT_EQ(calls, fixtures::ModelRead(bytes).calls);

    // The same file with a count that can be read one entry at a time gives the same entries.
    PackageWriter smaller = w;
    smaller.nameCount = 100000;
    smaller.importCount = 100000;
    const ReadLog log = ReadFromBytes(smaller.Bytes());
    std::vector<ImportEntry> expected;
    // Expands the calls of the huge read but stops at 100000 entries, the count of the smaller
    // file.
    for (const auto& call : calls) expected.insert(expected.end(), std::min<std::uint32_t>(call.repeat, 100000 - expected.size()), call.entry);
    EXPECT_EQ(log.Expanded(), expected);
}

// From version 68 on the header goes on with the GUID and the generations; the table of names
// still lies where its offset says.
TEST(ReadPackage, TheGuidAndTheGenerationsFollowTheHeaderFromVersion68) {
    struct Case {
        const char* what;
        std::uint32_t version;
        bool hasGuid;
    };
    // Only the low 16 bits of the version decide: licensee 29 over 128 leaves 128 there, which is
    // at least 68, while 67 is below.
    for (const Case& c : {Case{"68", 68, true}, Case{"128 of licensee 29", 29u << 16 | 128, true}, Case{"67", 67, false}}) {
        SCOPED_TRACE(c.what);
        PackageWriter w;
        w.version = c.version;
        w.guid = "F99FC7414AC8F63EDAD21492B1190016";
        w.generations = {{10, 20}, {11, 22}};
        w.AddPackageImport("Engine");
        const std::string bytes = w.Bytes();
        BytesInput input(bytes);
        const ReadOutcome outcome = ReadPackage(input, [](auto&&...) {});
        EXPECT_EQ(outcome.header.hasGuid, c.hasGuid);
        // Without a GUID, nothing more is checked.
        if (!c.hasGuid) continue;
        EXPECT_EQ(GuidText(outcome.header.guid), "F99FC7414AC8F63EDAD21492B1190016");
        EXPECT_EQ(outcome.header.generationCount, 2u);
        EXPECT_EQ(outcome.header.generations, (std::vector<Generation>{{10, 20}, {11, 22}}));
        // The name table is still found by its offset behind the longer header.
        EXPECT_EQ(ReadFromBytes(w.Bytes()).names, (std::vector<std::string>{"Core", "Package", "Engine"}));
    }
}

// A claimed count of generations is kept as far as the file goes, and to a bound; a GUID that the
// end of the file cuts off is none.
TEST(ReadPackage, HugeOrCutOffGenerations) {
    PackageWriter w;
    w.guid = "00000001000000020000000300000004";
    w.generations = {{1, 2}, {3, 4}, {5, 6}};
    std::string bytes = w.Bytes();
    // Offset 52 follows the 36-byte header and the 16-byte GUID, so it holds the generation count,
    // set here to 0xFFFFFFFF.
    bytes.replace(52, 4, fixtures::EncodeUInt32(0xFFFFFFFF));
    BytesInput input(bytes);
    ReadOutcome outcome = ReadPackage(input, [](auto&&...) {});
    EXPECT_EQ(outcome.header.generationCount, 0xFFFFFFFFu);
    // The claimed count is kept as it stands, but at most kGenerationsKept generations are stored,
    // and the first of them comes from the file.
    EXPECT_LE(outcome.header.generations.size(), PackageHeader::kGenerationsKept);
    EXPECT_EQ(outcome.header.generations.front(), (Generation{1, 2}));

    // The GUID spans bytes 36 to 52, so 44 bytes cut it in half and the header has no GUID.
    const std::string cut = bytes.substr(0, 44);
    BytesInput cutInput(cut);
    EXPECT_FALSE(ReadPackage(cutInput, [](auto&&...) {}).header.hasGuid);
}

} // namespace
} // namespace lintara
