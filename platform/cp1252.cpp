/*
 * Converts between bytes of code page 1252 and Unicode code points: a byte maps through a 32-entry
 * table for 0x80 to 0x9F and straight through otherwise, and the reverse looks the code point up
 * in that same table. ToUtf8 and FromUtf8 apply these per character, leaving the UTF-8 encoding
 * and decoding to AppendUtf8 and DecodeUtf8. ToLower folds letter case byte for byte, so the text
 * never leaves the code page.
 */
#include "platform/cp1252.h"

#include "platform/utf8.h"

#include <algorithm>

namespace lintara::cp1252 {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

unsigned char ToLower(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 0x20);
    // Upper-case letters here sit 0x20 below their lower-case forms, so 0xC0 becomes 0xE0; 0xD7 is
    // skipped and falls through to the default case unchanged.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<unsigned char>(byte + 0x20);
    switch (byte) {
    case 0x8A: return 0x9A; // S with caron
    case 0x8C: return 0x9C; // OE
    case 0x8E: return 0x9E; // Z with caron
    case 0x9F: return 0xFF; // Y with diaeresis
    default: return byte;
    }
}

char32_t ToCodePoint(unsigned char byte) {
    // The range check keeps the index within 0 to 31; 0x85, for example, reads entry 5.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::string ToUtf8(std::string_view text) {
    // Most text is ASCII throughout, which stays as it is.
    const auto ascii = std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::string out(text.begin(), ascii);
    if (ascii == text.end()) return out;
    // Each byte from here on may grow to two or three UTF-8 bytes, so the reserve is only a first
    // guess and the string grows further when needed.
    out.reserve(text.size() + 8);
    for (auto c = ascii; c != text.end(); ++c) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(*c)));
    return out;
}

std::optional<unsigned char> FromCodePoint(char32_t c) {
    // Code points 0x80 to 0x9F are not taken directly: they go through the table search, which
    // finds only those the table holds.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::optional<std::string> FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The loop has no increment of its own; DecodeUtf8 moves `at` past each character it reads.
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = DecodeUtf8(text, at);
        // One bad sequence or unmappable character fails the whole text, with no partial result.
        if (!c) return std::nullopt;
        const std::optional<unsigned char> byte = FromCodePoint(*c);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

} // namespace lintara::cp1252
