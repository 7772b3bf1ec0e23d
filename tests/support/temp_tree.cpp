/*
 * Builds throwaway folder trees for tests. The constructor makes a randomly named, empty folder
 * under the system's temporary folder and canonicalises its path. Each Add method joins a
 * slash-separated UTF-8 relative path onto that root, creates any missing parent folders, and then
 * creates the file, folder, link or install layout. The destructor deletes the whole tree and
 * ignores any error. Relative converts each relative path so that Windows reads its bytes as UTF-8
 * rather than in the ANSI code page.
 */
#include "tests/support/temp_tree.h"

#include "install/install_dir.h"
#include "tests/support/files.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lintara::fixtures {

namespace {

std::filesystem::path Relative(std::string_view utf8) {
#ifdef _WIN32
    // A narrow std::string would be read in the ANSI code page on Windows, so the bytes go through
    // std::u8string to be taken as UTF-8. make_preferred then turns each "/" into "\".
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).make_preferred();
#else
    return std::filesystem::path(utf8);
#endif
}

// A fresh, empty folder under the system's temporary folder, whose name begins with the prefix.
std::filesystem::path MakeTemporaryFolder(std::string_view prefix) {
    // It is seeded once per process and shared by every call, so trees made one after another in a
    // run draw different names, such as "lintara-test-123456789".
    static std::mt19937_64 random{std::random_device{}()};
    const auto base = std::filesystem::temp_directory_path();
    // create_directory with an error_code returns false on a name clash instead of throwing, so a
    // clash simply tries another number. After 100 failed attempts the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = base / (std::string(prefix) + std::to_string(random() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return folder;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

} // namespace

// canonical resolves any link on the way to the temporary folder, so root_ matches what the
// current directory reports once it is set into the tree.
TempTree::TempTree() : root_(std::filesystem::canonical(MakeTemporaryFolder("lintara-test-"))) {}

TempTree::~TempTree() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when something in the tree cannot
    // be removed.
    std::filesystem::remove_all(root_, ignored);
}

TreePath TempTree::operator/(std::string_view relative) const { return root_ / Relative(relative); }

TreePath TempTree::AddFile(std::string_view relative, std::string_view bytes) const {
    const auto path = root_ / Relative(relative);
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, bytes);
    return path;
}

TreePath TempTree::AddFolder(std::string_view relative) const {
    const auto path = root_ / Relative(relative);
    std::filesystem::create_directories(path);
    return path;
}

TreePath TempTree::AddSymlink(std::string_view relative, const std::filesystem::path& target) const {
    const auto path = root_ / Relative(relative);
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_symlink(target, path);
    return path;
}

TreePath TempTree::AddInstall(std::string_view relative) const {
    // An empty relative path means the root itself, because root_ / "" would add a trailing
    // separator.
    const auto install = relative.empty() ? root_ : root_ / Relative(relative);
    for (const char* folder : kContentFolders) std::filesystem::create_directories(install / folder);
    return install;
}

} // namespace lintara::fixtures
