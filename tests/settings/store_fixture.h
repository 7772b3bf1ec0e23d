#pragma once

#include "platform/settings_store.h"
#include "settings/install_dir_settings.h"

#ifdef _WIN32
#include "tests/settings/registry_sandbox.h"
#else
#include "tests/support/temp_tree.h"
#endif

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

namespace lintara::testing {

// A settings store of the test's own with a user root "user" and two machine roots "machine1" and
// "machine2": on POSIX folders of a temporary tree, on Windows keys of a registry sandbox.
class StoreFixture : public ::testing::Test {
protected:
    using Root = SettingsStore::Root;

    // The value's bytes as the store gives them; empty when the key or the value is absent.
    std::optional<std::string> Query(Root root, const std::string& keyPath, const std::string& name,
                                     std::size_t capacity = 260) const {
        const auto key = store.OpenKey(root, keyPath);
        if (!key) return std::nullopt;
        return key->QueryValue(name, capacity);
    }
    std::optional<std::string> QueryUser(const std::string& name) const {
        return Query(Root::User, kUserKeyPath, name);
    }
    // Sets a value of the user key, creating the key.
    bool SetUser(const std::string& name, const std::string& text) const {
        auto key = store.CreateUserKey(kUserKeyPath);
        return key && key->SetStringValue(name, text);
    }

#ifdef _WIN32
    RegistrySandbox registry; // first: the store's roots lie in it
    SettingsStore store{StoreRoots{registry.Root("user"), {registry.Root("machine1"), registry.Root("machine2")}}};
#else
    fixtures::TempTree tree; // first: the store's roots lie in it
    SettingsStore store{StoreRoots{tree / "user", {tree / "machine1", tree / "machine2"}}};
#endif
};

// A string value as the store reads it back: with its terminating zero byte, as the registry
// gives it.
inline std::string Stored(const std::string& text) { return text + '\0'; }

} // namespace lintara::testing
