#pragma once

#ifdef _WIN32

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace lintara::fixtures {

// Keys and values of the real registry, in its 32-bit view, where the settings store reads them.
// A key is named by its root (HKEY_CURRENT_USER, ...) and its path below it.

// The value's bytes, a string's terminating zero byte included; empty when the key or the value is
// absent.
std::optional<std::string> RegistryValue(HKEY root, const std::string& keyPath, const std::string& name);
// Stores a value of any type with exactly these bytes, creating the key. Throws when it cannot.
void SetRegistryValue(HKEY root, const std::string& keyPath, const std::string& name, DWORD type,
                      std::string_view bytes);
// Stores a string value: the text and its terminating zero byte.
void SetRegistryString(HKEY root, const std::string& keyPath, const std::string& name, std::string_view text);
void DeleteRegistryValue(HKEY root, const std::string& keyPath, const std::string& name);

// Creates the key where it is absent, a volatile one when asked: the registry creates no lasting
// key below a volatile one. False when it can be neither created nor opened; *created tells
// whether it was absent.
bool CreateRegistryKey(HKEY root, const std::string& keyPath, bool isVolatile, bool* created = nullptr);
bool RegistryKeyExists(HKEY root, const std::string& keyPath);
// Whether the key exists and holds neither a value nor a key.
bool RegistryKeyIsEmpty(HKEY root, const std::string& keyPath);
// Deletes the key with everything below it.
void DeleteRegistryKey(HKEY root, const std::string& keyPath);

} // namespace lintara::fixtures

#endif
