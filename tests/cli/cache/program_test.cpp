// lintara-cache on made-up caches: what each cache file stands for and whether the search folders
// hold it, in each format; each cached package copied out under its real name, never over another
// file unless forced, never into a cache; every failure or refusal one line, exit status 2, and
// nothing left behind. The caches themselves are never changed.
#include "cli/cache/cache_run.h"

#include "analysis/package_file.h"
#include "install/game_lookup.h"
#include "platform/new_file.h"
#include "tests/support/audit_fixture.h"
#include "tests/support/files.h"
#include "tests/support/json.h"
#include "tests/support/output_folder_cases.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_support.h"
#include "tests/support/tree_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace lintara::cachetest {
namespace {

namespace fs = std::filesystem;
using audittest::GuidText;
using audittest::Package;
using fixtures::RunResult;
using fixtures::TreeSnapshot;

// An installation whose cache holds Rocks.utx (which no search folder holds), Held.u (which
// System holds with the same GUID, in other bytes) and Other.ut2 (which Maps holds with another),
// names Gone.uax without its file, and holds a file that no line names; on Linux the user's own
// cache holds UserMap.ut2 too. Each test ends with the caches as they were.
class CacheProgramTest : public ::testing::Test {
protected:
    CacheProgramTest() {
        // The same package as the cache's, though its bytes differ: a copy must take it for what it is.
        tree.AddFile("ut/System/Held.u", Package({"Core"}, 2));
        tree.AddFile("ut/Maps/Other.ut2", Package({}, 0x99));
        AddCached("ut/Cache", 1, "Rocks.utx");
        AddCached("ut/Cache", 2, "Held.u");
        AddCached("ut/Cache", 3, "Other.ut2");
        AddLine("ut/Cache", 4, "Gone.uax");
        tree.AddFile("ut/Cache/" + GuidText(5) + ".uxx", Package({}, 5)); // no line names it
#ifndef _WIN32
        AddCached("home/.ut2004/Cache", 6, "UserMap.ut2");
#endif
        tree.AddFolder("out");
        tree.AddFolder("home");
        KeepCaches();
    }
    void TearDown() override {
        NewFile::FailAt(std::nullopt);
        EXPECT_EQ(TreeSnapshot(tree / "ut/Cache").Changes(*utCache), "");
        EXPECT_EQ(TreeSnapshot(tree / "home").Changes(*userCache), "");
    }

    // A cache file of the GUID whose first word is `guid`, with its line in the cache's cache.ini.
    void AddCached(const std::string& cache, std::uint32_t guid, const std::string& file) {
        tree.AddFile(cache + "/" + GuidText(guid) + ".uxx", Package({}, guid));
        AddLine(cache, GuidText(guid), file);
    }
    void AddLine(const std::string& cache, std::uint32_t guid, const std::string& file) {
        AddLine(cache, GuidText(guid), file);
    }
    void AddLine(const std::string& cache, const std::string& key, const std::string& file) {
        std::string& text = cacheIni[cache];
        if (text.empty()) text = "[Cache]\r\n";
        text += key + "=" + file + "\r\n";
        tree.AddFile(cache + "/cache.ini", text);
    }
    // What the caches hold now is what they must hold when the test ends.
    void KeepCaches() {
        utCache.emplace(tree / "ut/Cache");
        userCache.emplace(tree / "home");
    }

    RunResult Cache(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--ut-dir", ut});
        return fixtures::RunInProcess(cli::RunCache, arguments);
    }
    std::string Path(std::string_view relative) const { return (tree / relative).string(); }
    // The GUID of the package in the file, or why there is none.
    std::string GuidOf(std::string_view relative) const {
        const ReadOutcome read = ReadHeaderOf(Path(relative));
        return read.IsPackage() ? GuidTextOf(read.header) : "no package: " + read.message;
    }
    // A cache file as the programs show it: relative to the install directory, with "/".
    static std::string CacheFile(std::uint32_t guid) { return "Cache/" + GuidText(guid) + ".uxx"; }

    fixtures::TempTree tree;
    fixtures::ScopedHome home{(tree / "home").string()};
    const std::string ut = tree.AddInstall("ut").string();
    std::map<std::string, std::string> cacheIni;
    std::optional<TreeSnapshot> utCache, userCache;
};

// Each entry once, in the order of cache.ini, then the files without lines; each format says the
// same of each.
TEST_F(CacheProgramTest, ListsEachCacheFileWhatItStandsForAndWhetherItIsHeld) {
    RunResult r = Cache({"--format", "tsv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string size = std::to_string(Package({}, 1).size()); // the same for each
    const std::string held = "System/Held.u", other = "Maps/Other.ut2";
    std::string expected =
        "Cache\t" + GuidText(1) + "\tRocks.utx\t" + size + "\tnot-held\t\t" + CacheFile(1) + "\n" + "Cache\t" +
        GuidText(2) + "\tHeld.u\t" + size + "\tsame-guid\t" + held + "\t" + CacheFile(2) + "\n" + "Cache\t" +
        GuidText(3) + "\tOther.ut2\t" + size + "\tother-guid\t" + other + "\t" + CacheFile(3) + "\n" + "Cache\t" +
        GuidText(4) + "\tGone.uax\t\tno-file\t\t\n" + "Cache\t" + GuidText(5) + "\t\t" + size + "\tno-line\t\t" +
        CacheFile(5) + "\n";
#ifndef _WIN32
    const std::string user = Path("home/.ut2004/Cache");
    expected +=
        user + "\t" + GuidText(6) + "\tUserMap.ut2\t" + size + "\tnot-held\t\t" + user + "/" + GuidText(6) + ".uxx\n";
#endif
    EXPECT_EQ(r.out, expected);

    r = Cache({"--format", "json"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<fixtures::JsonValue> json = fixtures::ParseJson(r.out, &error);
    ASSERT_TRUE(json) << error << r.out;
#ifndef _WIN32
    ASSERT_EQ(json->size(), 6u) << r.out;
#else
    ASSERT_EQ(json->size(), 5u) << r.out;
#endif
    const fixtures::JsonValue& entry = json->at(2);
    EXPECT_EQ(entry.at("cache"), "Cache");
    EXPECT_EQ(entry.at("guid"), GuidText(3));
    EXPECT_EQ(entry.at("file"), "Other.ut2");
    EXPECT_EQ(entry.at("size"), Package({}, 3).size());
    EXPECT_EQ(entry.at("file_guid"), GuidText(3));
    EXPECT_EQ(entry.at("state"), "other-guid");
    EXPECT_EQ(entry.at("search_file"), other);
    EXPECT_EQ(entry.at("cache_file"), CacheFile(3));
    const fixtures::JsonValue& gone = json->at(3);
    EXPECT_EQ(gone.at("state"), "no-file");
    for (const char* none : {"size", "file_guid", "search_file", "cache_file"})
        EXPECT_TRUE(gone.at(none).is_null()) << none;
    EXPECT_EQ(json->at(4).at("state"), "no-line");
    EXPECT_TRUE(json->at(4).at("file").is_null());
    // One line an entry, as the help says.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<std::ptrdiff_t>(json->size()) + 2);

    r = Cache({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("Cache:\n")) << r.out;
    for (const std::string& row : std::vector<std::string>{
             GuidText(1) + "  Rocks.utx  ", GuidText(4) + "  Gone.uax   -     the cache file is not there",
             "yes, with another GUID: " + other, "yes, with this GUID: " + held, GuidText(5) + "  -  ",
             "no line of cache.ini names it"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
}


// Each cached package that a line names goes under its real name into the folder that the game's
// default paths give its extension, as the package it is; a second run finds each there with its
// GUID and writes nothing.
TEST_F(CacheProgramTest, CopiesEachCachedPackageUnderItsNameAndFolder) {
    const TreeSnapshot installation(tree / "ut");
    RunResult r = Cache({"--to", Path("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string expected = "Textures/Rocks.utx from " + CacheFile(1) + "\nSystem/Held.u from " + CacheFile(2) +
                           "\nMaps/Other.ut2 from " + CacheFile(3) + "\n";
#ifndef _WIN32
    expected += "Maps/UserMap.ut2 from " + Path("home/.ut2004/Cache/" + GuidText(6) + ".uxx") + "\n";
#endif
    EXPECT_EQ(r.out, expected);
    for (const auto& [file, guid] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"out/Textures/Rocks.utx", 1}, {"out/System/Held.u", 2}, {"out/Maps/Other.ut2", 3}})
        EXPECT_EQ(GuidOf(file), GuidText(guid)) << file;
#ifndef _WIN32
    EXPECT_EQ(GuidOf("out/Maps/UserMap.ut2"), GuidText(6));
    EXPECT_EQ(fixtures::FolderNames(tree / "out/Maps"), (std::vector<std::string>{"Other.ut2", "UserMap.ut2"}));
#endif
    EXPECT_EQ(fixtures::FolderNames(tree / "out"), (std::vector<std::string>{"Maps", "System", "Textures"}));
    EXPECT_EQ(TreeSnapshot(tree / "ut").Changes(installation), "");

    const TreeSnapshot once(tree.Root());
    r = Cache({"--to", Path("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("Textures/Rocks.utx: already there with the same GUID: left as it is\n")) << r.out;
    EXPECT_EQ(r.out.find(" from "), std::string::npos) << r.out;
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(once), "");
}

// The install directory itself may be the target, so that the game finds the packages there: a
// copy with the same GUID is left alone, another file is replaced only with --force, and never
// when it is read-only. A read-only cache file is read as any other.
TEST_F(CacheProgramTest, IntoTheInstallDirectoryAnotherFileIsReplacedOnlyWhenForced) {
    fixtures::SetReadOnly(tree / ("ut/Cache/" + GuidText(1) + ".uxx"), true);
    const std::string held = fixtures::ReadFile(tree / "ut/System/Held.u").value();
    RunResult r = Cache({"--to", ut});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-cache: " + Path("ut/Maps/Other.ut2") + " exists and differs from what " +
                         fixtures::Below(ut, "/" + CacheFile(3)) + " gives: not replaced (--force replaces it)\n");
    EXPECT_TRUE(r.out.starts_with("Textures/Rocks.utx from " + CacheFile(1) + "\n"
                                  "System/Held.u: already there with the same GUID: left as it is\n"))
        << r.out;
    EXPECT_EQ(GuidOf("ut/Textures/Rocks.utx"), GuidText(1));
    EXPECT_EQ(GuidOf("ut/Maps/Other.ut2"), GuidText(0x99));
    EXPECT_EQ(fixtures::ReadFile(tree / "ut/System/Held.u"), held);

    // Found where the game looks first, no longer only in the cache.
    ListingStore store;
    GameLookup lookup(store, ut, Path("home/.ut2004"));
    ASSERT_TRUE(lookup.Revalidate());
    EXPECT_EQ(lookup.Locate("rocks").status, "Textures");

    fixtures::SetReadOnly(tree / "ut/Maps/Other.ut2", true);
    r = Cache({"--to", ut, "--force"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-cache: " + Path("ut/Maps/Other.ut2") + " is read-only: not replaced\n");
    fixtures::SetReadOnly(tree / "ut/Maps/Other.ut2", false);
    r = Cache({"--to", ut, "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Maps/Other.ut2 from " + CacheFile(3) + ", replacing the file that was there\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(GuidOf("ut/Maps/Other.ut2"), GuidText(3));
    EXPECT_EQ(fixtures::ReadFile(tree / "ut/System/Held.u"), held);
    fixtures::SetReadOnly(tree / ("ut/Cache/" + GuidText(1) + ".uxx"), false);
}

// --to DIR makes DIR when only it is missing, never through a link; otherwise one line says why,
// and nothing is made.
TEST_F(CacheProgramTest, ToMakesItsFolderWhenOnlyThatIsMissing) {
    int i = 0;
    for (const fixtures::OutputFolderCase& c : fixtures::OutputFolderCases()) {
        SCOPED_TRACE(c.name);
        const fs::path base = tree.AddFolder("to/" + std::to_string(i++));
        const std::string dir = c.setUp(base);
        if (dir.empty()) continue;
        const std::vector<std::string> before = fixtures::PathsBelow(base);
        const RunResult r = Cache({"--to", dir});
        if (!c.madeAt.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(base / c.madeAt)));
            EXPECT_EQ(fixtures::ReadFile(base / c.madeAt / "Textures/Rocks.utx"), Package({}, 1));
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "lintara-cache: " + dir + ": cannot write there: " + c.why(base) + "\n");
            EXPECT_EQ(fixtures::PathsBelow(base), before);
        }
    }
}

// A cache, or a folder in one, is never a target, however it is named.
TEST_F(CacheProgramTest, ACacheIsNeverWritten) {
    tree.AddFolder("ut/Cache/Maps");
    KeepCaches();
    const TreeSnapshot before(tree.Root());
    // A folder that is not there yet would be made in the cache.
    std::vector<std::string> targets = {Path("ut/Cache"), Path("ut/Cache/Maps"), Path("ut/Maps/../Cache"),
                                        Path("ut/Cache") + "/", Path("ut/Cache/New")};
#ifdef _WIN32
    targets.push_back(Path("ut/CACHE"));
#else
    targets.push_back(Path("home/.ut2004/Cache"));
#endif
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const RunResult r = Cache({"--to", target});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "lintara-cache: " + target + " is a cache: caches are never written\n"
                         "Try 'lintara-cache --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(before), "");
}

// A write that fails at any step leaves no part of a file and no temporary file; each package is
// one line that names it, and the exit status is 2.
TEST_F(CacheProgramTest, AWriteThatFailsAtAnyStepLeavesNothing) {
    for (const char* folder : {"out/Maps", "out/System", "out/Textures"}) tree.AddFolder(folder);
    const TreeSnapshot before(tree.Root());
    const std::pair<NewFile::Step, const char*> steps[] = {
        {NewFile::Step::Create, "cannot create a temporary file: "},
        {NewFile::Step::Write, "cannot write: "},
        {NewFile::Step::Sync, "cannot write it to the disk: "},
        {NewFile::Step::Rename, "cannot rename it into place: "},
    };
    std::vector<std::string> outputs = {"out/Textures/Rocks.utx", "out/System/Held.u", "out/Maps/Other.ut2"};
#ifndef _WIN32
    outputs.push_back("out/Maps/UserMap.ut2");
#endif
    for (const auto& [step, says] : steps) {
        SCOPED_TRACE(says);
        NewFile::FailAt(step);
        const RunResult r = Cache({"--to", Path("out")});
        NewFile::FailAt(std::nullopt);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        std::string expected;
        for (const std::string& output : outputs) expected += "lintara-cache: " + Path(output) + ": " + says;
        std::string got = r.err;
        // The system's text after each step's own.
        for (std::size_t at = 0; (at = got.find(says, at)) != std::string::npos;) {
            at += std::string_view(says).size();
            got.erase(at, got.find('\n', at) - at);
        }
        got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
        EXPECT_EQ(got, expected) << r.err;
        EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");
    }
}

// Nothing is written through a link: not into a target that is one, nor a folder below it, nor
// under a name that is one; the other packages are still copied.
TEST_F(CacheProgramTest, NothingIsWrittenThroughALink) {
    tree.AddFolder("other/Textures");
    tree.AddFile("other/Other.ut2", "someone else's");
    if (!fixtures::MakeSymlink(tree / "linked", tree / "other"))
        GTEST_SKIP() << "no symbolic links here";
    fixtures::MakeSymlink(tree / "out/Textures", tree / "other/Textures");
    fixtures::MakeSymlink(tree / "out/Maps/Other.ut2", tree / "other/Other.ut2");
    const TreeSnapshot other(tree / "other");

    RunResult r = Cache({"--to", Path("linked"), "--force"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-cache: " + Path("linked") + ": cannot write there: is a symbolic link\n");

    r = Cache({"--to", Path("out"), "--force"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-cache: " + Path("out/Textures") + ": cannot write there: is a symbolic link\n" +
                         "lintara-cache: " + Path("out/Maps/Other.ut2") +
                         " is a symbolic link: nothing is written through one\n");
    EXPECT_EQ(GuidOf("out/System/Held.u"), GuidText(2));
    EXPECT_EQ(TreeSnapshot(tree / "other").Changes(other), "");
}

// cache.ini lines come from the servers that sent the packages: a name that is no plain file name
// is never copied, and nothing is written outside the target folder; the good names still are.
TEST_F(CacheProgramTest, NamesFromCacheIniNeverLeadOutOfTheTarget) {
    const std::vector<std::string> names = {"..\\Evil.u", "../Evil.u",    "sub/Evil.u", "CON.u",       "nul.utx",
                                            "C:Evil.u",   "Evil.u:stream", "Tab\tEvil.u", "Evil.u.",    "..",
                                            "/Evil.u",    "Maps\\..\\..\\Evil.ut2"};
    std::uint32_t guid = 0x100;
    for (const std::string& name : names) AddCached("ut/Cache", guid++, name);
    // A GUID that climbs out of the cache names no cache file: the file there is never read.
    tree.AddFile("ut/Secret.uxx", Package({}, 0x77));
    AddLine("ut/Cache", "../Secret", "Stolen.ut2");
    AddLine("ut/Cache", "..\\Secret", "Stolen.utx");
    tree.AddFolder("out/Maps/deep");
    KeepCaches();
    const TreeSnapshot before(tree.Root(), {"out"});
    const RunResult r = Cache({"--to", Path("out/Maps/deep")});
    EXPECT_EQ(r.status, 2);
    for (const std::string& name : names) {
        // As text output shows names: a tab as \t, and on POSIX a backslash doubled.
        std::string shown;
        for (const char c : name) {
#ifndef _WIN32
            if (c == '\\') shown += '\\';
#endif
            shown += c == '\t' ? std::string("\\t") : std::string(1, c);
        }
        EXPECT_NE(r.err.find("lintara-cache: " + shown + ": not copied"), std::string::npos) << name << "\n" << r.err;
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<std::ptrdiff_t>(names.size())) << r.err;
    EXPECT_EQ(r.out.find("Stolen"), std::string::npos) << r.out;
    EXPECT_EQ(TreeSnapshot(tree.Root(), {"out"}).Changes(before), "");
    // Only the good names were written, each where it belongs.
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(tree / "out"))
        if (entry.is_regular_file()) written.push_back(entry.path().lexically_relative(tree / "out").generic_string());
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected = {"Maps/deep/Maps/Other.ut2", "Maps/deep/System/Held.u",
                                         "Maps/deep/Textures/Rocks.utx"};
#ifndef _WIN32
    expected.insert(expected.begin() + 1, "Maps/deep/Maps/UserMap.ut2");
#endif
    EXPECT_EQ(written, expected);
}


// Two cache files may stand for one package file: a player who joined two servers with two builds
// of a map. The game loads the first (caches in their order, lines in the order of cache.ini), and
// that is the one copied; the other is named and left, even with --force, in the run that copied
// the first or in any later one.
TEST_F(CacheProgramTest, OfTwoCacheFilesOfOnePackageTheOneTheGameLoadsIsCopied) {
    AddCached("ut/Cache", 7, "Rocks.utx");
    KeepCaches();
    for (const bool force : {false, true, true}) {
        SCOPED_TRACE(force ? "--force" : "");
        const RunResult r = force ? Cache({"--to", Path("out"), "--force"}) : Cache({"--to", Path("out")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string named = "Textures/Rocks.utx: " + CacheFile(7) +
                                  " stands for it too: not copied, as the game loads " + CacheFile(1) + "\n";
        EXPECT_NE(r.out.find(named), std::string::npos) << r.out;
        EXPECT_EQ(GuidOf("out/Textures/Rocks.utx"), GuidText(1));
    }
}

} // namespace
} // namespace lintara::cachetest
