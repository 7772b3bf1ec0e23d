/*
 * Checks whether a name taken from outside can be written as one file in a folder, and splits and
 * joins paths with this platform's separators. IsSafeFileName runs its tests in a fixed order and
 * reports the first that fails through whyNot. FileNameStart drives ContainingFolder, and
 * PathInFolder adds a separator only when the folder lacks one.
 */
#include "platform/file_name.h"

#include "platform/text.h"

#include <algorithm>

namespace lintara {

namespace {

bool IsDigitOrSuperscript(std::string_view rest) {
    // Only one digit counts: "COM1" passes with "1", while "COM10" leaves "10" and fails.
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') return true;
    // Superscript 1, 2 and 3, in code page 1252 (a Windows name) and in UTF-8 (a POSIX one).
    for (const std::string_view superscript : {"\xB9", "\xB2", "\xB3", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
        if (rest == superscript) return true;
    return false;
}

// Whether Windows takes the name for a device: what comes before its first dot, without the
// spaces that end it, is a device's name.
bool IsDeviceName(std::string_view name) {
    // "nul.txt" gives the stem "nul"; "Com1 .u" gives "Com1 ", which is trimmed to "Com1".
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (SameIgnoringAsciiCase(stem, device)) return true;
    // COM and LPT names need at least one character after the prefix; "COM" alone is no device
    // here.
    if (stem.size() < 4) return false;
    const std::string_view prefix = stem.substr(0, 3);
    return (SameIgnoringAsciiCase(prefix, "COM") || SameIgnoringAsciiCase(prefix, "LPT")) &&
           IsDigitOrSuperscript(stem.substr(3));
}

} // namespace

bool IsSafeFileName(std::string_view name, std::string* whyNot) {
    // The lambda records the reason and returns false, so each test can reject in one statement.
    const auto no = [&](const char* why) {
        if (whyNot) *whyNot = why;
        return false;
    };
    if (name.empty()) return no("it is empty");
    if (name == "." || name == "..") return no("it names a folder, not a file");
    if (name.find_first_of("/\\") != std::string_view::npos) return no("it holds a separator");
    if (name.find(':') != std::string_view::npos)
        return no("it holds a colon, which names a drive or a stream on Windows");
    // The order of the tests decides which reason is given: a name holding both a tab and "*" is
    // reported for its control character.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control) return no("it holds a control character");
    if (name.find_first_of("<>\"|?*") != std::string_view::npos)
        return no("it holds a character that Windows does not allow in names");
    // The name is known to be non-empty here, so back() is valid.
    if (name.back() == '.' || name.back() == ' ') return no("it ends in a dot or a space, which Windows drops");
    if (IsDeviceName(name)) return no("it is the name of a device on Windows");
    return true;
}

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\:";
constexpr char kSeparator = '\\';
#else
constexpr std::string_view kSeparators = "/";
constexpr char kSeparator = '/';
#endif

std::size_t FileNameStart(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    return last == std::string_view::npos ? 0 : last + 1;
}

std::string ContainingFolder(std::string_view path) {
    // The ":" is left out of the separators here, so a drive's colon is never stripped as a
    // trailing separator.
    const auto isSlash = [](char c) { return c != ':' && kSeparators.find(c) != std::string_view::npos; };
    while (path.size() > 1 && isSlash(path.back())) path.remove_suffix(1);
    const std::string_view folder = path.substr(0, FileNameStart(path));
    std::size_t end = folder.size();
    while (end > 0 && isSlash(folder[end - 1])) --end;
    // A root keeps its separator: "/", "C:\".
    if (end == 0 || folder[end - 1] == ':') end = std::min(folder.size(), end + 1);
    return std::string(folder.substr(0, end));
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // On Windows a folder ending in ":" gets no separator, so "C:" and "x" join as "C:x".
    if (!path.empty() && kSeparators.find(path.back()) == std::string_view::npos) path += kSeparator;
    return path += name;
}

} // namespace lintara
