// The settings store on Windows: the real registry, below a key of the test's own, and the
// user's own keys where a case needs them.
#include "tests/settings/store_fixture.h"

#include <windows.h>

#include <string>
#include <vector>

namespace lintara {
namespace {

using Root = SettingsStore::Root;
using testing::Stored;
using namespace std::string_literals;

using RegistryStoreTest = testing::StoreFixture;

// A value written through the store must land below the sandbox root, both in its bytes and in the
// location the store reports.
TEST_F(RegistryStoreTest, KeysLieBelowTheirRootAndValuesAreStrings) {
    ASSERT_TRUE(SetUser(kUserValueName, "D:\\Games\\UT2004"));
    EXPECT_EQ(registry.Value("user", kUserKeyPath, kUserValueName), Stored("D:\\Games\\UT2004"));
    EXPECT_EQ(store.KeyLocation(Root::User, kUserKeyPath), registry.Root("user") + "\\" + kUserKeyPath);
    HKEY key = nullptr;
    // substr(18) strips the "HKEY_CURRENT_USER\" prefix that Root adds (17 letters plus the
    // backslash), leaving a path relative to the hive, opened in the 32-bit view.
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, (registry.Root("user").substr(18) + "\\" + kUserKeyPath).c_str(), 0,
                              KEY_READ | KEY_WOW64_32KEY, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(::RegQueryValueExA(key, kUserValueName, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    ::RegCloseKey(key);
}

// Whatever type a value has, its bytes are given as they are.
TEST_F(RegistryStoreTest, AValueOfAnyTypeReadsAsItsBytes) {
    // The s literals keep the embedded zero bytes that a plain C string would cut off.
    const struct {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"Binary", REG_BINARY, "D:\\UT2004"},
        {"BinaryWithZero", REG_BINARY, "D:\\UT\0rest"s},
        {"Dword", REG_DWORD, "D:\\\0"s},
        {"Expand", REG_EXPAND_SZ, "%SystemDrive%\\UT2004\0"s},
        {"Multi", REG_MULTI_SZ, "D:\\A\0D:\\B\0\0"s},
        {"None", REG_NONE, ""},
    };
    // All values are stored before any is queried, so each query runs against a key that holds
    // every type.
    for (const auto& c : cases) registry.SetValue("user", kUserKeyPath, c.name, c.type, c.bytes);
    for (const auto& c : cases) EXPECT_EQ(QueryUser(c.name), c.bytes) << c.name;
}

TEST_F(RegistryStoreTest, ZeroBytesAreRefused) {
    registry.SetString("user", kUserKeyPath, kUserValueName, "D:\\old");
    // Six bytes with a zero inside; the write must fail and leave the old value in place.
    EXPECT_FALSE(SetUser(kUserValueName, std::string("D:\\a\0b", 6)));
    EXPECT_EQ(registry.Value("user", kUserKeyPath, kUserValueName), Stored("D:\\old"));
}

TEST_F(RegistryStoreTest, TheMachineKeyComesFromTheFirstRootThatHoldsIt) {
    // Only the second machine root holds the key, so the search passes over the first.
    registry.SetString("machine2", kGameKeyPath, kGameValueName, "D:\\second");
    EXPECT_EQ(Query(Root::Machine, kGameKeyPath, kGameValueName), Stored("D:\\second"));
    // Once the first root holds the key, even without the value, it stops the search and the query
    // finds nothing.
    registry.SetString("machine1", kGameKeyPath, "Other", "1");
    EXPECT_EQ(Query(Root::Machine, kGameKeyPath, kGameValueName), std::nullopt);
}

TEST_F(RegistryStoreTest, KeyPathsWithEmptyComponentsNameNoKey) {
    registry.SetString("user", kUserKeyPath, kUserValueName, "D:\\x");
    // These paths have an empty component: nothing at all, a doubled backslash, a leading one and
    // a trailing one.
    for (const char* path : {"", "SOFTWARE\\Korvel\\\\Lintara", "\\SOFTWARE\\Korvel\\Lintara", "SOFTWARE\\Korvel\\Lintara\\"}) {
        EXPECT_FALSE(store.OpenKey(Root::User, path)) << path;
        EXPECT_FALSE(store.CreateUserKey(path)) << path;
    }
    // A root naming a hive the store does not know makes both opening and creating fail.
    const SettingsStore unknownRoot{StoreRoots{"HKEY_NOWHERE\\x", {"HKEY_NOWHERE"}}};
    EXPECT_FALSE(unknownRoot.OpenKey(Root::User, kUserKeyPath));
    EXPECT_FALSE(unknownRoot.CreateUserKey(kUserKeyPath));
}

// The user's own key, HKEY_CURRENT_USER\SOFTWARE\Korvel\Lintara, through the real registry.
TEST(ThisUsersRegistry, TheUserKeyRoundTrip) {
    const SettingsStore store = SettingsStore::ForThisUser();
    EXPECT_EQ(store.KeyLocation(Root::User, kUserKeyPath), "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Lintara");
    // The current value, if any, is kept so it can be restored after the test.
    std::optional<std::string> before;
    if (const auto key = store.OpenKey(Root::User, kUserKeyPath))
        before = key->QueryValue(kUserValueName, kStoreValueCapacity);

    auto key = store.CreateUserKey(kUserKeyPath);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetStringValue(kUserValueName, "D:\\Games\\UT2004 round trip"));
    EXPECT_EQ(store.OpenKey(Root::User, kUserKeyPath)->QueryValue(kUserValueName, kStoreValueCapacity),
              Stored("D:\\Games\\UT2004 round trip"));
    // Read back with the plain registry call, independently of the store.
    char text[260] = {};
    DWORD size = sizeof text;
    EXPECT_EQ(::RegGetValueA(HKEY_CURRENT_USER, kUserKeyPath, kUserValueName, RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "D:\\Games\\UT2004 round trip");

    if (before) {
        // The stored bytes include the terminating zero, so they are cut at the first zero before
        // being written back.
        EXPECT_TRUE(key->SetStringValue(kUserValueName, before->substr(0, before->find('\0'))));
    } else {
        HKEY raw = nullptr;
        ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kUserKeyPath, 0, KEY_SET_VALUE, &raw), ERROR_SUCCESS);
        ::RegDeleteValueA(raw, kUserValueName);
        ::RegCloseKey(raw);
    }
}

// The game's 32-bit installer writes its key in the 32-bit view of HKEY_LOCAL_MACHINE, which a
// 64-bit program sees as SOFTWARE\WOW6432Node; the store reads it there.
TEST(ThisUsersRegistry, TheGameKeyIsReadInThe32BitView) {
    HKEY view32 = nullptr;
    HKEY view64 = nullptr;
    // Both views get a key with different values, so the value read back shows which view the
    // store used.
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGameKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                          &view32, nullptr) != ERROR_SUCCESS ||
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGameKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr,
                          &view64, nullptr) != ERROR_SUCCESS) {
        // If only the first create succeeded, its handle is closed before skipping.
        if (view32) ::RegCloseKey(view32);
        GTEST_SKIP() << "HKEY_LOCAL_MACHINE cannot be written here";
    }
    ::RegSetValueExA(view32, kGameValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\32-bit"), 10);
    ::RegSetValueExA(view64, kGameValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\64-bit"), 10);
    const auto key = SettingsStore::ForThisUser().OpenKey(Root::Machine, kGameKeyPath);
    const auto value = key ? key->QueryValue(kGameValueName, kStoreValueCapacity) : std::nullopt;
    ::RegDeleteValueA(view32, kGameValueName);
    ::RegDeleteValueA(view64, kGameValueName);
    ::RegCloseKey(view32);
    ::RegCloseKey(view64);
    // Only the 32-bit view's value is expected.
    EXPECT_EQ(value, Stored("C:\\32-bit"));
}

// Messages speak of registry keys here, and a hint names the value as regedit shows it.
TEST(ThisUsersRegistry, MessagesNameKeysAsRegeditShowsThem) {
    // KeyName gives the words used for each root in messages.
    EXPECT_EQ(SettingsStore::KeyName(Root::User), "user key");
    EXPECT_EQ(SettingsStore::KeyName(Root::Machine), "game key");
    EXPECT_EQ(SettingsStore::ForThisUser().HowToSetUserValue(kUserKeyPath, kUserValueName, "DIR"),
              "set the string value UTPath to DIR in the key\n  Computer\\HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Lintara\n"
              "(as regedit shows it)");
}

} // namespace
} // namespace lintara
