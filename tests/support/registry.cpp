#include "tests/support/registry.h"

#ifdef _WIN32

#include <stdexcept>

namespace lintara::fixtures {

namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;

// An open key, closed when destroyed; null when it could not be opened.
class OpenKey {
public:
    OpenKey(HKEY root, const std::string& keyPath, REGSAM access) {
        if (::RegOpenKeyExA(root, keyPath.c_str(), 0, access | kView, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~OpenKey() {
        if (key_) ::RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

std::optional<std::string> RegistryValue(HKEY root, const std::string& keyPath, const std::string& name) {
    const OpenKey key(root, keyPath, KEY_READ);
    DWORD size = 0;
    if (!key.get() || ::RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string bytes(size, '\0');
    if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(bytes.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

void SetRegistryValue(HKEY root, const std::string& keyPath, const std::string& name, DWORD type,
                      std::string_view bytes) {
    if (!CreateRegistryKey(root, keyPath, false)) throw std::runtime_error("cannot create the key " + keyPath);
    const OpenKey key(root, keyPath, KEY_SET_VALUE);
    if (!key.get() || ::RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                       static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS)
        throw std::runtime_error("cannot set the value " + name + " of " + keyPath);
}

void SetRegistryString(HKEY root, const std::string& keyPath, const std::string& name, std::string_view text) {
    SetRegistryValue(root, keyPath, name, REG_SZ, std::string(text) + '\0');
}

void DeleteRegistryValue(HKEY root, const std::string& keyPath, const std::string& name) {
    const OpenKey key(root, keyPath, KEY_SET_VALUE);
    if (key.get()) ::RegDeleteValueA(key.get(), name.c_str());
}

bool CreateRegistryKey(HKEY root, const std::string& keyPath, bool isVolatile, bool* created) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (::RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS | kView, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    if (created) *created = disposition == REG_CREATED_NEW_KEY;
    return true;
}

bool RegistryKeyExists(HKEY root, const std::string& keyPath) {
    return OpenKey(root, keyPath, KEY_READ).get() != nullptr;
}

bool RegistryKeyIsEmpty(HKEY root, const std::string& keyPath) {
    const OpenKey key(root, keyPath, KEY_READ);
    DWORD keys = 0, values = 0;
    return key.get() &&
           ::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS &&
           keys == 0 && values == 0;
}

void DeleteRegistryKey(HKEY root, const std::string& keyPath) {
    {
        const OpenKey key(root, keyPath, KEY_ALL_ACCESS);
        if (!key.get()) return;
        ::RegDeleteTreeA(key.get(), nullptr);
    }
    ::RegDeleteKeyExA(root, keyPath.c_str(), kView, 0);
}

} // namespace lintara::fixtures

#endif
