/*
 * Turns a Windows error code into the system's message on one line, without its trailing blanks or
 * final period.
 */
#include "platform/system_error.h"

#include <windows.h>

namespace lintara {

std::string SystemErrorText(unsigned long error) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                          nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                          reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length != 0 && text ? std::string(text, length) : std::string();
    if (text) ::LocalFree(text);
    // Trailing spaces and line breaks go first, then one period: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!message.empty() && (message.back() == ' ' || message.back() == '\r' || message.back() == '\n'))
        message.pop_back();
    if (!message.empty() && message.back() == '.') message.pop_back();
    // A code with no system message gives "error" followed by its number, such as "error 12345".
    if (message.empty()) message = "error " + std::to_string(error);
    return message;
}

} // namespace lintara
