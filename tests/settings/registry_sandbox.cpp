/*
 * Provides a throwaway registry area for Windows tests: each sandbox creates a key named after the
 * process id and a random number below HKEY_CURRENT_USER\Software\LintaraTests, and deletes it
 * when destroyed. Every accessor joins a root name and a key path below that key and passes the
 * result to the fixtures registry helpers.
 */
#include "tests/settings/registry_sandbox.h"

#ifdef _WIN32

#include "tests/support/registry.h"

#include <windows.h>

#include <random>
#include <stdexcept>

namespace lintara::testing {

namespace {

// Joins two registry path parts with a single backslash.
std::string Join(std::string_view a, std::string_view b) { return std::string(a) + "\\" + std::string(b); }

} // namespace

RegistrySandbox::RegistrySandbox() {
    // Seeded once per process, so sandboxes created one after another in the same process get
    // different suffixes.
    static std::mt19937_64 random{std::random_device{}()};
    // The random part is below 1000000000, so it has at most nine digits.
    path_ = "Software\\LintaraTests\\" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(random() % 1000000000);
    // A lasting (non-volatile) key; the exception keeps a test from running without its key.
    if (!fixtures::CreateRegistryKey(HKEY_CURRENT_USER, path_, false))
        throw std::runtime_error("cannot create the test key " + path_);
}

RegistrySandbox::~RegistrySandbox() { fixtures::DeleteRegistryKey(HKEY_CURRENT_USER, path_); }

std::string RegistrySandbox::Root(std::string_view name) const { return "HKEY_CURRENT_USER\\" + Join(path_, name); }

// The path is relative to HKEY_CURRENT_USER and carries no hive name, as the helpers expect.
std::string RegistrySandbox::KeyPath(std::string_view root, std::string_view keyPath) const {
    return Join(Join(path_, root), keyPath);
}

void RegistrySandbox::SetValue(std::string_view root, std::string_view keyPath, std::string_view name,
                               unsigned long type, std::string_view bytes) const {
    fixtures::SetRegistryValue(HKEY_CURRENT_USER, KeyPath(root, keyPath), std::string(name), type, bytes);
}

void RegistrySandbox::SetString(std::string_view root, std::string_view keyPath, std::string_view name,
                                std::string_view text) const {
    fixtures::SetRegistryString(HKEY_CURRENT_USER, KeyPath(root, keyPath), std::string(name), text);
}

std::optional<std::string> RegistrySandbox::Value(std::string_view root, std::string_view keyPath,
                                                  std::string_view name) const {
    return fixtures::RegistryValue(HKEY_CURRENT_USER, KeyPath(root, keyPath), std::string(name));
}

bool RegistrySandbox::KeyExists(std::string_view root, std::string_view keyPath) const {
    return fixtures::RegistryKeyExists(HKEY_CURRENT_USER, KeyPath(root, keyPath));
}

void RegistrySandbox::RemoveKey(std::string_view root, std::string_view keyPath) const {
    fixtures::DeleteRegistryKey(HKEY_CURRENT_USER, KeyPath(root, keyPath));
}

void RegistrySandbox::MakeVolatile(std::string_view root) const {
    // True asks for a volatile key, unlike the lasting one the constructor creates.
    if (!fixtures::CreateRegistryKey(HKEY_CURRENT_USER, Join(path_, root), true))
        throw std::runtime_error("cannot create a volatile key");
}

} // namespace lintara::testing

#endif
