#include "platform/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/posix/home_folder.h"
#include "platform/key_file.h"
#include "platform/text.h"

#include <cerrno>
#include <stdlib.h>
#include <sys/stat.h>

namespace lintara {

namespace {

std::string Join(const std::string& folder, const std::string& name) { return JoinPath(folder, name); }

// A key file is a few lines written by hand or by this program; anything larger is no key file.
constexpr std::uint64_t kLargestKeyFile = 16 * 1024 * 1024;

// The file, relative to a root folder, that holds a key: "SOFTWARE\Korvel\Lintara" is held by
// "Korvel/Lintara.conf", since the root folders already hold software settings only. Empty for
// a path that names no key, or that would lead out of the root.
std::string KeyFile(const std::string& keyPath) {
    std::vector<std::string_view> components = Split(keyPath, "\\");
    for (const std::string_view component : components)
        if (component.empty() || component == "." || component == ".." || component.find('/') != std::string_view::npos)
            return {};
    if (components.size() > 1 && SameIgnoringAsciiCase(components.front(), "SOFTWARE")) components.erase(components.begin());
    return Joined(std::vector<std::string>(components.begin(), components.end()), "/") + ".conf";
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The whole content of an existing file; empty when it cannot be read.
std::optional<std::string> ReadWhole(const std::string& path) { return ReadSmallFile(path, kLargestKeyFile); }

// Creates the folder and the folders above it that are absent.
bool MakeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        struct stat info {};
        if (::stat(part.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return false;
        } else if (errno != ENOENT || (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)) {
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// Whether a value of this name can be written as a line that reads back under the same name.
bool IsWritableName(const std::string& name) {
    if (name.empty() || name.front() == '#' || name.front() == ';') return false;
    if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t') return false;
    return name.find_first_of(std::string_view("=\n\r\0", 4)) == std::string::npos;
}

} // namespace

struct SettingsKey::State {
    std::string path;       // the file that holds the key
    bool writable = false;
    std::string text;       // the file's content, as last read or written
};

SettingsKey::SettingsKey(std::unique_ptr<State> state) : state_(std::move(state)) {}
SettingsKey::SettingsKey(SettingsKey&&) noexcept = default;
SettingsKey& SettingsKey::operator=(SettingsKey&&) noexcept = default;
SettingsKey::~SettingsKey() = default;

SettingsStore SettingsStore::ForThisUser() {
    StoreRoots roots;
    roots.user = FolderFromEnvironment("XDG_CONFIG_HOME");
    if (roots.user.empty()) {
        const std::string home = HomeFolder();
        if (!home.empty()) roots.user = Join(home, ".config");
    }
    if (const char* dirs = ::getenv("XDG_CONFIG_DIRS")) {
        for (const std::string_view listed : Split(dirs, ":")) {
            std::string folder(listed);
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            if (folder.starts_with('/')) roots.machine.push_back(folder);
        }
    }
    if (roots.machine.empty()) roots.machine.push_back("/etc/xdg");
    return SettingsStore(std::move(roots));
}

std::optional<SettingsKey> SettingsStore::OpenKey(Root root, const std::string& keyPath) const {
    const std::string file = KeyFile(keyPath);
    if (file.empty()) return std::nullopt;
    const std::vector<std::string> userFolders{roots_.user};
    for (const std::string& folder : root == Root::User ? userFolders : roots_.machine) {
        if (folder.empty()) continue;
        const std::string path = Join(folder, file);
        if (!Exists(path)) continue;
        // The first folder that holds the key gives it, readable or not.
        auto text = ReadWhole(path);
        if (!text) return std::nullopt;
        auto state = std::make_unique<SettingsKey::State>();
        state->path = path;
        state->text = std::move(*text);
        return SettingsKey(std::move(state));
    }
    return std::nullopt;
}

std::optional<SettingsKey> SettingsStore::CreateUserKey(const std::string& keyPath) const {
    const std::string file = KeyFile(keyPath);
    if (file.empty() || roots_.user.empty()) return std::nullopt;
    const std::string path = Join(roots_.user, file);
    // The user root and the folders below it may be made, never the folder that holds the root,
    // such as a home folder that does not exist.
    const std::size_t rootEnd = roots_.user.find_last_not_of('/');
    const std::size_t parentEnd = rootEnd == std::string::npos ? 0 : roots_.user.rfind('/', rootEnd);
    const std::string rootParent = parentEnd == std::string::npos || parentEnd == 0 ? "/" : roots_.user.substr(0, parentEnd);
    if (!Exists(rootParent) || !MakeFolders(path.substr(0, path.rfind('/')))) return std::nullopt;
    auto state = std::make_unique<SettingsKey::State>();
    state->path = path;
    state->writable = true;
    if (Exists(path)) {
        auto text = ReadWhole(path);
        if (!text) return std::nullopt;
        state->text = std::move(*text);
    }
    return SettingsKey(std::move(state));
}

std::string SettingsStore::KeyLocation(Root root, const std::string& keyPath) const {
    const std::string file = KeyFile(keyPath);
    if (root == Root::User) return Join(roots_.user, file);
    for (const std::string& folder : roots_.machine)
        if (!folder.empty() && Exists(Join(folder, file))) return Join(folder, file);
    return Join(roots_.machine.empty() ? std::string() : roots_.machine.front(), file);
}

std::string SettingsStore::KeyName(Root root) { return root == Root::User ? "user's setting file" : "game's entry"; }

std::string SettingsStore::HowToSetUserValue(const std::string& keyPath, const std::string& name, const std::string& value) const {
    return "put the line\n  " + name + "=" + value + "\nin " + KeyLocation(Root::User, keyPath);
}

std::optional<std::string> SettingsKey::QueryValue(const std::string& name, std::size_t capacity) const {
    auto value = key_file::FindValue(state_->text, name);
    if (!value) return std::nullopt;
    value->push_back('\0');
    if (value->size() > capacity) return std::nullopt;
    return value;
}

bool SettingsKey::SetStringValue(const std::string& name, const std::string& text) {
    if (!state_->writable || !IsWritableName(name) || text.find('\0') != std::string::npos) return false;
    // Start from the file as it is now, so that lines written since the key was opened stay.
    std::string current;
    if (Exists(state_->path)) {
        auto read = ReadWhole(state_->path);
        if (!read) return false;
        current = std::move(*read);
    }
    std::string updated = key_file::WithValue(current, name, text);
    if (!ReplaceFileContent(state_->path, updated)) return false;
    state_->text = std::move(updated);
    return true;
}

} // namespace lintara
