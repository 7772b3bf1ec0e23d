// What every settings store promises, whichever this platform has: on POSIX one file of
// Name=value lines per key under the XDG folders, on Windows the registry (below a key of the
// test's own). Each case is written once and runs against the store of the platform it runs on.
#include "tests/settings/store_fixture.h"

#ifndef _WIN32
#include "tests/settings/key_files.h"
#include "tests/support/files.h"
#endif

#include <algorithm>
#include <string>
#include <vector>

namespace lintara {
namespace {

using testing::Stored;

// With a way to put a value into a root behind the store's back and to read it back as stored.
class StoreTest : public testing::StoreFixture {
protected:
#ifdef _WIN32
    void PutValue(const char* root, const char* keyPath, const char* name, const std::string& text) const {
        registry.SetString(root, keyPath, name, text);
    }
    std::optional<std::string> RawValue(const char* root, const char* keyPath, const char* name) const {
        return registry.Value(root, keyPath, name);
    }
#else
    void PutValue(const char* root, const char* keyPath, const char* name, const std::string& text) const {
        tree.AddFile(KeyFile(root, keyPath), std::string(name) + "=" + text + "\n");
    }
    std::optional<std::string> RawValue(const char* root, const char* keyPath, const char*) const {
        return fixtures::ReadFile(tree / KeyFile(root, keyPath));
    }

private:
    static std::string KeyFile(const char* root, const char* keyPath) {
        return std::string(root) + "/" +
               (std::string(keyPath) == kUserKeyPath ? testing::kUserKeyFile : testing::kGameKeyFile);
    }
#endif
};

TEST_F(StoreTest, AbsentKeysAndValuesReadAsAbsent) {
    EXPECT_FALSE(store.OpenKey(Root::User, kUserKeyPath));
    EXPECT_FALSE(store.OpenKey(Root::Machine, kGameKeyPath));
    PutValue("user", kUserKeyPath, "Other", "1");
    ASSERT_TRUE(store.OpenKey(Root::User, kUserKeyPath));
    EXPECT_EQ(QueryUser(kUserValueName), std::nullopt);
    EXPECT_EQ(QueryUser("Other"), Stored("1"));
}

TEST_F(StoreTest, AValueLongerThanTheCapacityReadsAsAbsent) {
    const std::string longest(259, 'a'); // 260 bytes with its terminator
    ASSERT_TRUE(SetUser("Fits", longest));
    ASSERT_TRUE(SetUser("TooLong", longest + "b"));
    ASSERT_TRUE(SetUser("Empty", ""));
    EXPECT_EQ(QueryUser("Fits"), Stored(longest));
    EXPECT_EQ(QueryUser("TooLong"), std::nullopt);
    EXPECT_EQ(Query(Root::User, kUserKeyPath, "TooLong", 261), Stored(longest + "b"));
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
    const std::string text = RawValue("user", kUserKeyPath, "V0").value();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(values.size()));
#endif
}

TEST_F(StoreTest, KeysOpenedForReadingRefuseWrites) {
    PutValue("user", kUserKeyPath, kUserValueName, "/old");
    PutValue("machine1", kGameKeyPath, kGameValueName, "/opt/ut");
    const auto userBefore = RawValue("user", kUserKeyPath, kUserValueName);
    const auto gameBefore = RawValue("machine1", kGameKeyPath, kGameValueName);
    auto user = store.OpenKey(Root::User, kUserKeyPath);
    auto game = store.OpenKey(Root::Machine, kGameKeyPath);
    ASSERT_TRUE(user && game);
    EXPECT_FALSE(user->SetStringValue(kUserValueName, "/new"));
    EXPECT_FALSE(game->SetStringValue(kGameValueName, "/new"));
    EXPECT_EQ(RawValue("user", kUserKeyPath, kUserValueName), userBefore);
    EXPECT_EQ(RawValue("machine1", kGameKeyPath, kGameValueName), gameBefore);
    EXPECT_EQ(Query(Root::Machine, kGameKeyPath, kGameValueName), Stored("/opt/ut"));
}

} // namespace
} // namespace lintara
