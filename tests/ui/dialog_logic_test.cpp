// What the dialog's two faces share: the rows of a check, the open-file filters, where the about
// text and the minimised icon go, the about item of the system menu, and the error box's texts.
#include "install/package_locator.h"
#include "ui/about_text.h"
#include "ui/check_rows.h"
#include "ui/command_error.h"
#include "ui/minimised_icon.h"
#include "ui/open_file_filter.h"
#include "ui/system_menu.h"
#include "tests/support/corpus.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lintara {
namespace {

using fixtures::PackageWriter;
using fixtures::TempTree;

// name|status@position
std::vector<std::string> Show(const std::vector<CheckRow>& rows) {
    std::vector<std::string> shown;
    for (const CheckRow& row : rows) shown.push_back(row.name + "|" + row.status + "@" + std::to_string(row.position));
    return shown;
}

class CheckRowsTest : public ::testing::Test {
protected:
    CheckRowsTest() {
        tree.AddInstall("ut");
        for (const char* file : {"ut/System/Core.u", "ut/System/Engine.u", "ut/Textures/MyTextures.utx"})
            tree.AddFile(file);
        // Imports in no order, in mixed case, one twice, one in code page 1252 (lower-cased to
        // 0xE9, after every ASCII letter).
        PackageWriter mixed;
        for (const char* name : {"Zeta", "Engine", "XGame", "CORE", "MyTextures", "engine", "\xC9" "clair"})
            mixed.AddPackageImport(name);
        package = mixed.WriteTo(tree / "Mixed.u");
    }

    TempTree tree;
    std::string install = tree / "ut";
    std::string package;
    ListingStore store; // kept from one check to the next, as the dialog keeps it

    std::vector<CheckRow> Rows(const std::string& fileName, const std::string& installDir, bool missingOnly) {
        PackageLocator locator(store, installDir);
        return CheckRows(fileName, locator, missingOnly);
    }
};

TEST_F(CheckRowsTest, OneRowPerNameInSetOrderAtItsPlaceInTheSet) {
    EXPECT_EQ(Show(Rows(package, install, false)),
              (std::vector<std::string>{"core|System@0", "engine|System@1", "mytextures|Textures@2", "xgame|Missing@3",
                                        "zeta|Missing@4", "\xE9" "clair|Missing@5"}));
    // Missing only: the positions stay those of the whole set, so they run past the list's end.
    EXPECT_EQ(Show(Rows(package, install, true)),
              (std::vector<std::string>{"xgame|Missing@3", "zeta|Missing@4", "\xE9" "clair|Missing@5"}));
    // A wrong install directory: every name is missing and gets its row, filter or not.
    EXPECT_EQ(Rows(package, (tree / "nowhere").string(), true).size(), 6u);
}

TEST_F(CheckRowsTest, EachCheckSeesTheInstallationAsItIsNow) {
    EXPECT_EQ(Rows(package, install, true).size(), 3u);
    tree.AddFile("ut/System/XGame.u");
    EXPECT_EQ(Show(Rows(package, install, true)),
              (std::vector<std::string>{"zeta|Missing@4", "\xE9" "clair|Missing@5"}));
}

TEST_F(CheckRowsTest, InputsWithoutDependenciesGiveNoRows) {
    PackageWriter noImports;
    noImports.AddName("None");
    std::vector<std::string> inputs = {"", (tree / "Absent.u").string(), install,
                                       tree.AddFile("Readme.txt", "not a package at all\n"),
                                       noImports.WriteTo(tree / "NoImports.u")};
#ifndef _WIN32
    inputs.push_back(package + " "); // the text is taken as it is (Windows drops a trailing blank itself)
#endif
    for (const std::string& input : inputs) EXPECT_TRUE(Rows(input, install, false).empty()) << input;
}

TEST_F(CheckRowsTest, ARefusedSeekPassesThrough) {
    PackageWriter unseekable;
    unseekable.AddPackageImport("Core");
    unseekable.nameOffset = 0x80000000u;
    const std::string path = unseekable.WriteTo(tree / "Unseekable.u");
    try {
        Rows(path, install, false);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(CommandErrorText(error), "Seek failed on an unnamed file.");
    }
}

TEST(CheckRowsCorpusTest, ARealMapAgainstASmallInstallation) {
    const std::filesystem::path map =
        fixtures::Corpus() / "GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2";
    if (!std::filesystem::exists(map)) GTEST_SKIP() << "the corpus is not there: " << fixtures::Corpus();
    TempTree tree;
    ListingStore store;
    PackageLocator locator(store, tree / "");
    tree.AddInstall();
    tree.AddFile("System/Engine.u");
    tree.AddFile("Textures/EpicParticles.utx");
    EXPECT_EQ(Show(CheckRows(fixtures::TreePath(map), locator, false)),
              (std::vector<std::string>{"aw-2004particles|Missing@0", "engine|System@1", "epicparticles|Textures@2",
                                        "onslaught|Missing@3"}));
}

TEST(CommandErrorTest, AReadErrorGivesTheSystemsText) {
    EXPECT_EQ(CommandErrorText(FileError(FileError::Operation::Read, "Input/output error")),
              "Input/output error while reading an unnamed file.");
}

TEST(OpenFileFilterTest, TheWin32BlockPairsEachDescriptionWithItsPattern) {
    using namespace std::string_literals;
    EXPECT_EQ(FilterBlock(), "Maps (*.ut2)\0*.ut2\0Textures (*.utx)\0*.utx\0System (*.u)\0*.u\0"
                             "Sounds (*.uax)\0*.uax\0Static Meshes (*.usx)\0*.usx\0Animations (*.ukx)\0*.ukx\0"
                             "Cache (*.uxx)\0*.uxx\0All Files (*.*)\0*.*\0\0"s);
}

TEST(AboutTextTest, ThePassesFollowTheClientsRightEdgeAndThePicturesHeight) {
    struct Case {
        int right, top, height;
        TextPass black, white;
    };
    const Case cases[] = {
        {332, 0, 263, {324, 133, 0x000000}, {322, 131, 0xFFFFFF}}, // the picture's own size
        {500, 0, 263, {492, 133, 0x000000}, {490, 131, 0xFFFFFF}}, // a wider client
        {332, 4, 100, {324, 56, 0x000000}, {322, 54, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        const auto passes = VersionTextPasses(c.right, c.top, c.height);
        EXPECT_EQ(passes[0].right, c.black.right);
        EXPECT_EQ(passes[0].top, c.black.top);
        EXPECT_EQ(passes[0].colour, c.black.colour);
        EXPECT_EQ(passes[1].right, c.white.right);
        EXPECT_EQ(passes[1].top, c.white.top);
        EXPECT_EQ(passes[1].colour, c.white.colour);
    }
}

TEST(MinimisedIconTest, CentredWithOffsetsTruncatedTowardZero) {
    EXPECT_EQ(IconOrigin(36, 36, 32, 32), (IconPoint{2, 2}));
    EXPECT_EQ(IconOrigin(37, 37, 32, 32), (IconPoint{3, 3}));
    EXPECT_EQ(IconOrigin(0, 0, 32, 32), (IconPoint{-15, -15}));
    EXPECT_EQ(IconOrigin(160, 28, 32, 32), (IconPoint{64, -1}));
}

TEST(SystemMenuTest, Ids16To31AreTheAboutItem) {
    for (unsigned id : {0x10u, 0x1Fu, 0x7FFF0010u}) EXPECT_TRUE(IsAboutCommand(id)) << id;
    for (unsigned id : {0x0Fu, 0x20u, 0xF060u /* SC_CLOSE */}) EXPECT_FALSE(IsAboutCommand(id)) << id;
}

} // namespace
} // namespace lintara
