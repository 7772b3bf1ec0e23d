#include "analysis/package_reader.h"
#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <stdexcept>

namespace lintara {
namespace {

using fixtures::Bytes;

struct NameCase {
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::uint32_t version;
    std::string bytes;     // the whole name table, up to the end of the file
    std::string text;      // the first name
    std::uint64_t consumed; // its bytes, before its flags
};

// A package of that version whose name table, at the end of the file, holds these bytes, and
// whose one import lies beyond the end; what the reader's table holds.
NameTable ReadTable(std::uint32_t version, std::uint32_t count, const std::string& bytes) {
    std::string file;
    for (const std::uint32_t field : {kPackageTag, version, 0u, count, 36u, 0u, 0u, 1u, 0x7FFFFFFFu})
        file += fixtures::EncodeUInt32(field);
    file += bytes;
    BytesInput input(file);
    std::optional<NameTable> table;
    ReadPackage(input, [&](const ImportEntry&, std::uint32_t, const NameTable& names) { table = names; });
    if (!table) throw std::logic_error("no import was handed on");
    return *table;
}

class NameReading : public ::testing::TestWithParam<NameCase> {};

// The flags follow the text, so they show where the reader took the text to end.
TEST_P(NameReading, ReadsTheTextInTheEncodingTheVersionChooses) {
    const NameCase& c = GetParam();
    const NameTable names = ReadTable(c.version, 1, c.bytes);
    EXPECT_EQ(names.Text(0), c.text);
    EXPECT_TRUE(names.Text(1).empty());
    std::string flags = c.bytes.size() > c.consumed ? c.bytes.substr(c.consumed, 4) : "";
    flags.resize(4, '\0');
    EXPECT_EQ(fixtures::EncodeUInt32(names.Flags(0)), flags);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

INSTANTIATE_TEST_SUITE_P(
    Encodings, NameReading,
    ::testing::Values(
        NameCase{"zero-terminated at 63", 63, "Core" + Bytes({0, 'X'}), "Core", 5},
        NameCase{"length-prefixed at 64", 64, Bytes({5}) + "Core" + Bytes({0, 'X'}), "Core", 6},
        NameCase{"high bits do not choose (63)", 0x1003F, "Core" + Bytes({0, 5}), "Core", 5},
        NameCase{"high bits do not choose (64)", 0x10040, Bytes({5}) + "Core" + Bytes({0}), "Core", 6},
        NameCase{"low bits 0xFFFF are length-prefixed", 0xFFFF, Bytes({2, 'a', 0}), "a", 3},
        NameCase{"version 0 is zero-terminated", 0, Bytes({2, 'a', 0}), Bytes({2, 'a'}), 3},
        NameCase{"length 0 is the empty text", 128, Bytes({0, 'a', 0}), "", 1},
        NameCase{"zero inside: the rest is skipped", 128, Bytes({5, 'a', 'b', 0, 'c', 'd', 'X'}), "ab", 6},
        NameCase{"zero first: the empty text", 128, Bytes({3, 0, 'a', 0, 'X'}), "", 4},
        NameCase{"no zero: all the bytes", 128, Bytes({3, 'a', 'b', 'c', 'X'}), "abc", 4},
        NameCase{"length 0x41 is a length", 128, Bytes({0x41}) + Repeat('q', 65) + "X", Repeat('q', 65), 66},
        NameCase{"length 0xFF", 128, Bytes({0xFF}) + Repeat('r', 255), Repeat('r', 255), 256},
        NameCase{"bytes above 0x7F stand as they are", 128, Bytes({3, 0xC4, 0x81, 0}), Bytes({0xC4, 0x81}), 4},
        NameCase{"zero-terminated empty", 63, Bytes({0, 'a'}), "", 1},
        NameCase{"zero-terminated cut by the end", 63, "abc", "abc", 3},
        NameCase{"length-prefixed cut by the end", 128, Bytes({9, 'a', 'b'}), "ab", 10},
        NameCase{"zero-terminated at the end", 63, "", "", 0},
        NameCase{"length-prefixed at the end", 128, "", "", 1}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(NameReading, ReadsNamesOneAfterAnother) {
    // Two names and their flags, each right after the one before.
    const NameTable names =
        ReadTable(128, 2, Bytes({5}) + "Core" + Bytes({0, 1, 0, 0, 0, 8}) + "Package" + Bytes({0, 2, 0, 0, 0}));
    EXPECT_EQ(names.Text(0), "Core");
    EXPECT_EQ(names.Flags(0), 1u);
    EXPECT_EQ(names.Text(1), "Package");
    EXPECT_EQ(names.Flags(1), 2u);
    EXPECT_EQ(names.StoredCount(), 2u);
}

// The table keeps the file's bytes of each length-prefixed name as they stand, and its text ends
// at the first zero byte among them, wherever the buffer is cut.
TEST(NameTable, ATextEndsAtAZeroInsideTheName) {
    {
        fixtures::PackageWriter w;
        w.AddName("Package");
        for (int i = 0; i < 4000; ++i) {
            std::string name(static_cast<std::size_t>(10 + i % 90), static_cast<char>('a' + i % 26));
            if (i % 3 == 0) name[static_cast<std::size_t>(i % 7)] = '\0';
            w.AddName(name);
        }
        w.AddImport({0, 0, 0, 1});
        const std::string bytes = w.Bytes();
        const fixtures::ReadLog log = fixtures::ReadFromBytes(bytes);
        EXPECT_EQ(log.names, fixtures::ModelRead(bytes).names);
        ASSERT_EQ(log.names.size(), 4001u);
        EXPECT_EQ(log.names[1], "");
        EXPECT_EQ(log.names[2], std::string(11, 'b'));
        EXPECT_EQ(log.names[4], "ddd");
    }
}

// Every entry keeps its text and its flags, in both encodings of names, one of them longer than
// the reader's whole buffer.
TEST(NameTable, KeepsEveryTextAndItsFlags) {
    for (const std::uint32_t version : {63u, 128u}) {
        SCOPED_TRACE(version);
        fixtures::PackageWriter w;
        w.version = version;
        std::vector<std::string> texts;
        for (std::uint32_t i = 0; i < 9000; ++i) {
            std::size_t length = 1 + i % 200;
            if (version < 64 && i == 4500) length = 100000;
            texts.push_back(std::string(length, static_cast<char>('a' + i % 26)));
            w.AddName(texts.back(), i * 7919u);
        }
        w.AddImport({0, 0, 0, 0});
        const std::string bytes = w.Bytes();
        BytesInput input(bytes);
        int calls = 0;
        ReadPackage(input, [&](const ImportEntry&, std::uint32_t, const NameTable& names) {
            ++calls;
            ASSERT_EQ(names.StoredCount(), texts.size());
            for (std::uint32_t i = 0; i < texts.size(); ++i) {
                ASSERT_EQ(names.Text(i), texts[i]) << i;
                ASSERT_EQ(names.Flags(i), i * 7919u) << i;
            }
        });
        EXPECT_EQ(calls, 1);
    }
}

} // namespace
} // namespace lintara
