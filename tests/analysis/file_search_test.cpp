// The listings that the file search keeps on POSIX answer a plain name through an index of the
// entries' names; each answer must be what matching every entry by the wildcard rules gives.
#include "platform/file_search.h"
#include "platform/wildcard_match.h"
#include "tests/analysis/temp_tree.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <string>
#include <vector>

namespace lintara {
namespace {

TEST(FileSearcher, TheNameIndexAnswersAsTheWildcardRules) {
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
    DIR* dir = ::opendir((tree / "folder").string().c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) onDisk.push_back(entry->d_name);
    ::closedir(dir);

    const std::vector<std::string> probes = {"abc", "ABC", "abc.u", "ab", "a", "a.b", "a.b.c", "\xC3\xA4rger",
                                             "\xC3\x84RGER", "x\xFFy", "\xC5\x93uvre", "abc.", "", "zzz", "b"};
    FileSearcher searcher;
    const FileSearcher::Folder* folder = searcher.Open((tree / "folder").string());
    ASSERT_NE(folder, nullptr);
    for (const std::string& probe : probes) {
        for (const std::string& text : {probe + ".*", probe}) {
            SCOPED_TRACE(text);
            std::set<std::string> expected;
            const WildcardPattern pattern(text);
            for (const std::string& name : onDisk)
                if (pattern.Matches(name)) expected.insert(name);
            std::set<std::string> found;
            searcher.Search(*folder, NamePattern(text), [&](const FoundEntry& entry) {
                found.insert(entry.name);
                return false;
            });
            EXPECT_EQ(found, expected);
        }
    }
}

} // namespace
} // namespace lintara
