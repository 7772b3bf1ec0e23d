#include "machine_settings.h"

#include "settings/install_dir_settings.h"

#include <windows.h>

#include <stdexcept>

namespace win32test {

namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;

std::optional<std::string> ReadValue(HKEY root, const char* keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ | kView, &key) != ERROR_SUCCESS) return std::nullopt;
    std::string bytes(4096, '\0');
    DWORD size = static_cast<DWORD>(bytes.size());
    const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(bytes.data()), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    bytes.resize(size);
    if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return bytes;
}

void WriteValue(HKEY root, const char* keyPath, const char* name, const std::optional<std::string>& text) {
    HKEY key = nullptr;
    if (!text) {
        if (RegOpenKeyExA(root, keyPath, 0, KEY_ALL_ACCESS | kView, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name);
            RegCloseKey(key);
        }
        return;
    }
    if (RegCreateKeyExA(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | kView, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error(std::string("cannot create the key ") + keyPath);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                   static_cast<DWORD>(text->size() + 1));
    RegCloseKey(key);
}

constexpr const char* kVendorKeyPath = "SOFTWARE\\Korvel";

// Removes the key if it holds no value and no key.
void RemoveIfEmpty(HKEY root, const char* keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ | kView, &key) != ERROR_SUCCESS) return;
    DWORD keys = 0, values = 0;
    const bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr) == ERROR_SUCCESS && keys == 0 && values == 0;
    RegCloseKey(key);
    if (empty) RegDeleteKeyExA(root, keyPath, kView, 0);
}

} // namespace

MachineSettings::MachineSettings()
    : previousDir_(std::filesystem::current_path()),
      previousUser_(ReadValue(HKEY_CURRENT_USER, lintara::kUserKeyPath, lintara::kUserValueName)),
      previousGame_(ReadValue(HKEY_LOCAL_MACHINE, lintara::kGameKeyPath, lintara::kGameValueName)) {
    WriteValue(HKEY_CURRENT_USER, lintara::kUserKeyPath, lintara::kUserValueName, std::nullopt);
    WriteValue(HKEY_LOCAL_MACHINE, lintara::kGameKeyPath, lintara::kGameValueName, std::nullopt);
    RemoveIfEmpty(HKEY_CURRENT_USER, lintara::kUserKeyPath);
    RemoveIfEmpty(HKEY_CURRENT_USER, kVendorKeyPath);
    tree_.AddFolder("work");
    std::filesystem::current_path(work_);
}

MachineSettings::~MachineSettings() {
    std::filesystem::current_path(previousDir_);
    if (brokeUserKey_) {
        RegDeleteTreeA(HKEY_CURRENT_USER, kVendorKeyPath);
        RegDeleteKeyA(HKEY_CURRENT_USER, kVendorKeyPath);
    }
    WriteValue(HKEY_CURRENT_USER, lintara::kUserKeyPath, lintara::kUserValueName, previousUser_);
    WriteValue(HKEY_LOCAL_MACHINE, lintara::kGameKeyPath, lintara::kGameValueName, previousGame_);
    // The keys that the dialog created, where they were absent before.
    RemoveIfEmpty(HKEY_CURRENT_USER, lintara::kUserKeyPath);
    RemoveIfEmpty(HKEY_CURRENT_USER, kVendorKeyPath);
}

std::optional<std::string> MachineSettings::UserValue() const {
    return ReadValue(HKEY_CURRENT_USER, lintara::kUserKeyPath, lintara::kUserValueName);
}

void MachineSettings::SetUserValue(const std::string& text) const {
    WriteValue(HKEY_CURRENT_USER, lintara::kUserKeyPath, lintara::kUserValueName, text);
}

void MachineSettings::SetGameValue(const std::string& text) const {
    WriteValue(HKEY_LOCAL_MACHINE, lintara::kGameKeyPath, lintara::kGameValueName, text);
}

bool MachineSettings::BreakBothStores() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kVendorKeyPath, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS | kView,
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    if (disposition != REG_CREATED_NEW_KEY) return false;
    brokeUserKey_ = true;
    tree_.AddFolder("work/LintaraSettings.ini");
    return true;
}

} // namespace win32test
