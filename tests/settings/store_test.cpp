// What every settings store promises, whichever this platform has: on POSIX one file of
// Name=value lines per key under the XDG folders, on Windows the registry (below a key of the
// test's own). Each case is written once and runs against the store of the platform it runs on.
#include "platform/settings_store.h"

#ifdef _WIN32
#include "tests/settings/registry_sandbox.h"
#else
#include "tests/settings/sandbox.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lintara {
namespace {

using Root = SettingsStore::Root;

constexpr const char* kUserKey = "SOFTWARE\\Korvel\\Lintara";
constexpr const char* kGameKey = "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2004";

// The store over a sandbox of its own, a user root and two machine roots, with a way to put a
// value into a root behind the store's back and to read it back as stored.
#ifdef _WIN32
class StoreSandbox {
    testing::RegistrySandbox registry_; // first: the store's roots lie in it

public:
    SettingsStore store{StoreRoots{registry_.Root("user"), {registry_.Root("machine1"), registry_.Root("machine2")}}};

    void Put(const char* root, const char* keyPath, const char* name, const std::string& text) {
        registry_.SetString(root, keyPath, name, text);
    }
    std::optional<std::string> Raw(const char* root, const char* keyPath, const char* name) const {
        return registry_.Value(root, keyPath, name);
    }
};
#else
class StoreSandbox {
    testing::Sandbox sandbox_; // first: the store's roots lie in it

public:
    SettingsStore store{StoreRoots{sandbox_.Path("user"), {sandbox_.Path("machine1"), sandbox_.Path("machine2")}}};

    void Put(const char* root, const char* keyPath, const char* name, const std::string& text) {
        sandbox_.WriteFile(std::string(root) + "/" + KeyFile(keyPath), std::string(name) + "=" + text + "\n");
    }
    std::optional<std::string> Raw(const char* root, const char* keyPath, const char*) const {
        return testing::ReadFile(sandbox_.Path(std::string(root) + "/" + KeyFile(keyPath)));
    }

private:
    static std::string KeyFile(const char* keyPath) {
        return std::string(keyPath) == kUserKey ? "Korvel/Lintara.conf" : "Unreal Technology/Installed Apps/UT2004.conf";
    }
};
#endif

class StoreTest : public ::testing::Test {
protected:
    std::optional<std::string> Query(Root root, const char* keyPath, const char* name, std::size_t capacity = 260) {
        const auto key = sandbox.store.OpenKey(root, keyPath);
        if (!key) return std::nullopt;
        return key->QueryValue(name, capacity);
    }
    std::optional<std::string> QueryUser(const char* name) { return Query(Root::User, kUserKey, name); }
    bool SetUser(const char* name, const std::string& text) {
        auto key = sandbox.store.CreateUserKey(kUserKey);
        return key && key->SetStringValue(name, text);
    }

    StoreSandbox sandbox;
};

// A string value reads back with its terminating zero byte, as the registry gives it.
std::string Stored(const std::string& text) { return text + '\0'; }

TEST_F(StoreTest, AbsentKeysAndValuesReadAsAbsent) {
    EXPECT_FALSE(sandbox.store.OpenKey(Root::User, kUserKey));
    EXPECT_FALSE(sandbox.store.OpenKey(Root::Machine, kGameKey));
    sandbox.Put("user", kUserKey, "Other", "1");
    ASSERT_TRUE(sandbox.store.OpenKey(Root::User, kUserKey));
    EXPECT_EQ(QueryUser("UTPath"), std::nullopt);
    EXPECT_EQ(QueryUser("Other"), Stored("1"));
}

TEST_F(StoreTest, AValueLongerThanTheCapacityReadsAsAbsent) {
    const std::string longest(259, 'a'); // 260 bytes with its terminator
    ASSERT_TRUE(SetUser("Fits", longest));
    ASSERT_TRUE(SetUser("TooLong", longest + "b"));
    ASSERT_TRUE(SetUser("Empty", ""));
    EXPECT_EQ(QueryUser("Fits"), Stored(longest));
    EXPECT_EQ(QueryUser("TooLong"), std::nullopt);
    EXPECT_EQ(Query(Root::User, kUserKey, "TooLong", 261), Stored(longest + "b"));
    EXPECT_EQ(QueryUser("Empty"), Stored(""));
}

TEST_F(StoreTest, EveryByteButZeroSurvivesTheRoundTrip) {
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::vector<std::string> values = {
        "",
        "/home/me/UT2004",
        "C:\\new\\temp\\",
        " leading blank",
        "trailing blank ",
        "\ttab first",
        "line\nbreak",
        "carriage\rreturn",
        "ends in CR\r",
        "\"quoted\"",
        "\"",
        "ends in backslash\\",
        "\" \\n \\\" \"",
        "a=b=c",
        "#not a comment",
        "caf\xc3\xa9 \xff\xfe",
        "caf\xe9",
        everyByte.substr(0, 200),
        everyByte.substr(200),
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(SetUser(("V" + std::to_string(i)).c_str(), values[i])) << i;
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(QueryUser(("V" + std::to_string(i)).c_str()), Stored(values[i])) << i;
#ifndef _WIN32
    // One line per value: no raw line break got into the file.
    const std::string text = sandbox.Raw("user", kUserKey, "V0").value();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(values.size()));
#endif
}

TEST_F(StoreTest, KeysOpenedForReadingRefuseWrites) {
    sandbox.Put("user", kUserKey, "UTPath", "/old");
    sandbox.Put("machine1", kGameKey, "Folder", "/opt/ut");
    const auto userBefore = sandbox.Raw("user", kUserKey, "UTPath");
    const auto gameBefore = sandbox.Raw("machine1", kGameKey, "Folder");
    auto user = sandbox.store.OpenKey(Root::User, kUserKey);
    auto game = sandbox.store.OpenKey(Root::Machine, kGameKey);
    ASSERT_TRUE(user && game);
    EXPECT_FALSE(user->SetStringValue("UTPath", "/new"));
    EXPECT_FALSE(game->SetStringValue("Folder", "/new"));
    EXPECT_EQ(sandbox.Raw("user", kUserKey, "UTPath"), userBefore);
    EXPECT_EQ(sandbox.Raw("machine1", kGameKey, "Folder"), gameBefore);
    EXPECT_EQ(Query(Root::Machine, kGameKey, "Folder"), Stored("/opt/ut"));
}

} // namespace
} // namespace lintara
