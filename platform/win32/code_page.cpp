/*
 * Lowers the letter case of narrow text in a Windows code page, one character at a time, and
 * converts between the ANSI code page, UTF-8 and the narrow file names that the ANSI file
 * functions take. Each non-ASCII character is decoded to UTF-16, lowered by CharLowerBuffW and
 * encoded back. The result is written only when it encodes losslessly to the same number of bytes,
 * so the text keeps its length. Each conversion goes through a wide string in two passes: one to
 * size the buffer and one to fill it.
 */
#include "platform/code_page.h"

#include "platform/win32/lower_case.h"

#include <windows.h>

namespace lintara {

namespace {

// How many bytes the character that starts at text[i] takes.
std::size_t CharacterLength(const std::string& text, std::size_t i, unsigned codePage, bool doubleByte) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (codePage == CP_UTF8) {
        // The UTF-8 length comes from the lead byte alone. Continuation bytes are not checked
        // here: MultiByteToWideChar with MB_ERR_INVALID_CHARS rejects a bad sequence later.
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    } else if (doubleByte && ::IsDBCSLeadByteEx(codePage, lead)) {
        length = 2;
    }
    // A sequence cut off by the end of the text counts as one byte, so the loop never reads past
    // the end.
    return i + length <= text.size() ? length : 1;
}

} // namespace

void LowerCaseInCodePage(std::string& text, unsigned codePage) {
    // CP_ACP is replaced by the actual code page number, which is then compared with CP_UTF8 and
    // passed to IsDBCSLeadByteEx.
    if (codePage == CP_ACP) codePage = ::GetACP();
    CPINFO info{};
    const bool doubleByte = ::GetCPInfo(codePage, &info) && info.MaxCharSize > 1;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i, codePage, doubleByte);
        char* character = text.data() + i;
        // i moves on before any change is made, so a character that is left alone is still skipped
        // whole.
        i += length;
        if (length == 1 && static_cast<unsigned char>(*character) < 0x80) {
            // Every Windows code page holds ASCII as it is.
            if (*character >= 'A' && *character <= 'Z') *character = static_cast<char>(*character - 'A' + 'a');
            continue;
        }
        // The system's own lower case of the character, as CharLowerBuffA gives it, but only
        // where the character converts both ways without loss.
        WCHAR wide[2]{};
        const int units = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, character, static_cast<int>(length),
                                                wide, 2);
        // Bytes that do not decode in this code page are left as they are.
        if (units < 1) continue;
        ::CharLowerBuffW(wide, static_cast<DWORD>(units));
        char lowered[4]{};
        BOOL lossy = FALSE;
        const bool utf8 = codePage == CP_UTF8;
        // With CP_UTF8, WideCharToMultiByte takes neither WC_NO_BEST_FIT_CHARS nor a used-default
        // flag, so UTF-8 passes 0 and null.
        const int bytes = ::WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, units, lowered,
                                                sizeof lowered, nullptr, utf8 ? nullptr : &lossy);
        // A lowered form of a different byte length is dropped, so offsets into the text stay
        // valid.
        if (bytes == static_cast<int>(length) && !lossy)
            for (std::size_t k = 0; k < length; ++k) character[k] = lowered[k];
    }
}

void LowerCaseAnsi(std::string& text) { LowerCaseInCodePage(text, CP_ACP); }

// File names are given to the system's ANSI functions, which take the ANSI code page.
std::string AnsiToFileName(std::string_view text) { return std::string(text); }

std::string AnsiToUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int units = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // Text that does not convert is returned unchanged.
    if (units <= 0) return std::string(text);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string FileNameToUtf8(std::string_view name) { return AnsiToUtf8(name); }

std::string Utf8ToFileName(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // Invalid UTF-8 gives an empty name.
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    BOOL lossy = FALSE;
    const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, nullptr, &lossy);
    // A name the ANSI code page cannot hold exactly gives an empty result rather than a best-fit
    // substitute.
    if (bytes <= 0 || lossy) return {};
    std::string name(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, name.data(), bytes, nullptr, nullptr);
    return name;
}

} // namespace lintara
