// Installing downloads into a made-up installation, and taking them out again: real packages of the
// corpus packed in each shape that downloads come in; what is there already, in conflict or stock;
// hostile archives; the record; failures injected at each step, and a run killed midway, which the
// next run undoes. Every install that is removed again leaves the tree as it was, byte for byte.
#include "install/setup/installing.h"

#include "analysis/package_file.h"
#include "install/listing/listing_store.h"
#include "install/setup/install_commit.h"
#include "install/setup/install_records.h"
#include "install/setup/removal.h"
#include "platform/new_file.h"
#include "tests/support/archive_writer.h"
#include "tests/support/audit_fixture.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/umod_writer.h"
#include "tests/support/uz2_writer.h"

#include <gtest/gtest.h>

#include <map>

namespace lintara {
namespace {

using fixtures::ArchiveWriter;
using fixtures::ReadFile;
using fixtures::TreeSnapshot;
using Decision = PlannedFile::Decision;
using Conflict = PlannedFile::Conflict;

// Real packages of the game's generation from the corpus, by the name they are installed under.
const std::map<std::string, std::string> kPackages = {
    {"Auto0.ut2", "GrantSorenson__LumpysInvasionServer-1.0/Maps/Auto0.ut2"},
    {"SSRminiBallProj2.utx", "GrantSorenson__LumpysInvasionServer-1.0/Textures/SSRminiBallProj2.utx"},
    {"HealLinkGun.u", "100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u"},
    {"uwm_sounds.uax", "GrantSorenson__LumpysInvasionServer-1.0/Sounds/uwm_sounds.uax"},
    {"HolyHandGrenadeAnim.ukx", "GrantSorenson__LumpysInvasionServer-1.0/Animations/HolyHandGrenadeAnim.ukx"},
    {"ZWeaponsStatic2004.usx", "GrantSorenson__LumpysInvasionServer-1.0/StaticMeshes/ZWeaponsStatic2004.usx"},
};

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(fixtures::Corpus())) GTEST_SKIP() << "no corpus at " << fixtures::Corpus();
        before.emplace(tree.Root() / "ut");
    }
    void TearDown() override { NewFile::FailAt(std::nullopt); }

    static std::string Corpus(const std::string& name) {
        return ReadFile(fixtures::Corpus() / kPackages.at(name)).value();
    }
    ArchiveWriter& Add(ArchiveWriter& archive, const std::string& path, const std::string& name) {
        return archive.FileFrom(path, fixtures::Corpus() / kPackages.at(name));
    }

    InstallOutcome Install(const std::vector<std::string>& sources, bool force = false, bool dryRun = false,
                           bool editIni = false) {
        InstallRequest request;
        request.editIni = editIni;
        for (const std::string& source : sources) request.sources.push_back((tree / source).string());
        request.force = force;
        request.dryRun = dryRun;
        ListingStore listings;
        return InstallDownload(listings, ut, "", stock, request);
    }
    std::string Source(const std::string& name, const ArchiveWriter& archive) {
        archive.WriteTo(tree.Root() / name);
        return name;
    }
    // The file's bytes in the installation, or none.
    std::optional<std::string> Installed(const std::string& relative) const {
        return ReadFile(tree.Root() / "ut" / relative);
    }
    // What became of each entry, by its path in the download: its target, or its decision and conflict.
    static std::map<std::string, std::string> Plan(const InstallOutcome& outcome) {
        std::map<std::string, std::string> plan;
        for (const PlannedFile& file : outcome.files) {
            const std::string& path = outcome.download->Items()[file.item].entry.path;
            switch (file.decision) {
            case Decision::Install: plan[path] = file.target; break;
            case Decision::Replace: plan[path] = "replace " + file.target; break;
            case Decision::Same: plan[path] = "same " + file.target; break;
            case Decision::Refused: plan[path] = "refused " + std::to_string(static_cast<int>(file.conflict)); break;
            case Decision::Hostile: plan[path] = "hostile"; break;
            case Decision::Opened:
            case Decision::Skipped: break;
            }
        }
        return plan;
    }
    static std::string Refused(Conflict conflict) { return "refused " + std::to_string(static_cast<int>(conflict)); }
    RemovalOutcome Remove(const std::string& name, bool dryRun = false) { return RemoveInstall(ut, name, dryRun); }
    // Removes the install and finds the installation as it was before the first.
    void RemoveAndCompare(const std::string& name) {
        const RemovalOutcome removal = Remove(name);
        EXPECT_EQ(removal.kind, RemovalOutcome::Kind::Removed);
        EXPECT_FALSE(removal.KeptSomething());
        EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(*before), "");
    }

    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
    StockSet stock = StockSet::FromTable("folder\tfile\tguid\nSystem\tEngine.u\t" + audittest::GuidText(0xE) +
                                         "\nSystem\tXGame.u\t\n");
    std::optional<TreeSnapshot> before;
};

TEST_F(InstallTest, EachShapeOfDownloadGoesWhereTheGameLoadsIt) {
    ArchiveWriter top, wrapped, flat(ArchiveWriter::Format::SevenZip), outer;
    Add(top, "Maps/Auto0.ut2", "Auto0.ut2").File("Help/Top.txt", "help");
    Add(wrapped, "UT2004/Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx")
        .File("UT2004/System/HealLinkGun.int", "[Public]");
    Add(flat, "HealLinkGun.u", "HealLinkGun.u").File("ReadMe.txt", "put it in Sound\\").File("Shot.jpg", "jpg");
    const std::string inner = Add(wrapped, "UT2004/Sounds/uwm_sounds.uax", "uwm_sounds.uax").Bytes();
    outer.File("Inner.zip", inner);
    // A folder that holds a mod for -mod=: its files stay in its folder, whatever they are.
    tree.AddFile("CoolMod/UT2k4Mod.ini", Corpus("Auto0.ut2"));
    tree.AddFile("CoolMod/System/Cool.u", Corpus("HolyHandGrenadeAnim.ukx"));
    tree.AddFile("ZWeaponsStatic2004.usx.uz2", fixtures::Compressed(Corpus("ZWeaponsStatic2004.usx")));

    const InstallOutcome outcome =
        Install({Source("Top.zip", top), Source("Flat.7z", flat), Source("Nested.zip", outer),
                 "CoolMod", "ZWeaponsStatic2004.usx.uz2"});
    ASSERT_EQ(outcome.kind, InstallOutcome::Kind::Installed) << outcome.failure;
    EXPECT_EQ(Plan(outcome), (std::map<std::string, std::string>{
                                 {"Maps/Auto0.ut2", "Maps/Auto0.ut2"},
                                 {"Help/Top.txt", "Help/Top.txt"},
                                 {"HealLinkGun.u", "System/HealLinkGun.u"},
                                 {"ReadMe.txt", "Help/Flat/ReadMe.txt"},
                                 {"Shot.jpg", "Help/Flat/Shot.jpg"},
                                 {"UT2004/Textures/SSRminiBallProj2.utx", "Textures/SSRminiBallProj2.utx"},
                                 {"UT2004/System/HealLinkGun.int", "System/HealLinkGun.int"},
                                 {"UT2004/Sounds/uwm_sounds.uax", "Sounds/uwm_sounds.uax"},
                                 {"UT2k4Mod.ini", "CoolMod/UT2k4Mod.ini"},
                                 {"System/Cool.u", "CoolMod/System/Cool.u"},
                                 {"ZWeaponsStatic2004.usx.uz2", "StaticMeshes/ZWeaponsStatic2004.usx"},
                             }));
    for (const char* name : {"Auto0.ut2", "SSRminiBallProj2.utx", "HealLinkGun.u", "uwm_sounds.uax"})
        EXPECT_EQ(Installed(std::string(PlaceByName(name, GameLayout::Default()).folder) + "/" + name), Corpus(name))
            << name;
    EXPECT_EQ(Installed("StaticMeshes/ZWeaponsStatic2004.usx"), Corpus("ZWeaponsStatic2004.usx")); // inflated
    EXPECT_EQ(Installed("CoolMod/System/Cool.u"), Corpus("HolyHandGrenadeAnim.ukx"));

    // The record names every file with its size and SHA-256, as they lie there.
    InstallTree installed = *InstallTree::Open(ut, nullptr);
    InstallRecords records(installed);
    const std::vector<InstallRecord> all = records.ReadAll().records;
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Top");
    EXPECT_EQ(all[0].state, InstallRecord::State::Installed);
    EXPECT_EQ(all[0].files.size(), 11u);
    for (const InstallRecord::File& file : all[0].files) {
        std::uint64_t size = 0;
        EXPECT_EQ(HashOfInstalled(installed, file.path, &size, nullptr), file.sha256) << file.path;
        EXPECT_EQ(size, file.size) << file.path;
        EXPECT_TRUE(file.staged.empty());
    }
    // Nothing is missing but the game's own packages, which this installation lacks.
    EXPECT_TRUE(outcome.check.missing.count("engine"));
    EXPECT_EQ(outcome.check.missing.at("engine").neededBy.front(), "Maps/Auto0.ut2");
    EXPECT_EQ(outcome.check.missing.at("engine").spelled, "Engine"); // as the map spells it
    RemoveAndCompare("top");
}

TEST_F(InstallTest, ADryRunWritesNothingAndPlansWhatARunDoes) {
    ArchiveWriter pack;
    Add(pack, "Maps/Auto0.ut2", "Auto0.ut2").File("setup.exe", "MZ").File("System/Manifest.ini", "[Setup]");
    std::map<std::string, std::string> dryPlan;
    std::string drySha;
    {
        const InstallOutcome dry = Install({Source("Pack.zip", pack)}, false, true);
        EXPECT_EQ(dry.kind, InstallOutcome::Kind::Installed);
        EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").Changes(*before), "");
        dryPlan = Plan(dry);
        ASSERT_FALSE(dry.files.empty());
        drySha = dry.files[0].content.sha256;
    } // its download lets go of the source, which Windows opens for one reader at a time
    const InstallOutcome run = Install({"Pack.zip"});
    ASSERT_EQ(run.kind, InstallOutcome::Kind::Installed) << run.failure;
    EXPECT_EQ(Plan(run), dryPlan);
    ASSERT_FALSE(run.files.empty());
    EXPECT_EQ(run.files[0].content.sha256, drySha);
    RemoveAndCompare("Pack");
}

TEST_F(InstallTest, WhatIsThereAlreadyIsLeftAndConflictsAreRefusedUnlessForced) {
    tree.AddFile("ut/Maps/Auto0.ut2", Corpus("Auto0.ut2"));                         // the same
    tree.AddFile("ut/Textures/SSRminiBallProj2.utx", audittest::Package({}, 0x77)); // another GUID
    tree.AddFile("ut/System/HealLinkGun.int", "[Public]\r\nOld=1\r\n");             // other bytes
    tree.AddFile("ut/System/Engine.u", audittest::Package({}, 0xE));                // stock
    tree.AddFile("ut/System/XGame.u", audittest::Package({}, 0xA));                 // stock, its GUID unknown
    before.emplace(tree.Root() / "ut");
    ArchiveWriter pack;
    Add(pack, "Maps/Auto0.ut2", "Auto0.ut2");
    Add(pack, "Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx").File("System/HealLinkGun.int", "[Public]");
    pack.File("System/Engine.u", audittest::Package({}, 0xF)).File("System/engine.u", audittest::Package({}, 0xF));
    Add(pack, "System/HealLinkGun.u", "HealLinkGun.u");
    const InstallOutcome refused = Install({Source("Pack.zip", pack)});
    EXPECT_EQ(Plan(refused),
              (std::map<std::string, std::string>{{"Maps/Auto0.ut2", "same Maps/Auto0.ut2"},
                                                  {"Textures/SSRminiBallProj2.utx", Refused(Conflict::OtherGuid)},
                                                  {"System/HealLinkGun.int", Refused(Conflict::OtherBytes)},
                                                  {"System/Engine.u", Refused(Conflict::OtherCase)},
                                                  {"System/engine.u", Refused(Conflict::OtherCase)},
                                                  {"System/HealLinkGun.u", "System/HealLinkGun.u"}}));
    EXPECT_EQ(Installed("Textures/SSRminiBallProj2.utx"), audittest::Package({}, 0x77));
    RemoveAndCompare("Pack");

    // With --force the others are replaced, kept as backups that removal puts back; stock never,
    // and a stock package's name with another GUID is never installed.
    ArchiveWriter stockPack;
    stockPack.File("System/Engine.u", audittest::Package({}, 0xF)).File("System/HealLinkGun.int", "[Public]");
    stockPack.File("System/XGame.u", audittest::Package({}, 0xB));
    Add(stockPack, "Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx");
    const InstallOutcome forced = Install({Source("Forced.zip", stockPack)}, true);
    EXPECT_EQ(Plan(forced), (std::map<std::string, std::string>{
                                {"System/Engine.u", Refused(Conflict::ModifiedStock)},
                                {"System/XGame.u", Refused(Conflict::Stock)},
                                {"System/HealLinkGun.int", "replace System/HealLinkGun.int"},
                                {"Textures/SSRminiBallProj2.utx", "replace Textures/SSRminiBallProj2.utx"}}));
    EXPECT_EQ(Installed("Textures/SSRminiBallProj2.utx"), Corpus("SSRminiBallProj2.utx"));
    EXPECT_EQ(Installed("System/Engine.u"), audittest::Package({}, 0xE));
    RemoveAndCompare("Forced");
}

TEST_F(InstallTest, ANameInOtherLetterCaseIsUsedAsTheInstallationSpellsIt) {
    std::filesystem::remove_all(tree.Root() / "ut/Maps");
    tree.AddFolder("ut/maps");
    tree.AddFile("ut/Textures/ssrminiballproj2.utx", Corpus("SSRminiBallProj2.utx"));
    before.emplace(tree.Root() / "ut");
    ArchiveWriter pack;
    Add(pack, "Maps/Auto0.ut2", "Auto0.ut2");
    Add(pack, "Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx");
    const InstallOutcome outcome = Install({Source("Pack.zip", pack)});
    EXPECT_EQ(Plan(outcome), (std::map<std::string, std::string>{
                                 {"Maps/Auto0.ut2", "maps/Auto0.ut2"},
                                 {"Textures/SSRminiBallProj2.utx", "same Textures/ssrminiballproj2.utx"}}));
    EXPECT_EQ(fixtures::FolderNames(tree.Root() / "ut/maps"), std::vector<std::string>{"Auto0.ut2"});
    EXPECT_FALSE(std::filesystem::exists(tree.Root() / "ut/Maps/Auto0.ut2") &&
                 !std::filesystem::equivalent(tree.Root() / "ut/Maps", tree.Root() / "ut/maps"));
    RemoveAndCompare("Pack");
}

TEST_F(InstallTest, AHostileOrBrokenDownloadInstallsNothing) {
    tree.AddFolder("outside");
    const TreeSnapshot outside(tree.Root() / "outside");
    const std::vector<std::pair<std::string, ArchiveWriter>> cases = {
        {"climbs.zip", ArchiveWriter().File("Maps/ok.ut2", Corpus("Auto0.ut2")).File("../outside/evil.u", "x")},
        {"absolute.tar", ArchiveWriter(ArchiveWriter::Format::Tar).File("Maps/ok.ut2", "x").File("/tmp/evil.u", "x")},
        {"drive.zip", ArchiveWriter().File("C:/evil.u", "x")},
        {"device.zip", ArchiveWriter().File("System/CON.u", "x")},
        {"bomb.zip", ArchiveWriter().File("Maps/ok.ut2", Corpus("Auto0.ut2")).Zeros("Maps/Bomb.ut2", 64 << 20)},
        {"secret.zip", ArchiveWriter().File("Maps/ok.ut2", "x").Encrypted("password")},
    };
    for (const auto& [name, archive] : cases) {
        SCOPED_TRACE(name);
        const InstallOutcome outcome = Install({Source(name, archive)});
        EXPECT_EQ(outcome.kind, InstallOutcome::Kind::Broken);
        // A hostile name stops the run before anything is written; a file that cannot be read
        // whole, once the files before it were staged, and those are gone again.
        EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(*before), "");
        if (name != "bomb.zip" && name != "secret.zip") {
            EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").Changes(*before), "");
        }
    }
    EXPECT_EQ(TreeSnapshot(tree.Root() / "outside").Changes(outside), "");

    // Links are named and never made; the rest of the download goes in.
    ArchiveWriter links(ArchiveWriter::Format::Tar);
    links.Symlink("Maps", "../outside")
        .File("Maps/Auto0.ut2", Corpus("Auto0.ut2"))
        .Hardlink("System/Linked.u", "/etc/passwd");
    const InstallOutcome outcome = Install({Source("links.tar", links)});
    ASSERT_EQ(outcome.kind, InstallOutcome::Kind::Installed);
    EXPECT_EQ(Plan(outcome)["Maps"], "refused 0");
    EXPECT_EQ(outcome.files[0].placement.refusal, Placement::Refusal::Link);
    EXPECT_EQ(outcome.files[2].placement.refusal, Placement::Refusal::Link);
    EXPECT_EQ(Installed("Maps/Auto0.ut2"), Corpus("Auto0.ut2"));
    EXPECT_EQ(TreeSnapshot(tree.Root() / "outside").Changes(outside), "");
    RemoveAndCompare("links");
}

TEST_F(InstallTest, AnotherGamesPackagesAndProgramsAreRefused) {
    ArchiveWriter pack;
    pack.FileFrom("Sounds/DMatch.uax", fixtures::Corpus() / "adrak0__ut99/Sounds/DMatch.uax")
        .FileFrom("System/TestUC3.u",
                  fixtures::Corpus() / "EliotVU__Unreal-Library/Samples/PackageObjectExpansion/Assets/TestUC3.u")
        .File("System/Tool.u", "MZ\x90\x00 a program under a package's name")
        .File("Textures/Fake.utx", "no package")
        .File("System/Fine.int", "\x7F"
                                 "ELF");
    {
        const InstallOutcome outcome = Install({Source("Old.zip", pack)});
        EXPECT_EQ(Plan(outcome),
                  (std::map<std::string, std::string>{{"Sounds/DMatch.uax", Refused(Conflict::OtherGame)},
                                                      {"System/TestUC3.u", Refused(Conflict::OtherGame)},
                                                      {"System/Tool.u", Refused(Conflict::Program)},
                                                      {"Textures/Fake.utx", Refused(Conflict::NotAPackage)},
                                                      {"System/Fine.int", Refused(Conflict::Program)}}));
        EXPECT_EQ(outcome.kind, InstallOutcome::Kind::Nothing);
        EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(*before), ""); // what was staged is gone again
    } // its download lets go of the source, which Windows opens for one reader at a time
    const InstallOutcome forced = Install({"Old.zip"}, true);
    ASSERT_EQ(forced.kind, InstallOutcome::Kind::Installed) << forced.failure;
    EXPECT_EQ(Plan(forced)["Sounds/DMatch.uax"], "Sounds/DMatch.uax");
    RemoveAndCompare("Old");
}

TEST_F(InstallTest, AFileThatTwoInstallsBroughtGoesWithTheLastOfThem) {
    ArchiveWriter first, second;
    Add(first, "Maps/Auto0.ut2", "Auto0.ut2").File("Help/First.txt", "1");
    Add(first, "Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx");
    Add(second, "Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx").File("Help/Second.txt", "2");
    ASSERT_EQ(Install({Source("First.zip", first)}).kind, InstallOutcome::Kind::Installed);
    const InstallOutcome shared = Install({Source("Second.zip", second)});
    EXPECT_EQ(Plan(shared)["Textures/SSRminiBallProj2.utx"], "same Textures/SSRminiBallProj2.utx");
    EXPECT_EQ(shared.files[0].broughtBy, std::vector<std::string>{"First"});
    // Installed again, the same download brings nothing new and records nothing.
    const InstallOutcome again = Install({"First.zip"});
    EXPECT_EQ(again.kind, InstallOutcome::Kind::Nothing);
    EXPECT_EQ(again.installedAs, "First");

    const RemovalOutcome removal = Remove("First");
    EXPECT_EQ(removal.kind, RemovalOutcome::Kind::Removed);
    EXPECT_FALSE(Installed("Maps/Auto0.ut2"));
    EXPECT_EQ(Installed("Textures/SSRminiBallProj2.utx"), Corpus("SSRminiBallProj2.utx"));
    RemoveAndCompare("Second");
}

// An install that replaced another's file with --force: whichever is removed first, the other's
// file is what stays, and removing both leaves nothing of either.
TEST_F(InstallTest, AFileReplacedByAnotherInstallGoesRightInEitherOrder) {
    Source("Old.zip", ArchiveWriter().File("Maps/DM-Foo.ut2", audittest::Package({}, 1)).File("Help/Old.txt", "old"));
    Source("New.zip", ArchiveWriter().File("Maps/DM-Foo.ut2", audittest::Package({}, 2)));
    for (const bool oldFirst : {true, false}) {
        SCOPED_TRACE(oldFirst ? "the old one removed first" : "the new one removed first");
        ASSERT_EQ(Install({"Old.zip"}).kind, InstallOutcome::Kind::Installed);
        ASSERT_EQ(Install({"New.zip"}, true).kind, InstallOutcome::Kind::Installed);
        const RemovalOutcome first = Remove(oldFirst ? "Old" : "New");
        EXPECT_EQ(first.kind, RemovalOutcome::Kind::Removed);
        EXPECT_FALSE(first.KeptSomething());
        EXPECT_EQ(first.steps.front().kind, oldFirst ? RemovalStep::Kind::DropBackup : RemovalStep::Kind::Remove);
        EXPECT_EQ(Installed("Maps/DM-Foo.ut2"), audittest::Package({}, oldFirst ? 2 : 1));
        RemoveAndCompare(oldFirst ? "New" : "Old");
    }
}

TEST_F(InstallTest, RemovalKeepsAFileChangedSinceAndTouchesNothingElse) {
    ArchiveWriter pack;
    Add(pack, "Maps/Auto0.ut2", "Auto0.ut2").File("Help/Pack.txt", "read me");
    ASSERT_EQ(Install({Source("Pack.zip", pack)}).kind, InstallOutcome::Kind::Installed);
    tree.AddFile("ut/Help/Pack.txt", "my notes");
    tree.AddFile("ut/Maps/Mine.ut2", "mine");
    const TreeSnapshot installed(tree.Root() / "ut");
    const RemovalOutcome dry = Remove("Pack", true);
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").Changes(installed), "");
    const RemovalOutcome removal = Remove("Pack");
    ASSERT_EQ(removal.steps.size(), 2u);
    EXPECT_EQ(removal.steps[0].kind, RemovalStep::Kind::Remove);
    EXPECT_EQ(removal.steps[1].kind, RemovalStep::Kind::Changed);
    EXPECT_EQ(dry.steps[1].kind, RemovalStep::Kind::Changed);
    EXPECT_TRUE(removal.KeptSomething());
    EXPECT_EQ(Installed("Help/Pack.txt"), "my notes");
    EXPECT_EQ(Installed("Maps/Mine.ut2"), "mine");
    EXPECT_FALSE(Installed("Maps/Auto0.ut2"));
    EXPECT_EQ(Remove("Pack").kind, RemovalOutcome::Kind::NoSuchInstall);
}

// A failure at any step of a run, staging or renaming, leaves the installation as it was, with no
// temporary file, no folder made and no record.
TEST_F(InstallTest, AFailureAtAnyStepLeavesTheInstallationAsItWas) {
    tree.AddFile("ut/Textures/SSRminiBallProj2.utx", audittest::Package({}, 0x77));
    before.emplace(tree.Root() / "ut");
    ArchiveWriter pack;
    Add(pack, "Maps/Auto0.ut2", "Auto0.ut2").File("Help/Pack/One.txt", "1").File("Help/Pack/Two.txt", "2");
    Add(pack, "Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx");
    Source("Pack.zip", pack);
    const std::pair<NewFile::Step, int> failures[] = {
        {NewFile::Step::Create, 0}, {NewFile::Step::Create, 1}, {NewFile::Step::Create, 3}, // staging, the record
        {NewFile::Step::Write, 0},  {NewFile::Step::Write, 2},  {NewFile::Step::Sync, 0},
        {NewFile::Step::Rename, 0}, {NewFile::Step::Rename, 1}, {NewFile::Step::Rename, 2}, // the records, a file
        {NewFile::Step::Rename, 4}, {NewFile::Step::Rename, 5}, {NewFile::Step::Rename, 6}, // midway, a backup
        {NewFile::Step::Rename, 7},                                                         // the last record
    };
    for (const auto& [step, after] : failures) {
        SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " after " + std::to_string(after));
        NewFile::FailAt(step, after, 1);
        const InstallOutcome outcome = Install({"Pack.zip"}, true);
        NewFile::FailAt(std::nullopt);
        EXPECT_EQ(outcome.kind, InstallOutcome::Kind::Failed);
        EXPECT_FALSE(outcome.failure.empty());
        EXPECT_TRUE(outcome.problems.empty());
        EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(*before), "");
    }
    ASSERT_EQ(Install({"Pack.zip"}, true).kind, InstallOutcome::Kind::Installed); // and then it goes through
    RemoveAndCompare("Pack");
}

// A run killed at any point of its commit leaves a record that says how far it got; the next run
// undoes it: the files renamed into place go, those not yet renamed and the backups come back.
TEST_F(InstallTest, ARunKilledMidwayIsUndoneByTheNext) {
    tree.AddFile("ut/Textures/SSRminiBallProj2.utx", audittest::Package({}, 0x77));
    before.emplace(tree.Root() / "ut");
    ArchiveWriter pack;
    Add(pack, "Maps/Auto0.ut2", "Auto0.ut2").File("Help/Pack/One.txt", "1");
    Add(pack, "Textures/SSRminiBallProj2.utx", "SSRminiBallProj2.utx");
    ASSERT_EQ(Install({Source("Pack.zip", pack)}, true).kind, InstallOutcome::Kind::Installed);
    InstallTree installed = *InstallTree::Open(ut, nullptr);
    InstallRecords records(installed);
    InstallRecord record = records.ReadAll().records.at(0);
    ASSERT_EQ(record.files.size(), 3u);
    ASSERT_FALSE(record.files[2].backup.empty());
    // As a kill left it: the first file renamed into place, the second still staged, the third's old
    // file renamed to its backup and the new one not yet in its place.
    record.state = InstallRecord::State::Committing;
    for (std::size_t i = 0; i < record.files.size(); ++i)
        record.files[i].staged = StagedName(NameOf(record.files[i].path), record.run, i);
    const auto rename = [&](const std::string& folder, const std::string& from, const std::string& to) {
        std::filesystem::rename(tree.Root() / "ut" / folder / from, tree.Root() / "ut" / folder / to);
    };
    rename("Help/Pack", "One.txt", record.files[1].staged);
    rename("Textures", "SSRminiBallProj2.utx", record.files[2].staged);
    ASSERT_TRUE(records.Write(record, nullptr));

    std::vector<std::string> undone, problems;
    ASSERT_TRUE(UndoInterrupted(ut, &undone, &problems, nullptr));
    EXPECT_EQ(undone, std::vector<std::string>{"Pack"});
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(*before), "");
    EXPECT_EQ(Installed("Textures/SSRminiBallProj2.utx"), audittest::Package({}, 0x77));

    // Killed while staging: its files are staged and its folders made, nothing else.
    ASSERT_EQ(Install({"Pack.zip"}, true).kind, InstallOutcome::Kind::Installed);
    InstallTree again = *InstallTree::Open(ut, nullptr); // the records' folder was made anew
    record = InstallRecords(again).ReadAll().records.at(0);
    record.state = InstallRecord::State::Staging;
    for (std::size_t i = 0; i < record.files.size(); ++i)
        record.files[i].staged = StagedName(NameOf(record.files[i].path), record.run, i);
    for (const char* folder : {"Maps", "Help/Pack"})
        for (const InstallRecord::File& file : record.files)
            if (ParentOf(file.path) == folder) rename(folder, NameOf(file.path), file.staged);
    rename("Textures", "SSRminiBallProj2.utx", record.files[2].staged);
    rename("Textures", record.files[2].backup, "SSRminiBallProj2.utx");
    ASSERT_TRUE(InstallRecords(again).Write(record, nullptr));
    // The next install undoes it first, then installs.
    const InstallOutcome next = Install({"Pack.zip"}, true);
    EXPECT_EQ(next.undone, std::vector<std::string>{"Pack"});
    EXPECT_EQ(next.kind, InstallOutcome::Kind::Installed);
    RemoveAndCompare("Pack");
}

// An installer file: the files its Manifest.ini copies go where it says (Dest= too, Src= with
// wildcards), its own files and those no line copies are not installed, its Product= names the
// record; the same inside a zip. Removed, the installation is as it was.
TEST_F(InstallTest, AnInstallerFileInstallsWhatItsManifestCopies) {
    const std::string manifest = "[Setup]\r\nProduct=Lumpy Pack\r\nGroup=SetupGroup\r\nGroup=Content\r\n"
                                 "[SetupGroup]\r\nCopy=(Src=System\\Manifest.*,Flags=3)\r\n"
                                 "[Content]\r\nFile=(Src=Maps\\Auto*.ut2)\r\nFile=(Src=System\\HealLinkGun.u)\r\n"
                                 "File=(Src=Tex.utx,Dest=Textures\\SSRminiBallProj2.utx)\r\n";
    const std::vector<fixtures::UmodMember> members = {
        {"System\\Manifest.ini", manifest, 3},
        {"System\\Manifest.int", "[Setup]\r\nLocalProduct=Lumpy\r\n", 3},
        {"Maps\\Auto0.ut2", Corpus("Auto0.ut2")},
        {"System\\HealLinkGun.u", Corpus("HealLinkGun.u")},
        {"Tex.utx", Corpus("SSRminiBallProj2.utx")},
        {"Extra\\Stray.txt", "not named"},
    };
    const std::string bytes = fixtures::UmodBytes(members);
    tree.AddFile("Lumpy.ut4mod", bytes);
    ArchiveWriter zip;
    zip.File("Lumpy.ut4mod", bytes);
    const std::string zipped = Source("Zipped.zip", zip);
    for (const std::string& source : {std::string("Lumpy.ut4mod"), zipped}) {
        SCOPED_TRACE(source);
        const InstallOutcome outcome = Install({source});
        ASSERT_EQ(outcome.kind, InstallOutcome::Kind::Installed) << outcome.failure;
        EXPECT_EQ(outcome.record.name, "Lumpy Pack");
        const std::map<std::string, std::string> expected = {
            {"System/Manifest.ini", "installer's own"},
            {"System/Manifest.int", "installer's own"},
            {"Maps/Auto0.ut2", "Maps/Auto0.ut2"},
            {"System/HealLinkGun.u", "System/HealLinkGun.u"},
            {"Tex.utx", "Textures/SSRminiBallProj2.utx"},
            {"Extra/Stray.txt", "not copied"},
        };
        std::map<std::string, std::string> plan = Plan(outcome);
        for (const PlannedFile& file : outcome.files) {
            const std::string& path = outcome.download->Items()[file.item].entry.path;
            if (file.placement.refusal == Placement::Refusal::InstallerFile) plan[path] = "installer's own";
            if (file.placement.refusal == Placement::Refusal::NotInManifest) plan[path] = "not copied";
        }
        EXPECT_EQ(plan, expected);
        EXPECT_EQ(Installed("Textures/SSRminiBallProj2.utx"), Corpus("SSRminiBallProj2.utx"));
        EXPECT_FALSE(Installed("System/Manifest.ini"));
        ASSERT_EQ(outcome.installers.size(), 1u);
        ASSERT_TRUE(outcome.installers[0].crc);
        EXPECT_TRUE(outcome.installers[0].crc->Matches());
        RemoveAndCompare("Lumpy Pack");
    }
}

// A cut or lying installer file installs nothing and says why; a CRC that differs is a warning
// only; a manifest path or an entry that climbs out is hostile.
TEST_F(InstallTest, ABrokenInstallerFileInstallsNothingAndABadCrcIsAWarning) {
    const std::string good = fixtures::UmodBytes({{"Maps\\Auto0.ut2", Corpus("Auto0.ut2")}});
    const std::size_t trailer = good.size() - 20;
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    const std::uint32_t directory = static_cast<std::uint8_t>(good[trailer + 4]) |
                                    static_cast<std::uint32_t>(static_cast<std::uint8_t>(good[trailer + 5])) << 8 |
                                    static_cast<std::uint32_t>(static_cast<std::uint8_t>(good[trailer + 6])) << 16;
    std::string hugeCount = good;
    hugeCount[directory] = static_cast<char>(0x7F); // a compact index that goes on for more bytes
    hugeCount[directory + 1] = static_cast<char>(0xFF);
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"Cut.ut4mod", good.substr(0, good.size() - 7)},
        {"PastEnd.ut4mod", patched(trailer + 4, static_cast<std::uint32_t>(good.size()) + 100)},
        {"HugeCount.ut4mod", hugeCount},
        {"Climbs.ut4mod", fixtures::UmodBytes({{"..\\..\\Evil.u", Corpus("HealLinkGun.u")}})},
        {"DestClimbs.ut4mod",
         fixtures::UmodBytes({{"System\\Manifest.ini", "[Setup]\nGroup=G\n[G]\nFile=(Src=A.u,Dest=..\\A.u)\n", 3},
                              {"A.u", Corpus("HealLinkGun.u")}})},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        tree.AddFile(name, bytes);
        const InstallOutcome outcome = Install({name});
        EXPECT_EQ(outcome.kind, InstallOutcome::Kind::Broken);
        EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(*before), "");
    }
    tree.AddFile("BadCrc.ut4mod", patched(trailer + 16, 0x12345678));
    const InstallOutcome outcome = Install({"BadCrc.ut4mod"});
    ASSERT_EQ(outcome.kind, InstallOutcome::Kind::Installed);
    ASSERT_TRUE(outcome.installers.at(0).crc);
    EXPECT_EQ(outcome.installers[0].crc->stored, 0x12345678u);
    EXPECT_FALSE(outcome.installers[0].crc->Matches());
    EXPECT_EQ(Installed("Maps/Auto0.ut2"), Corpus("Auto0.ut2"));
}

// Requires= is met by the game itself, by an install recorded under the product's name, and by a
// product that the game's own installer recorded (its [Setup]'s Product=, and a section of
// System/Manifest.ini, but [RefCounts] and those that its [Setup] requires).
TEST_F(InstallTest, RequirementsAreCheckedAgainstTheRecordedInstalls) {
    const auto installer = [&](const std::string& name, const std::string& setup, const std::string& file) {
        const std::string manifest = "[Setup]\n" + setup + "Group=G\n[G]\nFile=(Src=" + file +
                                     ")\n[Game]\nProduct=UT2004\n[Base]\nProduct=Base Pack\nVersion=2\n"
                                     "[Bonus]\nProduct=Bonus Pack\n[Other]\nProduct=Other Pack\n"
                                     "[Recorded]\nProduct=Recorded Pack\n[Counts]\nProduct=RefCounts\n";
        const std::string bytes = file == "Maps\\Auto0.ut2" ? Corpus("Auto0.ut2") : Corpus("HealLinkGun.u");
        tree.AddFile(name, fixtures::UmodBytes({{"System\\Manifest.ini", manifest, 3}, {file, bytes}}));
    };
    installer("Addon.ut4mod",
              "Product=Addon\nRequires=Game\nRequires=Base\nRequires=Bonus\nRequires=Other\nRequires=Recorded\n"
              "Requires=Counts\n",
              "Maps\\Auto0.ut2");
    installer("Base.ut4mod", "Product=Base Pack\n", "System\\HealLinkGun.u");
    tree.AddFile("ut/System/MANIFEST.INI", "[Setup]\r\nProduct=Recorded Pack\r\nRequires=OtherNeeded\r\n"
                                           "[OtherNeeded]\r\nProduct=Other Pack\r\n"
                                           "[bonus pack]\r\nFile=Maps\\DM-Bonus.ut2\r\n"
                                           "[RefCounts]\r\nFile:Maps\\DM-Bonus.ut2=1\r\n");
    const auto met = [](const InstallOutcome& outcome) {
        std::vector<bool> met;
        for (const InstallerFacts::Requirement& r : outcome.installers.at(0).requirements) met.push_back(r.met);
        return met;
    };
    EXPECT_EQ(met(Install({"Addon.ut4mod"}, false, true)), (std::vector<bool>{true, false, true, false, true, false}));
    ASSERT_EQ(Install({"Base.ut4mod"}).kind, InstallOutcome::Kind::Installed);
    EXPECT_EQ(met(Install({"Addon.ut4mod"})), (std::vector<bool>{true, true, true, false, true, false}));
}

// The ini lines are applied only with --edit-ini, to the game's ini: one line added or taken out,
// the rest byte for byte (CR LF kept, the other values of a key of several lines kept), and undone
// by the removal, in the reverse order, to the same bytes. Without --edit-ini the ini is untouched.
TEST_F(InstallTest, IniLinesAreAppliedOnlyWhenAskedAndUndoneByTheRemoval) {
    const std::string ini = "[Engine.GameEngine]\r\nServerPackages=Core\r\nServerPackages=Engine\r\n"
                            "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.ut2\r\nPaths=../Old/*.u\r\n"
                            "[Mod.Settings]\r\nSpeed=1\r\nStale=yes\r\n";
    tree.AddFile("ut/System/UT2004.ini", ini);
    before.emplace(tree.Root() / "ut");
    const std::string manifest = "[Setup]\r\nProduct=IniMod\r\nGroup=G\r\n[G]\r\nFile=(Src=System\\HealLinkGun.u)\r\n"
                                 "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=HealLinkGun\r\n"
                                 "Ini=System\\UT2004.ini,Mod.Settings.Speed=3\r\n"
                                 "RemoveIni=UT2004.ini,Mod.Settings.Stale\r\n"
                                 "RemovePath=UT2004.ini,Paths=../Old/*.u\r\n"
                                 "AddIni=HealLinkGun.ini,HealLinkGun.Gun.Damage=20\r\n"
                                 "WinRegistry=HKEY_LOCAL_MACHINE\\Software\\X=1\r\n";
    tree.AddFile("IniMod.ut4mod", fixtures::UmodBytes({{"System\\Manifest.ini", manifest, 3},
                                                       {"System\\HealLinkGun.u", Corpus("HealLinkGun.u")}}));
    {
        const InstallOutcome shown = Install({"IniMod.ut4mod"});
        ASSERT_EQ(shown.kind, InstallOutcome::Kind::Installed);
        EXPECT_EQ(shown.iniEdits.size(), 5u);
        EXPECT_FALSE(shown.iniApplied);
        EXPECT_TRUE(shown.record.iniEdits.empty());
        EXPECT_EQ(Installed("System/UT2004.ini"), ini);
        RemoveAndCompare("IniMod");
    } // its download lets go of the source, which Windows opens for one reader at a time

    const InstallOutcome applied = Install({"IniMod.ut4mod"}, false, false, true);
    ASSERT_EQ(applied.kind, InstallOutcome::Kind::Installed) << applied.failure;
    EXPECT_TRUE(applied.iniApplied);
    EXPECT_EQ(applied.record.iniEdits.size(), 5u);
    EXPECT_EQ(Installed("System/UT2004.ini"),
              "[Engine.GameEngine]\r\nServerPackages=Core\r\nServerPackages=Engine\r\nServerPackages=HealLinkGun\r\n"
              "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.ut2\r\n"
              "[Mod.Settings]\r\nSpeed=3\r\n");
    EXPECT_TRUE(Installed("System/HealLinkGun.ini"));
    const RemovalOutcome removal = Remove("IniMod");
    EXPECT_EQ(removal.iniUndone.size(), 5u);
    EXPECT_EQ(removal.problems, std::vector<std::string>{});
    EXPECT_EQ(Installed("System/UT2004.ini"), ini);
    // The ini was written back: its bytes are as they were (above), its time is not.
    EXPECT_EQ(TreeSnapshot(tree.Root() / "ut").FileChanges(*before), "modified System/UT2004.ini\n");
}

// A failure at any rename, before or after the ini is written, puts its bytes back with
// everything else.
TEST_F(InstallTest, AFailureAfterTheIniEditsPutsTheIniBack) {
    const std::string ini = "[Engine.GameEngine]\nServerPackages=Core\n";
    tree.AddFile("ut/System/UT2004.ini", ini);
    before.emplace(tree.Root() / "ut");
    tree.AddFile("M.ut4mod",
                 fixtures::UmodBytes({{"System\\Manifest.ini",
                                       "[Setup]\nProduct=M\nGroup=G\n[G]\nFile=(Src=Maps\\Auto0.ut2)\n"
                                       "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=Auto0\n",
                                       3},
                                      {"Maps\\Auto0.ut2", Corpus("Auto0.ut2")}}));
    // The renames: the Staging record, the Committing record, the ini, the map, the last record.
    for (int after = 0; after < 5; ++after) {
        SCOPED_TRACE(after);
        NewFile::FailAt(NewFile::Step::Rename, after, 1);
        const InstallOutcome outcome = Install({"M.ut4mod"}, false, false, true);
        NewFile::FailAt(std::nullopt);
        EXPECT_EQ(outcome.kind, InstallOutcome::Kind::Failed);
        EXPECT_EQ(outcome.problems, std::vector<std::string>{});
        EXPECT_EQ(Installed("System/UT2004.ini"), ini);
        // Once written, the ini is put back to its bytes (above), not to its time.
        const std::string changes = TreeSnapshot(tree.Root() / "ut").FileChanges(*before);
        EXPECT_EQ(changes, after < 3 ? "" : "modified System/UT2004.ini\n");
    }
}

} // namespace
} // namespace lintara
