// The kept listings answer a plain name through an index of the entries' names, and a wildcard
// through an index of the pairs of characters in them; each answer must be what matching every
// entry by the wildcard rules gives. A kept listing is taken again exactly when its folder's stamp
// moved or it was taken too soon after the folder changed.
#include "install/listing/listing_store.h"
#include "install/listing/wildcard_match.h"
#include "tests/support/settled_clock.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

namespace lintara {
namespace {

using fixtures::SettledClock;

TEST(ListingStore, TheIndexesAnswerAsTheWildcardRules) {
    fixtures::TempTree tree;
    // Names with several dots, none, a dot first or last, letters of either case, letters beyond
    // ASCII (precomposed, and in either case), a byte that is no UTF-8, and near misses.
    const std::vector<std::string> names = {
        "abc", "ABC.utx", "abc.u.bak", "Abc.", "abc..u", "abcd.u", "ab.c", "ab", ".abc", "abc.int",
        "\xC3\x84rger.uax", "\xC3\xA4RGER", "\xC3\xA4rger2.u", "x\xFFy.u", "X\xFFY", "a.b.c.d", "A.B", "a",
        "\xC5\x92uvre.u", "\xC5\x93UVRE.uax", "sub"};
    for (const std::string& name : names) tree.AddFile("folder/" + name);
    tree.AddFolder("folder/abc.dir");
    // Enough others that a wildcard is answered through the index of the names' pairs of
    // characters, not by matching every entry.
    for (int i = 0; i < 300; ++i) tree.AddFile("folder/Filler" + std::to_string(i) + ".utx");

    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(tree / "folder"))
        onDisk.push_back(entry.path().filename().string());

    const std::vector<std::string> probes = {"abc", "ABC", "abc.u", "ab", "a", "a.b", "a.b.c", "\xC3\xA4rger",
                                             "\xC3\x84RGER", "x\xFFy", "\xC5\x93uvre", "abc.", "", "zzz", "b",
                                             // Wildcards, some of whose runs of characters no name holds.
                                             "*bc", "a?c", "*RGER*", "*\xFFy", "?", "*", "fill*7", "*er2?.*", "*q17",
                                             "a*b*c*d", "*.U", "*lER1?", "??", "*zz*"};
    ListingStore store;
    const ListingStore::Folder* folder = store.Open((tree / "folder").string());
    ASSERT_NE(folder, nullptr);
    for (const std::string& probe : probes) {
        for (const std::string& text : {probe + ".*", probe}) {
            SCOPED_TRACE(text);
            std::set<std::string> expected;
            const WildcardPattern pattern(text);
            for (const std::string& name : onDisk)
                if (pattern.Matches(name)) expected.insert(name);
            std::set<std::string> found;
            store.Search(*folder, NamePattern(text), [&](const FoundEntry& entry) {
                found.insert(entry.name);
                return false;
            });
            EXPECT_EQ(found, expected);
        }
    }
}

// The clock of the store under test runs this far ahead of the real one: the folders it lists are
// this old when listed.
std::int64_t gAgeWhenListed = 0;
std::int64_t AgedClock() { return FileSystemClockNow() + gAgeWhenListed; }

struct KeepCase {
    friend void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::int64_t ageMs;       // how long after its last change the folder is listed
    bool add;                 // a file is added before the second check
    bool restoreModified;     // and the folder's modification time is set back as it was
    bool listedAgain;
};

class KeepTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepTest, AKeptListingIsTakenAgainExactlyWhenItCannotBeTrusted) {
    const KeepCase& c = GetParam();
    fixtures::TempTree tree;
    tree.AddFile("folder/Old.u");
    const std::string folder = (tree / "folder").string();
    gAgeWhenListed = c.ageMs * 1'000'000;
    ListingStore store(AgedClock);
    const auto find = [&](const char* name) {
        store.Revalidate();
        const ListingStore::Folder* opened = store.Open(folder);
        return opened && store.Search(*opened, NamePattern(name), [](const FoundEntry&) { return true; });
    };
    ASSERT_TRUE(find("Old.u"));
    ASSERT_EQ(store.ListingsRead(), 1u);

    if (c.add) {
        struct stat before {};
        ASSERT_EQ(::stat(folder.c_str(), &before), 0);
        tree.AddFile("folder/New.u");
        const timespec times[2] = {before.st_atim, before.st_mtim};
        if (c.restoreModified) {
            ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
        }
    }
    EXPECT_EQ(find("New.u"), c.add);
    EXPECT_EQ(store.ListingsRead(), c.listedAgain ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepTest,
    ::testing::Values(KeepCase{"JustChanged", 0, false, false, true}, KeepCase{"ChangedASecondAndAHalfBefore", 1500, false, false, true},
                      KeepCase{"SettledAndUnchanged", 10'000, false, false, false},
                      KeepCase{"SettledThenAFileAdded", 10'000, true, false, true},
                      KeepCase{"SettledThenAFileAddedAndTheTimeSetBack", 10'000, true, true, true},
                      KeepCase{"YoungThenAFileAddedAndTheTimeSetBack", 1500, true, true, true}),
    [](const auto& info) { return std::string(info.param.what); });

// A round that opens nothing (a package without imports) lets no listing go; the bound on the
// entries kept lets go of those unused the longest, and only those.
TEST(ListingStore, AKeptListingOutlivesRoundsThatDoNotUseItWithinTheBound) {
    fixtures::TempTree tree;
    for (const char* file : {"a/1.u", "a/2.u", "b/1.u", "b/2.u", "c/1.u", "c/2.u"}) tree.AddFile(file);
    const auto open = [&](ListingStore& store, const char* folder) {
        store.Revalidate();
        return store.Open((tree / folder).string()) != nullptr;
    };
    ListingStore store(SettledClock);
    ASSERT_TRUE(open(store, "a"));
    store.Revalidate();
    store.Revalidate(); // rounds that open nothing
    ASSERT_TRUE(open(store, "a"));
    EXPECT_EQ(store.ListingsRead(), 1u);

    ListingStore bounded(SettledClock, 4); // two folders of two entries
    for (const char* folder : {"a", "b", "c"}) ASSERT_TRUE(open(bounded, folder));
    ASSERT_EQ(bounded.ListingsRead(), 3u);
    ASSERT_TRUE(open(bounded, "c")); // a, used the longest ago, goes
    ASSERT_TRUE(open(bounded, "b"));
    EXPECT_EQ(bounded.ListingsRead(), 3u);
    ASSERT_TRUE(open(bounded, "a"));
    EXPECT_EQ(bounded.ListingsRead(), 4u);
}

} // namespace
} // namespace lintara