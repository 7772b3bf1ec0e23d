// lintara-install as a user runs it: the plan's lines for each kind of file, the summary and what to
// do next, the exit statuses, JSON that a script reads, --list and --remove, a dry run that writes
// nothing, and a broken download that installs nothing and says why. Install and removal leave the
// installation byte for byte as it was.
#include "cli/install/install_run.h"

#include "tests/support/archive_writer.h"
#include "tests/support/audit_fixture.h"
#include "tests/support/files.h"
#include "tests/support/json.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/umod_writer.h"

#include <gtest/gtest.h>

namespace lintara::cli {
namespace {

using audittest::Package;
using fixtures::ArchiveWriter;
using fixtures::RunResult;
using fixtures::TreeSnapshot;

// Each test gets a temporary tree holding an installation at "ut", a home folder inside that tree,
// and a snapshot of the installation taken before any run. Tests compare later snapshots against
// that one.
class InstallProgramTest : public ::testing::Test {
protected:
    // Puts --ut-dir and the fixture's installation in front of the arguments, so every run works
    // on this tree's installation. The program runs in process, and its status, out and err come
    // back.
    RunResult Install(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--ut-dir", ut});
        return fixtures::RunInProcess(RunInstall, arguments);
    }
    // Writes the archive at the tree's root, outside the installation. Its path is then the SOURCE
    // argument and also the start of each plan line that names it.
    std::string Archive(const std::string& name, const ArchiveWriter& archive) const {
        return archive.WriteTo(tree.Root() / name).string();
    }

    // Members are built in declaration order: tree first, then home and ut, which take paths
    // inside it.
    fixtures::TempTree tree;
    fixtures::ScopedHome home{(tree / "home").string()};
    const std::string ut = tree.AddInstall("ut").string();
    // Built after AddInstall, so it holds the fresh installation as every test starts with it.
    const TreeSnapshot before{tree.Root() / "ut"};
};

TEST_F(InstallProgramTest, AFlatZipIsInstalledListedAndRemoved) {
    const std::string pack = Archive("MapPack.zip", ArchiveWriter()
                                                        .File("DM-Foo.ut2", Package({}, 1))
                                                        .File("FooTex.utx", Package({}, 2))
                                                        .File("ReadMe.txt", "Put the map in Maps")
                                                        .File("setup.exe", "MZ"));
    RunResult r = Install({"--dry-run", pack});
    EXPECT_EQ(r.status, 1) << r.err; // the program is refused
    // The refused dry run changes nothing in the installation.
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").Changes(before), "");
    // Each plan line names the archive and then the member it comes from, joined by ": ".
    const std::string source = pack + ": ";
    EXPECT_EQ(r.out, "would install Maps/DM-Foo.ut2 from " + source +
                         "DM-Foo.ut2 (the game looks for .ut2 in Maps)\n"
                         "would install Textures/FooTex.utx from " +
                         source +
                         "FooTex.utx (the game looks for .utx in Textures)\n"
                         "would install Help/MapPack/ReadMe.txt from " +
                         source +
                         "ReadMe.txt (a readme or picture: Help)\n"
                         "not installed: " +
                         source +
                         "setup.exe: a program (.exe): never installed\n"
                         "Would install 3 files as MapPack; nothing was written (--dry-run).\n");

    // The real install still exits 1, because setup.exe stays refused; the other three files go
    // in.
    r = Install({pack});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("installed Maps/DM-Foo.ut2 from "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Installed 3 files as MapPack (recorded in Lintara/Installs/MapPack.json); "
                         "lintara-install --remove MapPack takes them out again.\nNext: "),
              std::string::npos)
        << r.out;
    // The installed map is byte for byte the package that was packed.
    EXPECT_EQ(fixtures::ReadFile(tree.Root() / "ut/Maps/DM-Foo.ut2"), Package({}, 1));

    // The JSON list holds one record for MapPack, with its source and its three files in plan
    // order, Maps first.
    r = Install({"--list", "--format", "json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::optional<fixtures::JsonValue> list = fixtures::ParseJson(r.out);
    ASSERT_TRUE(list && list->size() == 1) << r.out;
    EXPECT_EQ(list->at(0).at("name"), "MapPack");
    EXPECT_EQ(list->at(0).at("sources"), fixtures::JsonValue::array({pack}));
    ASSERT_EQ(list->at(0).at("files").size(), 3u);
    EXPECT_EQ(list->at(0).at("files")[0].at("path"), "Maps/DM-Foo.ut2");
    EXPECT_EQ(list->at(0).at("files")[0].at("size"), Package({}, 1).size());
    // A SHA-256 digest is 32 bytes, and as hex it is 64 characters.
    EXPECT_EQ(list->at(0).at("files")[0].at("sha256").get<std::string>().size(), 64u);

    r = Install({"--remove", "MapPack"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("removed Maps/DM-Foo.ut2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Removed the install MapPack.\n"), std::string::npos) << r.out;
    // After removal the files are as they were before the install.
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(before), "");
    r = Install({"--list"});
    EXPECT_EQ(r.out, "No install is recorded.\n");
    // Removing a name that is no longer recorded is a usage error: status 2, then the hint to
    // --help.
    r = Install({"--remove", "MapPack"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-install: no install is recorded as MapPack (lintara-install --list lists them)\n"
                     "Try 'lintara-install --help' for more information.\n");
}

// A file already at Maps/DM-Foo.ut2 has GUID 9, where the pack's has GUID 1. DM-Bar imports
// BarTex, which nothing provides.
TEST_F(InstallProgramTest, WhatIsMissingAndAConflictMakeTheStatusOne) {
    tree.AddFile("ut/Maps/DM-Foo.ut2", Package({}, 9));
    // Taken after the conflicting file is added, so the last check expects that file back as it
    // is.
    const TreeSnapshot installed(tree.Root() / "ut");
    const std::string pack = Archive(
        "Pack.zip",
        ArchiveWriter().File("Maps/DM-Foo.ut2", Package({}, 1)).File("Maps/DM-Bar.ut2", Package({"BarTex"}, 2)));
    // Without --force the result is still "installed", for DM-Bar, while DM-Foo is refused. The
    // refusal and the missing BarTex make the status 1.
    RunResult r = Install({"--format", "json", pack});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::optional<fixtures::JsonValue> json = fixtures::ParseJson(r.out);
    ASSERT_TRUE(json) << r.out;
    EXPECT_EQ(json->at("name"), "Pack");
    EXPECT_EQ(json->at("result"), "installed");
    ASSERT_EQ(json->at("files").size(), 2u);
    EXPECT_EQ(json->at("files")[0].at("action"), "refused");
    EXPECT_EQ(json->at("files")[0].at("why"), "the installation holds Maps/DM-Foo.ut2 with another GUID (" +
                                                  audittest::GuidText(9) + ", this one " + audittest::GuidText(1) +
                                                  "): --force replaces it, keeping it as a backup");
    EXPECT_EQ(json->at("files")[1].at("action"), "install");
    EXPECT_EQ(json->at("files")[1].at("to"), "Maps/DM-Bar.ut2");
    EXPECT_EQ(json->at("missing"),
              fixtures::JsonValue::parse(R"([{"package":"BarTex","needed_by":["Maps/DM-Bar.ut2"]}])"));
    // The refused file is left untouched.
    EXPECT_EQ(fixtures::ReadFile(tree.Root() / "ut/Maps/DM-Foo.ut2"), Package({}, 9));

    // With --force, DM-Foo is replaced, yet BarTex is still missing.
    r = Install({"--force", pack});
    EXPECT_EQ(r.status, 1) << r.err; // still missing BarTex
    EXPECT_NE(r.out.find("replaced Maps/DM-Foo.ut2 from "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("missing: BarTex, which Maps/DM-Bar.ut2 needs: the installation has no file of it\n"),
              std::string::npos)
        << r.out;
    // The forced run is recorded as Pack-2, since Pack already names the first install. Removing
    // Pack-2 puts back the GUID 9 file it replaced.
    r = Install({"--remove", "Pack-2"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("put back Maps/DM-Foo.ut2 (the file it had replaced)\n"), std::string::npos) << r.out;
    // Removing Pack after Pack-2 leaves the files as they were once the conflicting file was
    // added.
    r = Install({"--remove", "Pack"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(installed), "");
}

// One member's path climbs out of the unpack folder, so the whole archive is refused with status
// 2, and the valid DM-Foo is not installed either.
TEST_F(InstallProgramTest, ABrokenDownloadInstallsNothingAndSaysWhy) {
    const std::string pack =
        Archive("Evil.zip", ArchiveWriter().File("Maps/DM-Foo.ut2", Package({}, 1)).File("../../evil.u", "x"));
    const RunResult r = Install({pack});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lintara-install: " + pack +
                         ": ../../evil.u: its path climbs out of the folder it is unpacked into\n"
                         "lintara-install: nothing was installed: the installation is as it was\n");
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").Changes(before), "");
    // A missing source fails with status 2, whether it is named as a zip, as a package or with no
    // extension.
    for (const char* name : {"nothing.zip", "nothing.ut2", "nothing"}) {
        const RunResult missing = Install({(tree / name).string()});
        EXPECT_EQ(missing.status, 2);
        EXPECT_NE(missing.err.find(std::string(name) + ": cannot open: "), std::string::npos) << missing.err;
    }
    // A folder of the installation itself is refused as a source.
    const RunResult itself = Install({(tree / "ut/Maps").string()});
    EXPECT_EQ(itself.status, 2);
    EXPECT_NE(itself.err.find("a folder of the installation, or one that holds it, cannot be installed into it"),
              std::string::npos)
        << itself.err;
    // None of these refusals changed the installation.
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").Changes(before), "");
}

// A second install of the same 7z finds a package of the same GUID in place and has nothing to do,
// so the status is 0.
TEST_F(InstallProgramTest, EverythingThereAlreadyIsStatusZero) {
    const std::string pack =
        Archive("Pack.7z", ArchiveWriter(ArchiveWriter::Format::SevenZip).File("Maps/DM-Foo.ut2", Package({}, 1)));
    EXPECT_EQ(Install({pack}).status, 0);
    const RunResult again = Install({pack});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "already there: Maps/DM-Foo.ut2 (a package of the same GUID; brought by Pack too)\n"
                         "Everything is there already, as the install Pack brought it: nothing to do.\n");
}

// An installer file: its own files named, a CRC that differs and a Requires= not met told (the
// latter makes the status 1), the ini line shown and the ini untouched without --edit-ini, and
// with it, edited and then undone by --remove.
TEST_F(InstallProgramTest, AnInstallerFileTellsItsLinesAndEditsTheIniOnlyWhenAsked) {
    // The ini uses CRLF line ends, and the edit keeps them.
    const std::string ini = "[Engine.GameEngine]\r\nServerPackages=Core\r\n";
    tree.AddFile("ut/System/UT2004.ini", ini);
    std::string bytes = fixtures::UmodBytes(
        {{"System\\Manifest.ini",
          "[Setup]\r\nProduct=Bots\r\nRequires=Base\r\nGroup=G\r\n[Base]\r\nProduct=Bot Base\r\n"
          "[G]\r\nFile=(Src=System\\Bots.u)\r\nAddIni=UT2004.ini,Engine.GameEngine.ServerPackages=Bots\r\n"
          "Shortcut=Bots.lnk\r\n",
          3},
         {"System\\Bots.u", Package({}, 3)}});
    // Flipping the low bit of the last byte gives a CRC that differs, which is told as a warning.
    bytes[bytes.size() - 1] ^= 0x01; // the CRC's last byte
    const std::string source = tree.AddFile("Bots.ut4mod", bytes).string();
    RunResult r = Install({source});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string iniPath = (tree.Root() / "ut/System/UT2004.ini").string();
    // Shortcut= is the manifest's tenth line: [Setup], Product, Requires, Group, [Base], Product,
    // [G], File, AddIni, Shortcut.
    for (const std::string& line : std::vector<std::string>{
             "not installed: " + source + ": System/Manifest.ini: the installer's own file: never installed\n",
          "installed System/Bots.u from " + source + ": System/Bots.u (the game looks for .u in System)\n",
          "missing: requires Bot Base: no install of it is recorded\n",
          "skipped: " + source + ": Shortcut=Bots.lnk (line 10)\n",
          "ini not edited (give --edit-ini): " + iniPath +
              ": AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=Bots\n",
          "Installed 1 file as Bots "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_NE(r.out.find("warning: " + source + ": its CRC is 0x"), std::string::npos) << r.out;
    // Without --edit-ini the ini is byte for byte as it was.
    EXPECT_EQ(fixtures::ReadFile(tree.Root() / "ut/System/UT2004.ini"), ini);
    // Removed here so that the next run installs again under the name Bots.
    ASSERT_EQ(Install({"--remove", "Bots"}).status, 0);

    // The status is still 1, as Requires=Base stays unmet.
    r = Install({"--edit-ini", "--format", "json", source});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::optional<fixtures::JsonValue> report = fixtures::ParseJson(r.out);
    ASSERT_TRUE(report) << r.out;
    EXPECT_EQ(report->at("name"), "Bots");
    EXPECT_NE(r.out.find("ini edited: "), std::string::npos) << r.out;
    // The edit appends the entry after ServerPackages=Core, with a CRLF.
    EXPECT_EQ(fixtures::ReadFile(tree.Root() / "ut/System/UT2004.ini"),
              ini + "ServerPackages=Bots\r\n");
    // --remove undoes the ini edit as well as removing the files.
    r = Install({"--remove", "Bots"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("undid the ini edit " + iniPath + ": AddIni="), std::string::npos) << r.out;
    // The ini is back to its original bytes.
    EXPECT_EQ(fixtures::ReadFile(tree.Root() / "ut/System/UT2004.ini"), ini);
}

} // namespace
} // namespace lintara::cli
