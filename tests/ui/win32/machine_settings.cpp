#include "machine_settings.h"

#include "settings/install_dir_settings.h"
#include "tests/support/registry.h"

#include <windows.h>

#include <string_view>

namespace win32test {

using lintara::fixtures::DeleteRegistryKey;
using lintara::fixtures::RegistryKeyIsEmpty;

namespace {

// A string value without its terminating zero byte; empty when absent.
std::optional<std::string> ReadValue(HKEY root, const char* keyPath, const char* name) {
    std::optional<std::string> bytes = lintara::fixtures::RegistryValue(root, keyPath, name);
    if (bytes && !bytes->empty() && bytes->back() == '\0') bytes->pop_back();
    return bytes;
}

// Stores the text as a string value, or deletes the value when there is none.
void WriteValue(HKEY root, const char* keyPath, const char* name, const std::optional<std::string>& text) {
    if (text)
        lintara::fixtures::SetRegistryString(root, keyPath, name, *text);
    else
        lintara::fixtures::DeleteRegistryValue(root, keyPath, name);
}

// The key that holds the user key, the vendor's: HKEY_CURRENT_USER\SOFTWARE\Korvel.
const std::string kVendorKeyPath = [] {
    const std::string_view user = lintara::kUserKeyPath;
    return std::string(user.substr(0, user.rfind('\\')));
}();

// Removes the key if it holds no value and no key.
void RemoveIfEmpty(HKEY root, const std::string& keyPath) {
    if (RegistryKeyIsEmpty(root, keyPath)) DeleteRegistryKey(root, keyPath);
}

} // namespace

MachineSettings::MachineSettings()
    : previousUser_(ReadValue(HKEY_CURRENT_USER, lintara::kUserKeyPath, lintara::kUserValueName)),
      previousGame_(ReadValue(HKEY_LOCAL_MACHINE, lintara::kGameKeyPath, lintara::kGameValueName)) {
    WriteValue(HKEY_CURRENT_USER, lintara::kUserKeyPath, lintara::kUserValueName, std::nullopt);
    WriteValue(HKEY_LOCAL_MACHINE, lintara::kGameKeyPath, lintara::kGameValueName, std::nullopt);
    RemoveIfEmpty(HKEY_CURRENT_USER, lintara::kUserKeyPath);
    RemoveIfEmpty(HKEY_CURRENT_USER, kVendorKeyPath);
}

MachineSettings::~MachineSettings() {
    if (brokeUserKey_) DeleteRegistryKey(HKEY_CURRENT_USER, kVendorKeyPath);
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
    bool created = false;
    if (!lintara::fixtures::CreateRegistryKey(HKEY_CURRENT_USER, kVendorKeyPath, true, &created) || !created)
        return false;
    brokeUserKey_ = true;
    std::filesystem::create_directory(work_ / lintara::kSettingsFileName);
    return true;
}

} // namespace win32test
