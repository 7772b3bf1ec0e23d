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

} // namespace lintara::fixtures
