#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// Small helpers for the plain texts that the programs read and build: ini lines, key files,
// paths.

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether two texts are the same without regard to the letter case of A to Z.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// The text without the spaces and tabs that begin and end it.
std::string_view Trimmed(std::string_view text);

// The pieces of the text between the separators (any of the characters given), empty ones
// included: "a//b" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators);

// The pieces with the separator between each two.
std::string Joined(const std::vector<std::string>& pieces, std::string_view separator);

// A path below a folder: the folder, a "/" unless the folder is empty or already ends in "/" or
// "\", and the relative path.
std::string JoinPath(std::string_view folder, std::string_view relative);

// The whole of a small file. Empty, with *whyNot ("cannot open: REASON", "over 16 MiB: not
// read", "read failed: REASON", "out of memory while reading"), when it cannot be opened, is
// larger than `largest` bytes or cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path, std::uint64_t largest, std::string* whyNot = nullptr);

} // namespace lintara
