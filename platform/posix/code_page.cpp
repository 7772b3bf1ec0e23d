/*
 * Converts text between cp1252 ANSI and POSIX file names. File names are taken as UTF-8 as they
 * stand, so ANSI text is re-encoded and file names pass through unchanged.
 */
#include "platform/code_page.h"

#include "platform/cp1252.h"

namespace lintara {

void LowerCaseAnsi(std::string& text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII capitals are lowered by adding 0x20, bytes from 0x80 up go through the cp1252
        // table, and all other bytes stay as they are.
        if (byte >= 'A' && byte <= 'Z') c = static_cast<char>(byte + 0x20);
        else if (byte >= 0x80) c = static_cast<char>(cp1252::ToLower(byte));
    }
}

std::string AnsiToFileName(std::string_view text) { return cp1252::ToUtf8(text); }

std::string AnsiToUtf8(std::string_view text) { return cp1252::ToUtf8(text); }

std::string FileNameToUtf8(std::string_view name) { return std::string(name); }

std::string Utf8ToFileName(std::string_view utf8) { return std::string(utf8); }

} // namespace lintara
