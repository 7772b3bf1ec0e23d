// The reader of Steam's libraryfolders.vdf, on the input as the file's bytes.
//
// Whatever the input, the reader ends, and every path it gives is one that the input spells: in
// the order given, each path is what a quoted text of the input says, escapes undone, each from a
// later quote than the one before (found here by a plain decoder of its own). A text with a zero
// byte never parses. Paths written back as Steam writes them read back the same.
#include "fuzz/scratch.h"
#include "settings/steam_libraries.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lintara::fuzz::Fail;

// The character that a backslash and the character after it stand for; 0 for a backslash that
// stands for itself.
char Escaped(char c) {
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'v': return '\v';
    case 'f': return '\f';
    case 'b': return '\b';
    case 'a': return '\a';
    case '\\':
    case '"':
    case '\'':
    case '?': return c;
    default: return 0;
    }
}

// Whether the quoted text that begins at the quote `at` says exactly `path`.
bool SaysAt(std::string_view input, std::size_t at, std::string_view path) {
    std::size_t matched = 0;
    for (std::size_t i = at + 1; i < input.size(); ++i) {
        char c = input[i];
        if (c == '"') return matched == path.size();
        if (c == '\\' && i + 1 < input.size() && Escaped(input[i + 1]) != 0) c = Escaped(input[++i]);
        if (matched == path.size() || path[matched] != c) return false;
        ++matched;
    }
    return false; // not closed
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<std::string>> paths = lintara::ReadLibraryFolders(input);
    if (!paths) return 0;
    if (input.find('\0') != std::string_view::npos) Fail("a text with a zero byte parsed");

    std::size_t from = 0; // where the next path's quote may begin
    for (const std::string& path : *paths) {
        std::size_t at = input.find('"', from);
        while (at != std::string_view::npos && !SaysAt(input, at, path)) at = input.find('"', at + 1);
        if (at == std::string_view::npos) Fail("a path that the input does not spell, or not in its order");
        from = at + 1;
    }

    std::string written = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < paths->size(); ++i)
        written += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t" + Quoted((*paths)[i]) + "\n\t}\n";
    written += "}\n";
    if (lintara::ReadLibraryFolders(written) != paths) Fail("the paths written as Steam writes them read back otherwise");
    return 0;
}
