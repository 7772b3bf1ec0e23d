/*
 * Small file helpers for the tests: write, read, list, set permissions and make links.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace lintara::fixtures {

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking after close also catches a failed open or a failed flush; in either case it throws.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A block at a time: a character at a time, a file of hundreds of megabytes takes a minute in
    // the sanitizers' build.
    std::string bytes;
    std::vector<char> block(1 << 16);
    // The last read of a partial block fails, but gcount still holds its length, so the tail is
    // appended. The loop ends when a read yields nothing.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order, so sorting makes results stable.
    std::sort(names.begin(), names.end());
    return names;
}

void SetReadOnly(const std::filesystem::path& path, bool readOnly) {
    namespace fs = std::filesystem;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Making a file read-only clears write for owner, group and others; undoing it restores only
    // the owner's.
    fs::permissions(path, readOnly ? write : fs::perms::owner_write,
                    readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

bool MakeSymlink(const std::filesystem::path& link, const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::create_directories(link.parent_path(), error);
    // A directory target needs a directory link. A missing target gets a file link. The result
    // reflects the error left by the last call.
    if (std::filesystem::is_directory(target, error)) std::filesystem::create_directory_symlink(target, link, error);
    else std::filesystem::create_symlink(target, link, error);
    return !error;
}

} // namespace lintara::fixtures
