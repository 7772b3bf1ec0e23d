/*
 * Reads and edits the Name=value lines of a key file's text. FindLine walks every line, takes each
 * line's name through NameOf and keeps the last match along with its offsets. FindValue decodes
 * the value on that line, and WithValue splices a newly encoded line into its place or appends one
 * at the end. Encode quotes a value only when Decode would otherwise read it back differently.
 */
#include "platform/key_file.h"

#include "platform/text.h"

namespace lintara::key_file {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line of the text: its bytes without the line end, and where it lies.
struct Line {
    std::string_view content;
    std::size_t begin = 0;
    std::size_t end = 0; // where the line end (CR LF, LF or nothing) begins
};

// The name that a line carries; empty when it holds no value.
std::optional<std::string_view> NameOf(std::string_view line) {
    const std::string_view start = Trimmed(line);
    // The comment and blank test looks at the trimmed line, so "  # a=b" holds no value.
    if (start.empty() || start.front() == '#' || start.front() == ';') return std::nullopt;
    // The "=" is searched in the untrimmed line; only the part before it is trimmed into the name.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Trimmed(line.substr(0, equals));
}

// The last line that carries the name.
std::optional<Line> FindLine(std::string_view text, std::string_view name) {
    std::optional<Line> found;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = text.find('\n', begin);
        std::size_t end = next == std::string_view::npos ? text.size() : next;
        // A last line without LF sets `next` to the text's size, which ends the loop.
        next = next == std::string_view::npos ? text.size() : next + 1;
        // A CR before the LF is left out of the content, so it stays part of the line end that
        // WithValue keeps.
        if (end > begin && text[end - 1] == '\r') --end;
        const std::string_view content = text.substr(begin, end - begin);
        // Each later match overwrites the earlier one, so the last line carrying the name wins.
        if (const auto lineName = NameOf(content); lineName && SameIgnoringAsciiCase(*lineName, name))
            found = Line{content, begin, end};
        begin = next;
    }
    return found;
}

} // namespace

std::string Encode(std::string_view value) {
    // Decode trims blanks and treats a leading quote as quoting, so " a" must be written as "\"
    // a\"" to come back unchanged.
    bool quote = !value.empty() &&
                 (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"');
    for (const char c : value)
        if (c == '\n' || c == '\r' || c == '\t') quote = true;
    if (!quote) return std::string(value);
    std::string written = "\"";
    for (const char c : value) {
        switch (c) {
        case '\\': written += "\\\\"; break;
        case '"': written += "\\\""; break;
        case '\n': written += "\\n"; break;
        case '\r': written += "\\r"; break;
        case '\t': written += "\\t"; break;
        default: written += c; break;
        }
    }
    written += '"';
    return written;
}

std::string Decode(std::string_view written) {
    written = Trimmed(written);
    // A lone quote character is shorter than two bytes and is taken as it stands.
    if (written.size() < 2 || written.front() != '"' || written.back() != '"') return std::string(written);
    written = written.substr(1, written.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        // A backslash at the very end of the quoted text stands for itself.
        if (c != '\\' || i + 1 == written.size()) {
            value += c;
            continue;
        }
        switch (written[i + 1]) {
        case '\\': value += '\\'; break;
        case '"': value += '"'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        // Skipping ++i lets the character after this backslash be read on its own next time round:
        // "\x" gives a backslash, then x.
        default: value += c; continue; // the backslash stands for itself
        }
        ++i;
    }
    return value;
}

std::optional<std::string> FindValue(std::string_view text, std::string_view name) {
    const auto line = FindLine(text, name);
    if (!line) return std::nullopt;
    // FindLine only returns lines that hold an "=", so this find always succeeds.
    return Decode(line->content.substr(line->content.find('=') + 1));
}

std::string WithValue(std::string_view text, std::string_view name, std::string_view value) {
    const std::string line = std::string(name) + "=" + Encode(value);
    if (const auto found = FindLine(text, name))
        return std::string(text.substr(0, found->begin)) + line + std::string(text.substr(found->end));
    std::string result(text);
    // A last line without a line end gets one first, so the new line starts on a line of its own.
    if (!result.empty() && result.back() != '\n') result += '\n';
    return result + line + "\n";
}

} // namespace lintara::key_file
