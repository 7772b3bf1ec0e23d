// lintara-redirect on made-up servers: one run leaves the redirect holding what clients may need,
// as the audit then finds it, a second run and a dry run write nothing, and every failure or
// refusal is one line, exit status 2, and nothing left behind or written elsewhere.
#include "cli/redirect/redirect_run.h"

#include "analysis/package_file.h"
#include "platform/new_file.h"
#include "tests/support/audit_fixture.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/uz2_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace lintara::redirecttest {
namespace {

namespace fs = std::filesystem;
using audittest::GuidText;
using audittest::Package;
using fixtures::RunResult;
using fixtures::TreeSnapshot;

// The lines of a text, sorted: the order of the program's lines is the audit's, which is not
// what these tests are about.
std::multiset<std::string> Lines(const std::string& text) {
    std::multiset<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        lines.insert(text.substr(start, end - start));
    }
    return lines;
}

// A server whose clients need, besides the stock Engine, the map DM-Custom and what it imports
// (CachedTex only in the cache), and the ServerPackages= entry MyMutator with what it imports.
// Its redirect holds MyMutator as it should, DM-Custom stale, CustomTex cut short, neither
// MutSounds, Meshes nor CachedTex, and Old, which nothing needs.
class RedirectProgramTest : public audittest::AuditFixture, public ::testing::Test {
protected:
    void SetUp() override {
        Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx",
             "Paths=../Sounds/*.uax", "Paths=../StaticMeshes/*.usx", "[Engine.GameEngine]",
             "ServerPackages=MyMutator"});
        Put("ut/System/Engine.u");
        Put("ut/System/MyMutator.u", {"Engine", "MutSounds"}, 10);
        Put("ut/Sounds/MutSounds.uax", {}, 11);
        Put("ut/Maps/DM-Custom.ut2", {"Engine", "CustomTex", "Meshes", "CachedTex"}, 12);
        Put("ut/Textures/CustomTex.utx", {}, 13);
        Put("ut/StaticMeshes/Meshes.usx", {"CustomTex"}, 14);
        tree.AddFile("ut/Cache/" + GuidText(20) + ".uxx", Package({}, 20));
        tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n" + GuidText(20) + "=CachedTex.utx\r\n");

        www = tree.AddFolder("www").string();
        tree.AddFile("www/MyMutator.u.uz2", fixtures::Compressed(Package({"Engine", "MutSounds"}, 10)));
        tree.AddFile("www/DM-Custom.ut2.uz2", fixtures::Compressed(Package({}, 99)));
        tree.AddFile("www/CustomTex.utx.uz2", fixtures::Compressed(Package({}, 13)).substr(0, 20));
        tree.AddFile("www/Old.utx.uz2", fixtures::Compressed(Package({}, 1)));
    }
    void TearDown() override { NewFile::FailAt(std::nullopt); }

    RunResult Redirect(std::vector<std::string> arguments = {}) const {
        arguments.insert(arguments.begin(), {"--ut-dir", ut});
        arguments.push_back(www);
        return fixtures::RunInProcess(cli::RunRedirect, arguments);
    }
    std::vector<Finding> RedirectFindings() const {
        const AuditResult result = Audit(audittest::Options(&StockSet::Shipped(), www));
        EXPECT_EQ(result.error, "");
        return audittest::Of(result, FindingKind::Redirect);
    }
    std::string InWww(std::string_view name) const { return (tree / "www" / name).string(); }

    fixtures::ScopedHome home{(tree / "home").string()};
    std::string www;
};

// The files that the run writes, each with the server's file it comes from and why.
const std::multiset<std::string> kWritten = {
    "CachedTex.utx.uz2 from Cache/00000014000000000000000000000000.uxx: the redirect lacked it (needed by "
    "DM-Custom.ut2)",
    "CustomTex.utx.uz2 from Textures/CustomTex.utx: the redirect's could not be read: replaced",
    "DM-Custom.ut2.uz2 from Maps/DM-Custom.ut2: the redirect's was stale, of another GUID than the server's: replaced",
    "Meshes.usx.uz2 from StaticMeshes/Meshes.usx: the redirect lacked it (needed by DM-Custom.ut2)",
    "MutSounds.uax.uz2 from Sounds/MutSounds.uax: the redirect lacked it (needed by MyMutator.u)",
};
const std::multiset<std::string> kNamed = {
    "Old.utx.uz2: nothing that clients may download needs it; it stays",
};

TEST_F(RedirectProgramTest, OneRunLeavesOnlyWhatNothingNeedsToTheAudit) {
    // What the audit says lintara-redirect writes is what it writes.
    std::set<std::string> promised;
    for (const Finding& finding : RedirectFindings()) {
        if (finding.reason == reason::kUnneeded) continue;
        const std::string explanation = audittest::Explained(finding);
        const std::size_t at = explanation.find("lintara-redirect writes ");
        ASSERT_NE(at, std::string::npos) << explanation;
        promised.insert(explanation.substr(at + 24, explanation.find(".uz2", at) + 4 - at - 24));
    }
    EXPECT_EQ(promised, (std::set<std::string>{"CachedTex.utx.uz2", "CustomTex.utx.uz2", "DM-Custom.ut2.uz2",
                                               "Meshes.usx.uz2", "MutSounds.uax.uz2"}));
    const TreeSnapshot installation(tree.Root(), {"www"});

    fixtures::SetReadOnly(tree / "ut/StaticMeshes/Meshes.usx", true); // read as any other
    RunResult r = Redirect();
    fixtures::SetReadOnly(tree / "ut/StaticMeshes/Meshes.usx", false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::multiset<std::string> lines = kWritten;
    lines.insert(kNamed.begin(), kNamed.end());
    EXPECT_EQ(Lines(r.out), lines) << r.out;

    // Only what nothing needs is left to say, and none of it was removed.
    std::set<std::string> unneeded;
    for (const Finding& finding : RedirectFindings()) {
        EXPECT_EQ(finding.reason, reason::kUnneeded) << audittest::Shown(finding);
        unneeded.insert(fs::path(finding.files.at(0)).filename().string());
    }
    EXPECT_EQ(unneeded, (std::set<std::string>{"Old.utx.uz2"}));
    EXPECT_EQ(fixtures::FolderNames(www),
              (std::vector<std::string>{"CachedTex.utx.uz2", "CustomTex.utx.uz2", "DM-Custom.ut2.uz2", "Meshes.usx.uz2",
                                        "MutSounds.uax.uz2", "MyMutator.u.uz2", "Old.utx.uz2"}));
    // Each file written is the server's package: its GUID and its imports.
    for (const auto& [name, server] : std::vector<std::pair<std::string, std::string>>{
             {"CachedTex.utx.uz2", "ut/Cache/" + GuidText(20) + ".uxx"},
             {"CustomTex.utx.uz2", "ut/Textures/CustomTex.utx"},
             {"DM-Custom.ut2.uz2", "ut/Maps/DM-Custom.ut2"},
             {"Meshes.usx.uz2", "ut/StaticMeshes/Meshes.usx"},
             {"MutSounds.uax.uz2", "ut/Sounds/MutSounds.uax"}}) {
        SCOPED_TRACE(name);
        const ReadOutcome written = ReadHeaderOf(InWww(name));
        ASSERT_TRUE(written.IsPackage()) << written.message;
        EXPECT_EQ(GuidTextOf(written.header), GuidTextOf(ReadHeaderOf((tree / server).string()).header));
        DependencySet fromWritten{"left from before"}, fromServer;
        EXPECT_EQ(ReadDependencies(InWww(name), fromWritten).kind,
                  ReadDependencies((tree / server).string(), fromServer).kind);
        EXPECT_EQ(fromWritten, fromServer);
    }
    // Nothing was written into the installation or its cache.
    EXPECT_EQ(TreeSnapshot(tree.Root(), {"www"}).Changes(installation), "");

    // A second run writes nothing, and says only what stays.
    const TreeSnapshot once(tree.Root());
    r = Redirect();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out), kNamed);
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(once), "");
}

// A dry run says what a run would write, line for line, in words that cannot be taken for a run's,
// and writes nothing anywhere.
TEST_F(RedirectProgramTest, ADryRunPrintsWhatARunWouldWriteAndWritesNothing) {
    const TreeSnapshot before(tree.Root());
    const RunResult dry = Redirect({"--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.err, "");
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(before), "");
    std::multiset<std::string> lines = {
        "would write CachedTex.utx.uz2 from Cache/00000014000000000000000000000000.uxx: the redirect lacked it "
        "(needed by DM-Custom.ut2)",
        "would write CustomTex.utx.uz2 from Textures/CustomTex.utx: the redirect's could not be read: it would be "
        "replaced",
        "would write DM-Custom.ut2.uz2 from Maps/DM-Custom.ut2: the redirect's was stale, of another GUID than the "
        "server's: it would be replaced",
        "would write Meshes.usx.uz2 from StaticMeshes/Meshes.usx: the redirect lacked it (needed by DM-Custom.ut2)",
        "would write MutSounds.uax.uz2 from Sounds/MutSounds.uax: the redirect lacked it (needed by MyMutator.u)",
    };
    lines.insert(kNamed.begin(), kNamed.end());
    EXPECT_EQ(Lines(dry.out), lines) << dry.out;

    const RunResult run = Redirect();
    EXPECT_EQ(run.status, 0) << run.err;
    lines = kWritten;
    lines.insert(kNamed.begin(), kNamed.end());
    EXPECT_EQ(Lines(run.out), lines) << run.out;
}

// A write that fails at any step leaves the redirect as it was: no part of a file, no temporary
// file, the stale and broken files as they were (a replacement is one step); each file is one
// line that names it, and the exit status is 2.
TEST_F(RedirectProgramTest, AWriteThatFailsAtAnyStepLeavesTheRedirectAsItWas) {
    const TreeSnapshot before(tree.Root());
    const std::pair<NewFile::Step, const char*> steps[] = {
        {NewFile::Step::Create, "cannot create a temporary file: "},
        {NewFile::Step::Write, "cannot write: "},
        {NewFile::Step::Sync, "cannot write it to the disk: "},
        {NewFile::Step::Rename, "cannot rename it into place: "},
    };
    for (const auto& [step, says] : steps) {
        SCOPED_TRACE(says);
        NewFile::FailAt(step);
        const RunResult r = Redirect();
        NewFile::FailAt(std::nullopt);
        EXPECT_EQ(r.status, 2);
        std::multiset<std::string> failures;
        for (const std::string& line : Lines(r.err)) {
            const std::string prefix = "lintara-redirect: " + InWww("");
            EXPECT_TRUE(line.starts_with(prefix)) << line;
            const std::size_t colon = line.find(": ", prefix.size());
            EXPECT_EQ(line.substr(colon + 2, std::string_view(says).size()), says) << line;
            failures.insert(line.substr(prefix.size(), colon - prefix.size()));
        }
        EXPECT_EQ(failures, (std::multiset<std::string>{"CachedTex.utx.uz2", "CustomTex.utx.uz2", "DM-Custom.ut2.uz2",
                                                        "Meshes.usx.uz2", "MutSounds.uax.uz2"}));
        EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");
        // What could be written is not said to be.
        EXPECT_EQ(Lines(r.out), kNamed);
    }
    const RunResult r = Redirect();
    EXPECT_EQ(r.status, 0) << r.err;
}

// A file that cannot be written where it goes is one line; the others are still written. A stale
// file that is read-only is not replaced; a folder is not a file.
TEST_F(RedirectProgramTest, AFileThatCannotBeWrittenLeavesTheOthersWritten) {
    fixtures::SetReadOnly(InWww("DM-Custom.ut2.uz2"), true);
    tree.AddFolder("www/Meshes.usx.uz2");
    const RunResult r = Redirect();
    fixtures::SetReadOnly(InWww("DM-Custom.ut2.uz2"), false);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), (std::multiset<std::string>{
                                "lintara-redirect: " + InWww("DM-Custom.ut2.uz2") + " is read-only: not replaced",
                                "lintara-redirect: " + InWww("Meshes.usx.uz2") + " is not a file: not replaced"}));
    for (const auto& [name, guid] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"CachedTex.utx.uz2", 20}, {"CustomTex.utx.uz2", 13}, {"MutSounds.uax.uz2", 11},
             {"DM-Custom.ut2.uz2", 99}})
        EXPECT_EQ(GuidTextOf(ReadHeaderOf(InWww(name)).header), GuidText(guid)) << name;
}

// Nothing is written through a link: not into a redirect folder that is one, nor under a name
// that is one; what a link points to stays as it was, and the other files are still written.
TEST_F(RedirectProgramTest, NothingIsWrittenThroughALink) {
    tree.AddFile("elsewhere/Meshes.usx.uz2", "someone else's");
    if (!fixtures::MakeSymlink(tree / "linked", tree / "www")) GTEST_SKIP() << "no symbolic links here";
    fixtures::MakeSymlink(tree / "www/Meshes.usx.uz2", tree / "elsewhere/Meshes.usx.uz2");
    const TreeSnapshot elsewhere(tree / "elsewhere");
    const TreeSnapshot before(tree.Root());

    // A dry run is refused as the run would be.
    for (const bool dryRun : {false, true}) {
        std::vector<std::string> arguments = {"--ut-dir", ut, (tree / "linked").string()};
        if (dryRun) arguments.insert(arguments.begin(), "--dry-run");
        const RunResult r = fixtures::RunInProcess(cli::RunRedirect, arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err,
                  "lintara-redirect: " + (tree / "linked").string() + ": cannot write there: is a symbolic link\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(before), "");

    const RunResult r = Redirect();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "lintara-redirect: " + InWww("Meshes.usx.uz2") + " is a symbolic link: nothing is written through one\n");
    EXPECT_EQ(GuidTextOf(ReadHeaderOf(InWww("DM-Custom.ut2.uz2")).header), GuidText(12));
    EXPECT_EQ(TreeSnapshot(tree / "elsewhere").Changes(elsewhere), "");
}

// The names that clients ask for come from cache.ini lines, which servers wrote: one that is no
// plain file name is one line and writes nothing, in the redirect or outside it. A search folder
// beside the installation is read as the game reads it; the redirect is still the only folder
// written.
TEST_F(RedirectProgramTest, NamesFromCacheIniNeverLeadOutOfTheRedirect) {
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../../Shared/*.u",
         "[Engine.GameEngine]", "ServerPackages=MyMutator"});
    Put("Shared/Beside.u", {}, 40);
    const std::vector<std::string> names = {"..\\Evil.u", "../Evil.u", "sub/Evil1.u", "CON.u", "nul.utx", "C:Evil2.u",
                                            "Evil3.u:stream", "Tab\tEvil4.u", "Evil5.u.", "/Evil6.u", "Evil7.u "};
    std::string ini = "[Cache]\r\n";
    std::vector<std::string> imports = {"Beside"};
    std::uint32_t guid = 0x100;
    for (const std::string& name : names) {
        tree.AddFile("ut/Cache/" + GuidText(guid) + ".uxx", Package({}, guid));
        ini += GuidText(guid++) + "=" + name + "\r\n";
        imports.push_back(name.substr(0, name.find('.')));
    }
    tree.AddFile("ut/Cache/cache.ini", ini);
    Put("ut/Maps/DM-Hostile.ut2", imports, 30);
    const TreeSnapshot before(tree.Root(), {"www"});
    const std::vector<std::string> was = fixtures::FolderNames(www);

    const RunResult r = Redirect();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(TreeSnapshot(tree.Root(), {"www"}).Changes(before), "");
    std::vector<std::string> added;
    for (const std::string& name : fixtures::FolderNames(www))
        if (std::find(was.begin(), was.end(), name) == was.end()) added.push_back(name);
    // Names that are plain file names, though odd ones, are what clients ask for ("Evil7.u " is read
    // without its space).
    EXPECT_EQ(added, (std::vector<std::string>{"Beside.u.uz2", "DM-Hostile.ut2.uz2", "Evil5.u..uz2", "Evil7.u.uz2"}))
        << r.out << r.err;
    EXPECT_EQ(GuidTextOf(ReadHeaderOf(InWww("Beside.u.uz2")).header), GuidText(40));
    // A line for each other name that the map needs ("..\\Evil.u" and "../Evil.u" stand for the
    // package "", which it cannot import).
    const std::multiset<std::string> refused = Lines(r.err);
    EXPECT_EQ(refused.size(), 7u) << r.err;
    for (const std::string& line : refused) {
        EXPECT_TRUE(line.starts_with("lintara-redirect: " + InWww(""))) << line;
        EXPECT_NE(line.find(".uz2: not written, as its name is no plain file name: "), std::string::npos) << line;
    }
}


// A cache, or a folder in one, is never written, not even as the redirect folder.
TEST_F(RedirectProgramTest, ACacheIsNeverTheRedirect) {
    tree.AddFolder("ut/Cache/www");
    std::vector<std::string> folders = {(tree / "ut/Cache").string(), (tree / "ut/Cache/www").string(),
                                        (tree / "ut/Maps/../Cache").string()};
#ifndef _WIN32
    folders.push_back(tree.AddFolder("home/.ut2004/Cache").string());
#endif
    const TreeSnapshot before(tree.Root());
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const RunResult r = fixtures::RunInProcess(cli::RunRedirect, {"--ut-dir", ut, folder});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "lintara-redirect: " + folder + " is a cache: caches are never written\n"
                         "Try 'lintara-redirect --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(before), "");
}


// A name in other letter case: where the system keeps the two apart, the name that clients ask
// for is written beside it, which stays; where it takes them for one file (Windows), nothing is
// written beside it: a file that holds what would be written is named for a rename by hand, and a
// stale one is not replaced but named, for it to be moved aside.
TEST_F(RedirectProgramTest, ANameInOtherLetterCase) {
    tree.AddFile("www/mutsounds.uax.uz2", fixtures::Compressed(Package({}, 11)));
    tree.AddFile("www/MESHES.USX.uz2", fixtures::Compressed(Package({"CustomTex"}, 98))); // stale
    const std::string rename = "MutSounds.uax.uz2: the redirect holds it as mutsounds.uax.uz2, the same file on this "
                               "system: rename it to MutSounds.uax.uz2 for a web server that tells letter case apart";
    const std::vector<std::string> was = fixtures::FolderNames(www);
    const std::string caseBytes = fixtures::ReadFile(InWww("mutsounds.uax.uz2")).value();
    const std::string staleBytes = fixtures::ReadFile(InWww("MESHES.USX.uz2")).value();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the first run" : "the second run");
        const RunResult r = Redirect();
        std::set<std::string> found;
        for (const Finding& finding : RedirectFindings())
            found.insert(std::string(finding.reason) + " " + fs::path(finding.files.back()).filename().string());
#ifndef _WIN32
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (run == 0) {
            EXPECT_NE(r.out.find("MutSounds.uax.uz2 from Sounds/MutSounds.uax: the redirect held it only in other "
                                 "letter case; mutsounds.uax.uz2 stays\n"),
                      std::string::npos)
                << r.out;
            EXPECT_NE(r.out.find("Meshes.usx.uz2 from StaticMeshes/Meshes.usx: the redirect's was stale, of another "
                                 "GUID than the server's; MESHES.USX.uz2 stays\n"),
                      std::string::npos)
                << r.out;
        } else {
            EXPECT_EQ(r.out.find(" from "), std::string::npos) << r.out;
        }
        EXPECT_EQ(found, (std::set<std::string>{"unneeded MESHES.USX.uz2", "unneeded Old.utx.uz2",
                                                "unneeded mutsounds.uax.uz2"}));
        EXPECT_EQ(GuidTextOf(ReadHeaderOf(InWww("MutSounds.uax.uz2")).header), GuidText(11));
        EXPECT_EQ(GuidTextOf(ReadHeaderOf(InWww("Meshes.usx.uz2")).header), GuidText(14));
#else
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find(rename + "\n"), std::string::npos) << r.out;
        const std::string exists = "lintara-redirect: " + InWww("Meshes.usx.uz2") + " exists and differs from what ";
        EXPECT_TRUE(r.err.starts_with(exists)) << r.err;
        EXPECT_TRUE(r.err.ends_with(" gives: not replaced (remove it, or move it aside, and run lintara-redirect "
                                    "again)\n"))
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // What was there is as it was, under its own name, and the audit still names both.
        EXPECT_EQ(fixtures::ReadFile(InWww("mutsounds.uax.uz2")), caseBytes);
        EXPECT_EQ(fixtures::ReadFile(InWww("MESHES.USX.uz2")), staleBytes);
        EXPECT_TRUE(found.contains("case mutsounds.uax.uz2")) << ::testing::PrintToString(found);
        EXPECT_TRUE(found.contains("stale MESHES.USX.uz2")) << ::testing::PrintToString(found);
#endif
    }
    // Nothing was removed, and on Windows nothing was added beside.
    const std::vector<std::string> now = fixtures::FolderNames(www);
    for (const std::string& name : was) EXPECT_NE(std::find(now.begin(), now.end(), name), now.end()) << name;
#ifdef _WIN32
    EXPECT_EQ(now.size(), was.size() + 1) << ::testing::PrintToString(now); // CachedTex.utx.uz2
#endif
}

} // namespace
} // namespace lintara::redirecttest
