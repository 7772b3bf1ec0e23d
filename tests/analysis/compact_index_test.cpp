/*
 * Tests how the package cursor reads compact indexes and 32-bit integers from byte strings,
 * including strings cut off by the end of the data. Decoding cases check the value, how many bytes
 * were consumed and that the byte after the index is left unread. Cut-off cases check that missing
 * bytes read as zero. Encoding cases round-trip values through the fixture's encoder and the
 * reader.
 */
#include "analysis/package_reader.h"
#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace lintara {
namespace {

using fixtures::Bytes;
using fixtures::CursorOver;

// The bytes in hexadecimal, as the examples give them: "40 01".
std::string Hex(const std::string& bytes) {
    // Each byte gives two digits, high nibble first, so 0x40 0x01 becomes "40 01"; an empty string
    // prints as "no bytes".
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex.empty() ? "no bytes" : hex;
}

struct CompactCase {
    friend void PrintTo(const CompactCase& c, std::ostream* os) { *os << Hex(c.bytes); }
    std::string bytes;
    std::int32_t value;
    std::uint64_t consumed; // bytes that belong to the index
};

class CompactIndexDecoding : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactIndexDecoding, DecodesTheValueAndConsumesItsBytes) {
    const CompactCase& c = GetParam();
    // A 0x77 sentinel follows the case's bytes, so the read after the index shows whether the
    // cursor stopped in the right place.
    CursorOver over(c.bytes + Bytes({0x77}));
    EXPECT_EQ(over.cursor.ReadCompactIndex(), c.value);
    EXPECT_EQ(over.cursor.Position(), c.consumed);
    // When the case holds more bytes than the index, as with the 0x99 after the last five-byte
    // case, that byte must come next; otherwise the sentinel does.
    EXPECT_EQ(over.cursor.ReadByte(), c.bytes.size() > c.consumed ? std::uint8_t(c.bytes[c.consumed]) : 0x77);
}

// The cases show the layout: the first byte has a sign flag 0x80, a continue flag 0x40 and six
// value bits. Each following byte gives seven bits, with 0x80 as its continue flag, and a fifth
// byte is shifted left by 27 whole. So 41 02 is 1 + (2 << 6) = 129. In 40 80 80 80 FF, 0xFF << 27
// keeps 32 bits, which gives -134217728.
INSTANTIATE_TEST_SUITE_P(FormatExamples, CompactIndexDecoding,
                         ::testing::Values(CompactCase{Bytes({0x05}), 5, 1},                                //
                                           CompactCase{Bytes({0x85}), -5, 1},                               //
                                           CompactCase{Bytes({0x3F}), 63, 1},                               //
                                           CompactCase{Bytes({0x80}), 0, 1},                                //
                                           CompactCase{Bytes({0x40, 0x01}), 64, 2},                         //
                                           CompactCase{Bytes({0xC0, 0x01}), -64, 2},                        //
                                           CompactCase{Bytes({0x41, 0x02}), 129, 2},                        //
                                           CompactCase{Bytes({0x7F, 0xFF, 0xFF, 0xFF, 0x1F}), -1, 5},        //
                                           CompactCase{Bytes({0x40, 0x80, 0x80, 0x80, 0x10}), INT_MIN, 5},  //
                                           CompactCase{Bytes({0x40, 0x80, 0x80, 0x80, 0xFF}), -134217728, 5},
                                           CompactCase{Bytes({0x40, 0x80, 0x80, 0x80, 0x01, 0x99}), 134217728, 5}));

// A continue flag on the last byte of the file: the bytes after it read as 0, which ends the index.
struct CutCase {
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << Hex(c.bytes); }
    std::string bytes;
    std::int32_t value;
};

class CompactIndexAtEndOfFile : public ::testing::TestWithParam<CutCase> {};

TEST_P(CompactIndexAtEndOfFile, MissingBytesReadAsZero) {
    CursorOver over(GetParam().bytes);
    EXPECT_EQ(over.cursor.ReadCompactIndex(), GetParam().value);
    EXPECT_EQ(over.cursor.Position(), GetParam().bytes.size() + 1);
}

// Each index here ends after the given bytes with its continue flag set, so one zero byte past the
// end completes it. For example, C1 is sign plus 1, which gives -1, and 41 82 83 gives 1 | 2 << 6
// | 3 << 13.
INSTANTIATE_TEST_SUITE_P(CutOff, CompactIndexAtEndOfFile,
                         ::testing::Values(CutCase{"", 0},                                    //
                                           CutCase{Bytes({0x40}), 0},                          //
                                           CutCase{Bytes({0xC1}), -1},                         //
                                           CutCase{Bytes({0x7F, 0xFF}), 0x1FFF},               //
                                           CutCase{Bytes({0x41, 0x82, 0x83}), 1 | 2 << 6 | 3 << 13},
                                           CutCase{Bytes({0xC0, 0x80, 0x80, 0x80}), 0}));

// The lengths step up at 64, 8192, 1048576 and 134217728, the first magnitudes beyond 6, 13, 20
// and 27 value bits; negative values take the length of their magnitude.
TEST(CompactIndexEncoding, RoundTripsThroughTheReader) {
    const struct {
        std::int32_t value;
        std::size_t length;
    } cases[] = {{0, 1},        {1, 1},       {-1, 1},       {63, 1},         {-63, 1},      {64, 2},
                 {-64, 2},      {8191, 2},    {8192, 3},     {1048575, 3},    {1048576, 4},  {134217727, 4},
                 {134217728, 5}, {INT_MAX, 5}, {INT_MIN, 5}, {-134217728, 5}};
    for (const auto& c : cases) {
        const std::string bytes = fixtures::EncodeCompactIndex(c.value);
        EXPECT_EQ(bytes.size(), c.length) << c.value;
        CursorOver over(bytes);
        EXPECT_EQ(over.cursor.ReadCompactIndex(), c.value);
        EXPECT_EQ(over.cursor.Position(), c.length) << c.value;
    }
}

TEST(Int32Reading, IsLittleEndianAndCompletedWithZerosAtTheEnd) {
    CursorOver whole(Bytes({0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadInt32(whole.cursor), 0x12345678);
    EXPECT_EQ(ReadInt32(whole.cursor), -1);

    CursorOver cut(Bytes({0x01, 0x02, 0xFF}));
    // The bytes 01 02 FF, with a fourth byte missing, read as 0x00FF0201 and still move the cursor
    // four bytes.
    EXPECT_EQ(ReadInt32(cut.cursor), 0x00FF0201);
    EXPECT_EQ(cut.cursor.Position(), 4u);
    EXPECT_EQ(ReadInt32(cut.cursor), 0);
}

} // namespace
} // namespace lintara
