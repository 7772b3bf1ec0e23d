#include "cli/common/display_text.h"
#include "cli/common/json_output.h"

#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace lintara::cli {
namespace {

struct Case {
    std::string input; // UTF-8, or bytes that are not
    std::string line;  // EscapeForLine
    std::string json;  // OneLine of the JsonText
    std::string parsed; // what a JSON reader makes of `json`
};

// Names reach these functions converted from code page 1252; paths as the command line gave them.
const Case kCases[] = {
    {"core", "core", "\"core\"", "core"},
    {"", "", "\"\"", ""},
    {AnsiToUtf8("\xC4rger"), "\xC3\x84rger", "\"\xC3\x84rger\"", "\xC3\x84rger"},
    {AnsiToUtf8("x\x81y"), "x\\x81y", "\"x\\u0081y\"", "x\xC2\x81y"}, // undefined in 1252
    {AnsiToUtf8("\x8D\x8F\x90\x9D"), "\\x8D\\x8F\\x90\\x9D", "\"\\u008d\\u008f\\u0090\\u009d\"", "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    {AnsiToUtf8("\x80\x9F"), "\xE2\x82\xAC\xC5\xB8", "\"\xE2\x82\xAC\xC5\xB8\"", "\xE2\x82\xAC\xC5\xB8"}, // defined ones
    {"a\tb\nc\rd", "a\\tb\\nc\\rd", "\"a\\tb\\nc\\rd\"", "a\tb\nc\rd"},
    {"\x01\x1F\x7F\b\f", "\\x01\\x1F\\x7F\\x08\\x0C", "\"\\u0001\\u001f\\u007f\\b\\f\"", "\x01\x1F\x7F\b\f"},
#ifdef _WIN32
    {"back\\slash", "back\\slash", "\"back\\\\slash\"", "back\\slash"}, // a folder separator on Windows
#else
    {"back\\slash", "back\\\\slash", "\"back\\\\slash\"", "back\\slash"},
#endif
    {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\"", "say \"hi\""},
    {"/tmp/\xF0\x9F\x98\x80.u", "/tmp/\xF0\x9F\x98\x80.u", "\"/tmp/\xF0\x9F\x98\x80.u\"", "/tmp/\xF0\x9F\x98\x80.u"},
    // Bytes that are not UTF-8: shown as bytes in lines, read as code page 1252 in json.
    {"/tmp/\xC4.u", "/tmp/\\xC4.u", "\"/tmp/\xC3\x84.u\"", "/tmp/\xC3\x84.u"}, // a lone lead byte
    {"\x80\x81\xFF", "\\x80\\x81\\xFF", "\"\xE2\x82\xAC\\u0081\xC3\xBF\"", "\xE2\x82\xAC\xC2\x81\xC3\xBF"},
    {"\xC0\xAF", "\\xC0\\xAF", "\"\xC3\x80\xC2\xAF\"", "\xC3\x80\xC2\xAF"}, // overlong "/"
    {"\xED\xA0\x80", "\\xED\\xA0\\x80", "\"\xC3\xAD\xC2\xA0\xE2\x82\xAC\"", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // a surrogate
    {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\"\xC3\xB4\\u0090\xE2\x82\xAC\xE2\x82\xAC\"", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"}, // above U+10FFFF
    {"\xE2\x82", "\\xE2\\x82", "\"\xC3\xA2\xE2\x80\x9A\"", "\xC3\xA2\xE2\x80\x9A"}, // cut off
};

TEST(EscapeForLine, KeepsTextAndShowsWhatWouldBreakALine) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        EXPECT_EQ(EscapeForLine(c.input), c.line);
    }
}

TEST(EscapeForLine, LeavesNoByteThatEndsALineOrAColumnOrIsInvalid) {
    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    for (const std::string& input : {everyByte, AnsiToUtf8(everyByte)}) {
        const std::string line = EscapeForLine(input);
        EXPECT_EQ(line.find_first_of("\t\n\r"), std::string::npos);
        for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
        // What remains is valid UTF-8: a JSON reader takes it inside a string once the
        // backslashes are doubled.
        std::string quoted = "\"";
        for (char c : line) quoted += c == '\\' ? std::string("\\\\") : c == '"' ? std::string("\\\"") : std::string(1, c);
        EXPECT_TRUE(Json::accept(quoted + "\""));
    }
}

TEST(JsonText, IsAlwaysValidAndShowsNoControlCharacterRaw) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        const std::string json = OneLine(Json(JsonText(c.input)));
        EXPECT_EQ(json, c.json);
        EXPECT_EQ(Json::parse(json).get<std::string>(), c.parsed);
    }
}

TEST(JsonText, EveryByteGivesValidJson) {
    for (int b = 0; b < 256; ++b) {
        const std::string json = OneLine(Json(JsonText(std::string(1, static_cast<char>(b)))));
        EXPECT_TRUE(Json::accept(json)) << b;
        for (char c : json) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << b;
        EXPECT_EQ(json.find("\xc2\x8", 0), std::string::npos);
    }
}

// But for DEL and the C1 control characters, which it escapes, OneLine writes a value as the JSON
// library writes it on one line: every character, and values of every kind nested.
TEST(OneLine, WritesWhatTheJsonLibraryWritesButForDelAndC1) {
    for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x1000 ? 1 : 61) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0x7F || (c >= 0x80 && c <= 0x9F)) continue;
        std::string text = "a";
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            text += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            text += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                     static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        text += "z";
        ASSERT_EQ(OneLine(Json(text)), Json(text).dump()) << static_cast<std::uint32_t>(c);
    }
    const Json nested = Json::parse(R"({"a":[1,-2,3.5,true,null,"x\"y",{"b":{},"c":[]}],"d\n":18446744073709551615,"e":"\u00e9"})");
    EXPECT_EQ(OneLine(nested), nested.dump());
    EXPECT_EQ(OneLine(Json::array()), "[]");
    EXPECT_EQ(OneLine(Json::object()), "{}");
}

// A line written member by member is the line of the same object.
TEST(OneLine, AnObjectWrittenMemberByMemberIsTheSame) {
    const std::string path = "/tmp/\xC4\x7F.u"; // bytes that are not UTF-8, and DEL
    const std::string line =
        JsonObjectLine().Text("name", path).TextOrNull("file", "").TextOrNull("guid", "AB").Bool("stock", true).Number("size", 18446744073709551615u).Line();
    const Json object{{"name", JsonText(path)}, {"file", nullptr}, {"guid", "AB"}, {"stock", true}, {"size", 18446744073709551615u}};
    EXPECT_EQ(line, OneLine(object));
    EXPECT_EQ(JsonObjectLine().Line(), "{}");
    EXPECT_EQ(JsonString(path), OneLine(Json(JsonText(path))));
}

TEST(DisplayWidth, CountsCharactersNotBytes) {
    EXPECT_EQ(DisplayWidth(""), 0u);
    EXPECT_EQ(DisplayWidth("core"), 4u);
    EXPECT_EQ(DisplayWidth(AnsiToUtf8("\xC4rger\x80")), 6u);
    EXPECT_EQ(DisplayWidth(EscapeForLine(AnsiToUtf8("x\x81"))), 5u); // x\x81
}

} // namespace
} // namespace lintara::cli
