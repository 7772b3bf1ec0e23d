#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::fixtures {

// Writes the bytes to the path, replacing the file.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a file; empty when it cannot be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// The names in the folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

// Makes the file read-only for everyone (on Windows: sets its read-only attribute), or writable
// by its owner again.
void SetReadOnly(const std::filesystem::path& path, bool readOnly);

// Makes a symbolic link at `link` to the target (which need not exist); false where the system
// makes none for this process (Wine without the right to).
bool MakeSymlink(const std::filesystem::path& link, const std::filesystem::path& target);

} // namespace lintara::fixtures
