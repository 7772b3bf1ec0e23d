#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace lintara::fixtures {

// A report's JSON as the tests read it: objects keep their members in document order.
using JsonValue = nlohmann::ordered_json;

// The text parsed as one JSON value; empty, with why in *error, when it is not valid JSON.
inline std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr) {
    try {
        return JsonValue::parse(text);
    } catch (const JsonValue::parse_error& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

} // namespace lintara::fixtures
