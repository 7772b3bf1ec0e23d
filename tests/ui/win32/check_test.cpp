// The check: Go! with the filter off and on, the check box's posted click, Browse chosen and
// cancelled, and the error box of a refused seek, against the real dialog, packages written here
// and the corpus.
#include "dialog_fixture.h"

#include "tests/support/corpus.h"
#include "tests/support/package_writer.h"

#include <filesystem>
#include <vector>

namespace win32test {
namespace {

using lintara::fixtures::PackageWriter;
using Rows_ = std::vector<std::string>;

class CheckTest : public DialogFixture {
protected:
    CheckTest() {
        for (const char* file : {"ut/System/Core.u", "ut/System/Engine.u", "ut/Textures/MyTextures.utx"}) tree.AddFile(file);
        tree.AddInstall("ut");
        PackageWriter mixed;
        for (const char* name : {"XGame", "Engine", "Zeta", "CORE", "MyTextures", "engine"}) mixed.AddPackageImport(name);
        mixed.WriteTo(tree / "Mixed.u");
    }

    std::string Fixture(const char* name) const { return (tree / name).string(); }
    std::string Install() const { return (tree / "ut").string(); }

    const Rows_ mixedAll = {"core|System", "engine|System", "mytextures|Textures", "xgame|Missing", "zeta|Missing"};
    const Rows_ mixedMissing = {"xgame|Missing", "zeta|Missing"};
};

std::string Corpus(const char* relative) {
    return lintara::fixtures::TreePath(lintara::fixtures::Corpus() / relative);
}

TEST_F(CheckTest, GoListsTheSetInOrderWithTheFilterOffAndOn) {
    constexpr const char* kHealLinkGun = "100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u";
    constexpr const char* kParticleMap = "GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2";
    const bool haveCorpus = std::filesystem::exists(lintara::fixtures::Corpus());
    ASSERT_TRUE(OpenWith(Install()));
    const struct {
        std::string package;
        bool missingOnly;
        Rows_ rows;
    } cases[] = {
        {Fixture("Mixed.u"), false, mixedAll},
        {Fixture("Mixed.u"), true, mixedMissing},
        {Corpus(kHealLinkGun), false, {"core|System", "engine|System", "unrealgame|Missing", "xgame|Missing", "xweapons|Missing"}},
        {Corpus(kHealLinkGun), true, {"unrealgame|Missing", "xgame|Missing", "xweapons|Missing"}},
        {Corpus(kParticleMap), false, {"aw-2004particles|Missing", "engine|System", "epicparticles|Missing", "onslaught|Missing"}},
        {Fixture("Absent.u"), false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package + (c.missingOnly ? ", missing only" : ""));
        if (c.package.find(lintara::fixtures::Corpus().string()) == 0 && !haveCorpus) continue;
        // Set quietly, as the state a user left it in: no check is queued.
        SendMessageA(Control(1004), BM_SETCHECK, c.missingOnly ? BST_CHECKED : BST_UNCHECKED, 0);
        Check(c.package);
        EXPECT_EQ(Rows(List()), c.rows);
    }
    EXPECT_EQ(thread->Dialogs(), std::vector<HWND>{main}); // no message was shown
    if (!haveCorpus) GTEST_SKIP() << "the corpus is not there: " << lintara::fixtures::Corpus();
}

TEST_F(CheckTest, EachChangeOfTheCheckBoxRunsTheCheckAgain) {
    ASSERT_TRUE(OpenWith(Install()));
    Check(Fixture("Mixed.u"));
    ASSERT_EQ(Rows(List()), mixedAll);

    SendMessageA(Control(1004), BM_CLICK, 0, 0); // on: the click on Go! is posted
    EXPECT_TRUE(WaitUntil([&] { return Rows(List()) == mixedMissing; }));
    std::filesystem::remove(tree / "Mixed.u");
    SendMessageA(Control(1004), BM_CLICK, 0, 0); // off, with the package gone
    EXPECT_TRUE(WaitUntil([&] { return Rows(List()).empty(); }));
    EXPECT_EQ(SendMessageA(Control(1004), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// A package comes and one goes between two checks of the same dialog, each in a folder that the
// first check listed: the second check sees both.
TEST_F(CheckTest, EachCheckSeesTheInstallationAsItIsThen) {
    ASSERT_TRUE(OpenWith(Install()));
    Check(Fixture("Mixed.u"));
    ASSERT_EQ(Rows(List()), mixedAll);
    tree.AddFile("ut/Sounds/Zeta.uax");
    std::filesystem::rename(tree / "ut/Textures/MyTextures.utx", tree / "ut/MyTextures.utx");
    Check(Fixture("Mixed.u"));
    EXPECT_EQ(Rows(List()), (Rows_{"core|System", "engine|System", "mytextures|Missing", "xgame|Missing", "zeta|Sounds"}));
}

TEST_F(CheckTest, BrowseChosenFillsTheBoxAndChecksCancelledChangesNothing) {
    ASSERT_TRUE(OpenWith(Install()));
    const auto openChooser = [&] {
        PostMessageA(Control(1002), BM_CLICK, 0, 0);
        return thread->WaitForDialog([&](HWND window) { return window != main; });
    };

    HWND chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main));
    // The chooser (its file-name box cmb13, its type list cmb1) starts empty, on the first type.
    constexpr int kFileNameBox = 0x47C, kTypeList = 0x470;
    EXPECT_EQ(Text(GetDlgItem(chooser, kFileNameBox)), "");
    EXPECT_EQ(Text(GetDlgItem(chooser, kTypeList)), "Maps (*.ut2)");
    const std::string chosen = Fixture("Mixed.u");
    SendMessageA(GetDlgItem(chooser, kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return Rows(List()) == mixedAll; }));
    EXPECT_STRCASEEQ(Text(Control(1001)).c_str(), chosen.c_str());

    SendMessageA(Control(1001), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("not a file"));
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chooser) && IsWindowEnabled(main); }));
    EXPECT_EQ(Text(Control(1001)), "not a file");
    EXPECT_EQ(Rows(List()), mixedAll);
}

TEST_F(CheckTest, ARefusedSeekIsReportedAndThePreviousRowsStay) {
    PackageWriter unseekable;
    unseekable.AddPackageImport("Core");
    unseekable.nameOffset = 0x80000000u;
    unseekable.WriteTo(tree / "Unseekable.u");
    ASSERT_TRUE(OpenWith(Install()));
    Check(Fixture("Mixed.u"));

    SendMessageA(Control(1001), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Fixture("Unseekable.u").c_str()));
    PostMessageA(Control(1003), BM_CLICK, 0, 0);
    HWND box = thread->WaitForDialog([&](HWND window) { return window != main; });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), "ui_win32_tests"); // the executable's name
    EXPECT_EQ(MessageText(box), "Seek failed on an unnamed file.");
    EXPECT_TRUE(ShowsIcon(box, IDI_HAND));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main); }));
    EXPECT_EQ(Rows(List()), mixedAll);
    Check(Fixture("Mixed.u")); // and the dialog goes on
    EXPECT_EQ(Rows(List()), mixedAll);
}

} // namespace
} // namespace win32test
