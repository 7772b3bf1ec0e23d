/*
 * Turns bytes and Json values into JSON text for the reports. Every string takes the same byte
 * walk: valid UTF-8 is kept, each other byte becomes its code page 1252 character as UTF-8, and
 * inside JSON strings quotes, backslashes and control characters are escaped. JsonArrayWriter
 * builds each element in element_ and writes it to the stream only once it is complete.
 */
#include "cli/common/json_output.h"

#include "platform/cp1252.h"
#include "platform/utf8.h"

#include <charconv>

namespace lintara::cli {

namespace {

// Writes one, two or three bytes by the size of the code point; 0xE9 gives the bytes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Appends a character of a JSON string's text: JSON's own escapes, and a \u escape for every
// control character, DEL and the C1 ones included.
void AppendEscaped(std::string& out, char32_t c, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    } else {
        out += bytes;
    }
}

// Appends JsonText(bytes) as a JSON string.
void AppendJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    for (std::size_t at = 0; at < bytes.size();) {
        // Printable ASCII stands for itself, but for the quote and the backslash.
        const std::size_t start = at;
        while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] < 0x7F && bytes[at] != '"' && bytes[at] != '\\') ++at;
        out.append(bytes.substr(start, at - start));
        if (at == bytes.size()) break;
        const std::size_t character = at;
        // On valid UTF-8, `at` moves past the whole character, whose original bytes are kept;
        // otherwise the one byte at `at` is read as code page 1252, re-encoded and escaped like
        // any other character.
        if (const std::optional<char32_t> c = DecodeUtf8(bytes, at)) {
            AppendEscaped(out, *c, bytes.substr(character, at - character));
        } else {
            const char32_t c1252 = cp1252::ToCodePoint(static_cast<unsigned char>(bytes[at++]));
            std::string utf8;
            AppendUtf8(utf8, c1252);
            AppendEscaped(out, c1252, utf8);
        }
    }
    out += '"';
}

// Keys and strings go through AppendJsonString, and members come in their stored order; only
// numbers, booleans and null are left to dump().
void AppendOneLine(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, key);
            out += ':';
            AppendOneLine(out, member);
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            AppendOneLine(out, value[i]);
        }
        out += ']';
        return;
    }
    case Json::value_t::string: AppendJsonString(out, value.get_ref<const std::string&>()); return;
    default: out += value.dump(); return;
    }
}

} // namespace

std::string JsonText(std::string_view bytes) {
    std::string text;
    // The result is at least as long as the input, since each byte yields one or more.
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        if (DecodeUtf8(bytes, at)) {
            text.append(bytes.substr(start, at - start));
        } else {
            AppendUtf8(text, cp1252::ToCodePoint(static_cast<unsigned char>(bytes[at++])));
        }
    }
    return text;
}

Json JsonTextOrNull(std::string_view bytes) { return bytes.empty() ? Json(nullptr) : Json(JsonText(bytes)); }

std::string JsonString(std::string_view bytes) {
    std::string text;
    AppendJsonString(text, bytes);
    return text;
}

std::string OneLine(const Json& value) {
    std::string line;
    AppendOneLine(line, value);
    return line;
}

void JsonObjectLine::Key(std::string_view key) {
    // text_ holds only "{" until a member is added, so a size above one means a comma must come
    // before this key.
    if (text_.size() > 1) text_ += ',';
    AppendJsonString(text_, key);
    text_ += ':';
}

JsonObjectLine& JsonObjectLine::Text(std::string_view key, std::string_view bytes) {
    Key(key);
    AppendJsonString(text_, bytes);
    return *this;
}

JsonObjectLine& JsonObjectLine::TextOrNull(std::string_view key, std::string_view bytes) {
    if (!bytes.empty()) return Text(key, bytes);
    Key(key);
    text_ += "null";
    return *this;
}

JsonObjectLine& JsonObjectLine::Bool(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

JsonObjectLine& JsonObjectLine::Number(std::string_view key, std::uint64_t value) {
    Key(key);
    // Twenty digits fit the largest uint64, 18446744073709551615; to_chars's end pointer marks
    // where the digits stop.
    char digits[20];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

std::string JsonObjectLine::Line() {
    text_ += '}';
    // text_ is moved out, so nothing may be added to the object after Line.
    return std::move(text_);
}

void JsonArrayWriter::Next() {
    // The first element opens the array, and each later one begins with the comma that ends the
    // one before, so the stream reads "[\n  A,\n  B" until End adds "\n]\n".
    element_ = any_ ? ",\n  " : "[\n  ";
    any_ = true;
}

void JsonArrayWriter::Add(const Json& element) {
    Next();
    AppendOneLine(element_, element);
    out_ << element_;
}

void JsonArrayWriter::AddOverLines(const Json& object) {
    BeginObject();
    for (const auto& [key, value] : object.items()) {
        // Only a non-empty array whose first element is an object is spread one element a line;
        // any other value, an empty array included, stays on the member's line.
        if (!value.is_array() || value.empty() || !value.front().is_object()) {
            Member(key, OneLine(value));
            continue;
        }
        std::vector<std::string> lines;
        for (const Json& element : value) lines.push_back(OneLine(element));
        MemberOfLines(key, lines);
    }
    EndObject();
}

void JsonArrayWriter::BeginObject() {
    Next();
    element_ += '{';
    firstMember_ = true;
}

void JsonArrayWriter::Member(std::string_view key, std::string_view line) {
    element_ += firstMember_ ? "\n    " : ",\n    ";
    firstMember_ = false;
    AppendJsonString(element_, key);
    element_ += ": ";
    element_ += line;
}

void JsonArrayWriter::MemberOfLines(std::string_view key, const std::vector<std::string>& lines) {
    if (lines.empty()) return Member(key, "[]");
    Member(key, "[");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each element gets six spaces of indent, and the bracket closes at the member's four.
        element_ += i == 0 ? "\n      " : ",\n      ";
        element_ += lines[i];
    }
    element_ += "\n    ]";
}

void JsonArrayWriter::EndObject() {
    element_ += "\n  }";
    out_ << element_;
}

// With nothing added, no "[" has been written, so the empty array is written whole.
void JsonArrayWriter::End() { out_ << (any_ ? "\n]\n" : "[]\n"); }

} // namespace lintara::cli
