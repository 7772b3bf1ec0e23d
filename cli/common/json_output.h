#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::cli {

// A JSON value whose objects keep their members in the order they were added.
using Json = nlohmann::ordered_json;

// The bytes as the text of a JSON string: valid UTF-8 stays as it is, and each byte that is no
// part of it (a path's, on a system whose names are bytes) becomes the character that code page
// 1252 gives it, so that the result is always valid.
std::string JsonText(std::string_view bytes);
// The same, or null for empty bytes.
Json JsonTextOrNull(std::string_view bytes);

// The value as JSON text on one line. Besides the escapes that JSON requires, DEL and the C1
// control characters (U+0080 to U+009F) are written as \u escapes, as the other control
// characters are: a terminal that shows the report must not take one of them for a command.
std::string OneLine(const Json& value);
// JsonText(bytes) as a JSON string, as OneLine writes it.
std::string JsonString(std::string_view bytes);

// One JSON object on one line, as OneLine writes it, written member by member without a Json
// value: for the many small objects of a long report.
class JsonObjectLine {
public:
    JsonObjectLine() { text_.reserve(128); }
    // A string member: JsonText(bytes); or null for empty bytes.
    JsonObjectLine& Text(std::string_view key, std::string_view bytes);
    JsonObjectLine& TextOrNull(std::string_view key, std::string_view bytes);
    JsonObjectLine& Bool(std::string_view key, bool value);
    JsonObjectLine& Number(std::string_view key, std::uint64_t value);
    // The object's text; the object is done with.
    std::string Line();

private:
    void Key(std::string_view key);
    std::string text_ = "{";
};

// Writes a JSON array one element at a time, as a report goes on: "[" on a line of its own, each
// element after two spaces of indent, "]" at the end; empty, "[]".
class JsonArrayWriter {
public:
    explicit JsonArrayWriter(std::ostream& out) : out_(out) {}
    // An element on one line.
    void Add(const Json& element);
    // An object over several lines: each member on a line of its own, an array of objects with
    // one element a line.
    void AddOverLines(const Json& object);
    // The same, member by member, from members already on one line each (OneLine's text):
    // BeginObject(), the members, EndObject().
    void BeginObject();
    void Member(std::string_view key, std::string_view line);
    // A member that is an array of objects, one element a line ("[]" when there are none).
    void MemberOfLines(std::string_view key, const std::vector<std::string>& lines);
    void EndObject();
    void End();

private:
    void Next();

    std::ostream& out_;
    bool any_ = false;
    bool firstMember_ = true;
    std::string element_; // the element being written, sent out whole
};

} // namespace lintara::cli
