#pragma once

#include <filesystem>
#include <system_error>

namespace lintara::fixtures {

// While it lives, the folder is the current directory, whatever the test changes it to meanwhile;
// then the previous one is again. Destroy it before the folder's tree: Windows removes no folder
// that is the current directory.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace lintara::fixtures
