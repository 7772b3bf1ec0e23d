// lintara-check --ship --to: what travels with a map written out, in the game's layout or flat as
// .uz2 files, a package that only the cache holds under its real name; each file once a run, an
// existing different file never replaced without --force, never into a cache, never through a
// link or outside the target; every failure one line, exit status 2, nothing left behind.
#include "tests/cli/check/cli_test_support.h"

#include "analysis/package_file.h"
#include "platform/new_file.h"
#include "tests/support/files.h"
#include "tests/support/output_folder_cases.h"
#include "tests/support/test_support.h"
#include "tests/support/tree_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace lintara::clitest {
namespace {

namespace fs = std::filesystem;
using fixtures::Below;
using fixtures::TreeSnapshot;

std::string Guid(char digit) { return std::string(32, digit); }

// A name in a folder, as the programs join them (the name as it is, whatever it holds).
std::string Joined(const std::string& folder, const std::string& name) {
#ifdef _WIN32
    return name.empty() ? folder : folder + "\\" + name;
#else
    return name.empty() ? folder : folder + "/" + name;
#endif
}

// The regular files below a folder, relative to it with "/", sorted.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// Two maps that share a texture package; the first needs a static-mesh package that only the cache
// holds, the second a sound package too.
class ShipTest : public ::testing::Test {
protected:
    ShipTest() {
        tree.AddFile("ut/System/Engine.u", PackageWith({}, kEngineGuid));
        tree.AddFile("ut/Textures/CustomTex.utx", PackageWith({"Engine"}, Guid('1')));
        tree.AddFile("ut/Sounds/CustomSnd.uax", PackageWith({}, Guid('2')));
        tree.AddFile("ut/Cache/" + Guid('3') + ".uxx", PackageWith({"CustomTex"}, Guid('3')));
        tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n" + Guid('3') + "=CachedMesh.usx\r\n");
        mine = tree.AddFile("ut/Maps/DM-Mine.ut2", PackageWith({"Engine", "CustomTex", "CachedMesh"}, Guid('4')))
                   .string();
        two = tree.AddFile("ut/Maps/DM-Two.ut2", PackageWith({"CustomTex", "CustomSnd"}, Guid('5'))).string();
        tree.AddFolder("out");
    }
    void TearDown() override { NewFile::FailAt(std::nullopt); }

    RunResult Check(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--ut-dir", ut});
        return RunInProcess(arguments);
    }
    std::string Path(std::string_view relative) const { return (tree / relative).string(); }
    std::string GuidOf(std::string_view relative) const {
        const ReadOutcome read = ReadHeaderOf(Path(relative));
        return read.IsPackage() ? GuidTextOf(read.header) : "no package: " + read.message;
    }

    fixtures::TempTree tree;
    ScopedHome home{(tree / "home").string()};
    const std::string ut = tree.AddInstall("ut").string();
    std::string mine, two;
};

// The files of two maps in the game's layout, each once, the cached package under its real name:
// the maps travel whole, so nothing makes the exit status 1. A second run writes nothing.
TEST_F(ShipTest, WritesWhatTravelsWithTheMapsInTheGamesLayoutEachOnce) {
    const TreeSnapshot installation(tree / "ut");
    RunResult r = Check({"--ship", "--to", Path("out"), mine, two});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Maps/DM-Mine.ut2 from Maps/DM-Mine.ut2\n"
                     "Textures/CustomTex.utx from Textures/CustomTex.utx\n"
                     "StaticMeshes/CachedMesh.usx from Cache/" + Guid('3') + ".uxx\n"
                     "Maps/DM-Two.ut2 from Maps/DM-Two.ut2\n"
                     "Sounds/CustomSnd.uax from Sounds/CustomSnd.uax\n");
    EXPECT_EQ(FilesBelow(tree / "out"),
              (std::vector<std::string>{"Maps/DM-Mine.ut2", "Maps/DM-Two.ut2", "Sounds/CustomSnd.uax",
                                        "StaticMeshes/CachedMesh.usx", "Textures/CustomTex.utx"}));
    for (const auto& [file, digit] : std::vector<std::pair<std::string, char>>{
             {"Maps/DM-Mine.ut2", '4'}, {"Maps/DM-Two.ut2", '5'}, {"Sounds/CustomSnd.uax", '2'},
             {"StaticMeshes/CachedMesh.usx", '3'}, {"Textures/CustomTex.utx", '1'}})
        EXPECT_EQ(GuidOf("out/" + file), Guid(digit)) << file;
    EXPECT_EQ(TreeSnapshot(tree / "ut").Changes(installation), "");

    // What the game loads from there is what travelled: the closure is whole.
    r = RunInProcess({"--ut-dir", Path("out"), "--as-game", "--recursive", "--custom-only", "--format", "tsv",
                      Path("out/Maps/DM-Mine.ut2")});
    EXPECT_EQ(WithoutPackageColumn(r.out, Path("out/Maps/DM-Mine.ut2")),
              "CachedMesh\tStaticMeshes\t\nCustomTex\tTextures\t\n");

    const TreeSnapshot once(tree.Root());
    r = Check({"--ship", "--to", Path("out"), mine, two});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Maps/DM-Mine.ut2: already there with the same GUID: left as it is\n"
                     "Textures/CustomTex.utx: already there with the same GUID: left as it is\n"
                     "StaticMeshes/CachedMesh.usx: already there with the same GUID: left as it is\n"
                     "Maps/DM-Two.ut2: already there with the same GUID: left as it is\n"
                     "Sounds/CustomSnd.uax: already there with the same GUID: left as it is\n");
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(once), "");
}

// --to DIR makes DIR when only it is missing, never through a link; otherwise one line says why,
// and nothing is made.
TEST_F(ShipTest, ToMakesItsFolderWhenOnlyThatIsMissing) {
    int i = 0;
    for (const fixtures::OutputFolderCase& c : fixtures::OutputFolderCases()) {
        SCOPED_TRACE(c.name);
        const fs::path base = tree.AddFolder("to/" + std::to_string(i++));
        const std::string dir = c.setUp(base);
        if (dir.empty()) continue;
        const std::vector<std::string> before = fixtures::PathsBelow(base);
        const RunResult r = Check({"--ship", "--to", dir, two});
        if (!c.madeAt.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(base / c.madeAt)));
            EXPECT_EQ(FilesBelow(base / c.madeAt),
                      (std::vector<std::string>{"Maps/DM-Two.ut2", "Sounds/CustomSnd.uax", "Textures/CustomTex.utx"}));
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "lintara-check: " + dir + ": cannot write there: " + c.why(base) + "\n");
            EXPECT_EQ(fixtures::PathsBelow(base), before);
        }
    }
}

// With --uz2 the same files flat in the folder as NAME.EXT.uz2, which the checker reads as the
// packages they hold.
TEST_F(ShipTest, WithUz2TheSameFilesFlatAsTheCheckerReadsThem) {
    const RunResult r = Check({"--ship", "--to", Path("out"), "--uz2", mine, two});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DM-Mine.ut2.uz2 from Maps/DM-Mine.ut2\n"
                     "CustomTex.utx.uz2 from Textures/CustomTex.utx\n"
                     "CachedMesh.usx.uz2 from Cache/" + Guid('3') + ".uxx\n"
                     "DM-Two.ut2.uz2 from Maps/DM-Two.ut2\n"
                     "CustomSnd.uax.uz2 from Sounds/CustomSnd.uax\n");
    const std::vector<std::string> names = {"CachedMesh.usx.uz2", "CustomSnd.uax.uz2", "CustomTex.utx.uz2",
                                            "DM-Mine.ut2.uz2", "DM-Two.ut2.uz2"};
    EXPECT_EQ(FilesBelow(tree / "out"), names);
    std::vector<std::string> arguments = {"--info", "--format", "tsv"};
    for (const std::string& name : names) arguments.push_back(Path("out/" + name));
    const RunResult info = RunInProcess(arguments);
    EXPECT_EQ(info.status, 0) << info.err;
    // The GUID is the fifth field of each line.
    std::string guids;
    for (std::size_t start = 0; start < info.out.size(); start = info.out.find('\n', start) + 1) {
        std::size_t field = start;
        for (int i = 0; i < 4; ++i) field = info.out.find('\t', field) + 1;
        guids += info.out.substr(field, 32) + "\n";
    }
    EXPECT_EQ(guids, Guid('3') + "\n" + Guid('2') + "\n" + Guid('1') + "\n" + Guid('4') + "\n" + Guid('5') + "\n")
        << info.out;
}


// A file already there with the package's GUID is left alone, whatever its bytes; another one is
// replaced only with --force, and never when it is read-only. The other files are still written.
TEST_F(ShipTest, AnotherFileIsReplacedOnlyWhenForced) {
    const std::string sameGuid = PackageWith({"Engine"}, Guid('1')) + "and some bytes more";
    tree.AddFile("out/Textures/CustomTex.utx", sameGuid);
    tree.AddFile("out/Sounds/CustomSnd.uax", PackageWith({}, Guid('9')));
    tree.AddFile("out/Maps/DM-Two.ut2", "not even a package");
    fixtures::SetReadOnly(tree / "out/Maps/DM-Two.ut2", true);
    fixtures::SetReadOnly(two, true); // an input that is read-only is read as any other
    const std::string exists = " gives: not replaced (--force replaces it)\n";

    RunResult r = Check({"--ship", "--to", Path("out"), two});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-check: " + Path("out/Maps/DM-Two.ut2") + " exists and differs from what " + two + exists +
                         "lintara-check: " + Path("out/Sounds/CustomSnd.uax") + " exists and differs from what " +
                         Below(ut, "/Sounds/CustomSnd.uax") + exists);
    EXPECT_EQ(r.out, "Textures/CustomTex.utx: already there with the same GUID: left as it is\n");
    EXPECT_EQ(GuidOf("out/Sounds/CustomSnd.uax"), Guid('9'));

    r = Check({"--ship", "--to", Path("out"), "--force", two});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-check: " + Path("out/Maps/DM-Two.ut2") + " is read-only: not replaced\n");
    EXPECT_EQ(r.out, "Sounds/CustomSnd.uax from Sounds/CustomSnd.uax, replacing the file that was there\n"
                     "Textures/CustomTex.utx: already there with the same GUID: left as it is\n");
    EXPECT_EQ(GuidOf("out/Sounds/CustomSnd.uax"), Guid('2'));
    EXPECT_EQ(fixtures::ReadFile(tree / "out/Textures/CustomTex.utx"), sameGuid);
    EXPECT_EQ(fixtures::ReadFile(tree / "out/Maps/DM-Two.ut2"), "not even a package");
    fixtures::SetReadOnly(tree / "out/Maps/DM-Two.ut2", false);
    fixtures::SetReadOnly(two, false);
}

// The install directory may be the target: what is there is left as it is, the cached package
// goes where the game looks first, and the map no longer needs the cache to travel.
TEST_F(ShipTest, IntoTheInstallDirectoryTheCachedPackageTakesItsRealName) {
    const TreeSnapshot cache(tree / "ut/Cache");
    RunResult r = Check({"--ship", "--to", ut, mine});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Maps/DM-Mine.ut2: already there with the same GUID: left as it is\n"
                     "Textures/CustomTex.utx: already there with the same GUID: left as it is\n"
                     "StaticMeshes/CachedMesh.usx from Cache/" + Guid('3') + ".uxx\n");
    EXPECT_EQ(TreeSnapshot(tree / "ut/Cache").Changes(cache), "");
    r = Check({"--ship", mine});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, mine + "\nStaticMeshes/CachedMesh.usx\nTextures/CustomTex.utx\n");
}

// A cache, or a folder in one, is never a target.
TEST_F(ShipTest, ACacheIsNeverWritten) {
    tree.AddFolder("ut/Cache/Maps");
    const TreeSnapshot before(tree.Root());
    for (const std::string& target : {Path("ut/Cache"), Path("ut/Cache/Maps"), Path("ut/Maps/../Cache")}) {
        SCOPED_TRACE(target);
        const RunResult r = Check({"--ship", "--to", target, mine});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "lintara-check: " + target + " is a cache: caches are never written\n"
                         "Try 'lintara-check --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(before), "");
}

// A write that fails at any step leaves no part of a file and no temporary file; each file is one
// line that names it, and the exit status is 2.
TEST_F(ShipTest, AWriteThatFailsAtAnyStepLeavesNothing) {
    for (const char* folder : {"out/Maps", "out/Textures", "out/StaticMeshes"}) tree.AddFolder(folder);
    const TreeSnapshot before(tree.Root());
    const std::pair<NewFile::Step, const char*> steps[] = {
        {NewFile::Step::Create, "cannot create a temporary file: "},
        {NewFile::Step::Write, "cannot write: "},
        {NewFile::Step::Sync, "cannot write it to the disk: "},
        {NewFile::Step::Rename, "cannot rename it into place: "},
    };
    for (const bool uz2 : {false, true}) {
        const std::vector<std::string> outputs =
            uz2 ? std::vector<std::string>{"out/DM-Mine.ut2.uz2", "out/CustomTex.utx.uz2", "out/CachedMesh.usx.uz2"}
                : std::vector<std::string>{"out/Maps/DM-Mine.ut2", "out/Textures/CustomTex.utx",
                                           "out/StaticMeshes/CachedMesh.usx"};
        for (const auto& [step, says] : steps) {
            SCOPED_TRACE(std::string(says) + (uz2 ? " --uz2" : ""));
            NewFile::FailAt(step);
            const RunResult r = Check(uz2 ? std::vector<std::string>{"--ship", "--to", Path("out"), "--uz2", mine}
                                          : std::vector<std::string>{"--ship", "--to", Path("out"), mine});
            NewFile::FailAt(std::nullopt);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            std::size_t at = 0;
            for (const std::string& output : outputs) {
                const std::string line = "lintara-check: " + Path(output) + ": " + says;
                EXPECT_EQ(r.err.compare(at, line.size(), line), 0) << r.err;
                at = r.err.find('\n', at) + 1;
            }
            EXPECT_EQ(at, r.err.size()) << r.err;
            EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");
        }
    }
}

// Nothing is written through a link: not into a target that is one, nor a folder below it, nor
// under a name that is one; the other files are still written.
TEST_F(ShipTest, NothingIsWrittenThroughALink) {
    tree.AddFolder("other/Textures");
    tree.AddFile("other/DM-Mine.ut2", "someone else's");
    if (!fixtures::MakeSymlink(tree / "linked", tree / "other")) GTEST_SKIP() << "no symbolic links here";
    fixtures::MakeSymlink(tree / "out/Textures", tree / "other/Textures");
    fixtures::MakeSymlink(tree / "out/Maps/DM-Mine.ut2", tree / "other/DM-Mine.ut2");
    fixtures::MakeSymlink(tree / "flat/CachedMesh.usx.uz2", tree / "other/absent.uz2");
    const TreeSnapshot other(tree / "other");

    RunResult r = Check({"--ship", "--to", Path("linked"), "--force", mine});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-check: " + Path("linked") + ": cannot write there: is a symbolic link\n");

    r = Check({"--ship", "--to", Path("out"), "--force", mine});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-check: " + Path("out/Maps/DM-Mine.ut2") +
                         " is a symbolic link: nothing is written through one\nlintara-check: " +
                         Path("out/Textures") + ": cannot write there: is a symbolic link\n");
    EXPECT_EQ(GuidOf("out/StaticMeshes/CachedMesh.usx"), Guid('3'));

    r = Check({"--ship", "--to", Path("flat"), "--uz2", "--force", mine});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-check: " + Path("flat/CachedMesh.usx.uz2") +
                         " is a symbolic link: nothing is written through one\n");
    EXPECT_EQ(GuidOf("flat/DM-Mine.ut2.uz2"), Guid('4'));
    EXPECT_EQ(TreeSnapshot(tree / "other").Changes(other), "");
    EXPECT_FALSE(fs::exists(tree / "other/absent.uz2"));
}

// Names from cache.ini lines, which servers wrote, and folders of Paths= lines that climb out of
// the installation write nothing outside the target: such a file is one line, and the others
// are still written.
TEST_F(ShipTest, NamesFromStrangersNeverLeadOutOfTheTarget) {
    tree.AddFile("ut/System/UT2004.ini", "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.ut2\r\n"
                                         "Paths=../../Shared/*.uax\r\nPaths=../Textures/*.utx\r\n"
                                         "Paths=../Sounds/*.uax\r\nPaths=../StaticMeshes/*.usx\r\n");
    tree.AddFile("Shared/Beside.uax", PackageWith({}, Guid('6')));
    const std::vector<std::string> names = {"..\\Evil.u", "../Evil.u",     "sub/Evil1.u", "CON.u",   "nul.utx",
                                            "C:Evil2.u",  "Evil3.u:stream", "Tab\tEvil4.u", "/Evil6.u", "Evil7.uax"};
    std::string ini = "[Cache]\r\n";
    std::vector<std::string> imports = {"Beside", "CustomTex"};
    int n = 10;
    for (const std::string& name : names) {
        const std::string guid = std::string(30, 'A') + std::to_string(n++);
        tree.AddFile("ut/Cache/" + guid + ".uxx", PackageWith({}, guid));
        ini += guid + "=" + name + "\r\n";
        imports.push_back(name.substr(0, name.find('.')));
    }
    tree.AddFile("ut/Cache/cache.ini", ini);
    const std::string hostile = tree.AddFile("ut/Maps/DM-Hostile.ut2", PackageWith(imports, Guid('7'))).string();
    const TreeSnapshot before(tree.Root(), {"out"});

    const std::string notPlain = ": not written, as its name is no plain file name: ";
    const std::string separator = "it holds a separator";
    const std::string colon = "it holds a colon, which names a drive or a stream on Windows";
    const std::string device = "it is the name of a device on Windows", control = "it holds a control character";
    const std::string outside =
        "lintara-check: " + hostile + ": Beside lies outside the installation, at ../Shared/Beside.uax\n";

    // In the game's layout each goes into the folder of its extension; that of .uax climbs out.
    const std::string layout = tree.AddFolder("out/layout").string();
    RunResult r = Check({"--ship", "--to", layout, hostile});
    EXPECT_EQ(r.status, 2);
    const auto in = [&](const std::string& folder, const std::string& name) {
        return "lintara-check: " + Joined(Joined(layout, folder), name);
    };
    EXPECT_EQ(r.err, in("System", "/Evil6.u") + notPlain + separator + "\n" +
                         in("System", "C:Evil2.u") + notPlain + colon + "\n" +
                         in("System", "CON.u") + notPlain + device + "\n" +
                         in("", "Evil3.u:stream") + notPlain + colon + "\n" +
                         "lintara-check: " + Joined(layout, "..") + ": cannot write there: not a plain folder name: it "
                         "names a folder, not a file\n" +
                         in("Textures", "nul.utx") + notPlain + device + "\n" +
                         in("System", "sub/Evil1.u") + notPlain + separator + "\n" +
                         in("System", "Tab\\tEvil4.u") + notPlain + control + "\n" + outside);
    EXPECT_EQ(FilesBelow(layout), (std::vector<std::string>{"Maps/DM-Hostile.ut2", "Textures/CustomTex.utx"}));

    // Flat, the names are the same but for ".uz2".
    const std::string flat = tree.AddFolder("out/flat").string();
    r = Check({"--ship", "--to", flat, "--uz2", hostile});
    EXPECT_EQ(r.status, 2);
    const auto flatIn = [&](const std::string& name) { return "lintara-check: " + Joined(flat, name + ".uz2"); };
    EXPECT_EQ(r.err, flatIn("/Evil6.u") + notPlain + separator + "\n" + flatIn("C:Evil2.u") + notPlain + colon + "\n" +
                         flatIn("CON.u") + notPlain + device + "\n" + flatIn("Evil3.u:stream") + notPlain + colon +
                         "\n" + flatIn("nul.utx") + notPlain + device + "\n" + flatIn("sub/Evil1.u") + notPlain +
                         separator + "\n" + flatIn("Tab\\tEvil4.u") + notPlain + control + "\n" + outside);
    EXPECT_EQ(FilesBelow(flat),
              (std::vector<std::string>{"CustomTex.utx.uz2", "DM-Hostile.ut2.uz2", "Evil7.uax.uz2"}));
    EXPECT_EQ(TreeSnapshot(tree.Root(), {"out"}).Changes(before), "");
}

} // namespace
} // namespace lintara::clitest
