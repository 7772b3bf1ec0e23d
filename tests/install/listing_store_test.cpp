// The kept listings answer a plain name through an index of the entries' names; each answer must
// be what matching every entry by the wildcard rules gives.
#include "install/listing_store.h"
#include "install/wildcard_match.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <string>
#include <vector>

namespace lintara {
namespace {

TEST(ListingStore, TheNameIndexAnswersAsTheWildcardRules) {
    fixtures::TempTree tree;
    // Names with several dots, none, a dot first or last, letters of either case, letters beyond
    // ASCII (precomposed, and in either case), a byte that is no UTF-8, and near misses.
    const std::vector<std::string> names = {
        "abc", "ABC.utx", "abc.u.bak", "Abc.", "abc..u", "abcd.u", "ab.c", "ab", ".abc", "abc.int",
        "\xC3\x84rger.uax", "\xC3\xA4RGER", "\xC3\xA4rger2.u", "x\xFFy.u", "X\xFFY", "a.b.c.d", "A.B", "a",
        "\xC5\x92uvre.u", "\xC5\x93UVRE.uax", "sub"};
    for (const std::string& name : names) tree.AddFile("folder/" + name);
    tree.AddFolder("folder/abc.dir");

    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(tree / "folder"))
        onDisk.push_back(entry.path().filename().string());

    const std::vector<std::string> probes = {"abc", "ABC", "abc.u", "ab", "a", "a.b", "a.b.c", "\xC3\xA4rger",
                                             "\xC3\x84RGER", "x\xFFy", "\xC5\x93uvre", "abc.", "", "zzz", "b"};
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

} // namespace
} // namespace lintara
