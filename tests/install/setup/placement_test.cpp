// Where each file of a download goes, by its path in the download alone: the game's folders at the
// top or under one wrapper, never twice over; packages where the game's Paths= look for them;
// localisation and the like in System; readmes in Help/<download>; a mod's folder whole; and what
// is never installed.
#include "install/setup/placement.h"

#include "platform/text.h"

#include <gtest/gtest.h>

namespace lintara {
namespace {

using Refusal = Placement::Refusal;

// Where each path of one download goes: its target, or "refused" with the refusal's number, or "open".
std::vector<std::string> Targets(const std::vector<std::string>& paths,
                                 const GameLayout& layout = GameLayout::Default(), const std::string& stem = "Pack") {
    std::vector<std::vector<std::string>> parts;
    for (const std::string& path : paths) {
        parts.emplace_back();
        for (std::string_view part : Split(path, "/")) parts.back().emplace_back(part);
    }
    std::vector<const std::vector<std::string>*> all;
    for (const auto& p : parts) all.push_back(&p);
    const SourceShape shape = ShapeOf(all, stem, layout);
    std::vector<std::string> targets;
    for (const auto& p : parts) {
        const Placement placement = PlaceFile(p, shape, layout);
        switch (placement.kind) {
        case Placement::Kind::Install:
            targets.push_back(placement.Target() + (placement.inflate ? " (inflated)" : ""));
            break;
        case Placement::Kind::Refuse:
            targets.push_back("refused " + std::to_string(static_cast<int>(placement.refusal)));
            break;
        case Placement::Kind::Open: targets.push_back("open"); break;
        case Placement::Kind::Skip: targets.push_back("skip"); break;
        }
    }
    return targets;
}

std::string Refused(Refusal refusal) { return "refused " + std::to_string(static_cast<int>(refusal)); }

TEST(PlacementTest, TheGamesFoldersAtTheTopOrUnderOneWrapperAreKept) {
    EXPECT_EQ(Targets({"Maps/DM-Foo.ut2", "Textures/Foo.utx", "System/Foo.u", "Help/Foo.txt", "Web/ServerAdmin/x.htm"}),
              (std::vector<std::string>{"Maps/DM-Foo.ut2", "Textures/Foo.utx", "System/Foo.u", "Help/Foo.txt",
                                        "Web/ServerAdmin/x.htm"}));
    // One wrapper folder (UT2004/, MyPack/) is dropped, whatever the letter case of the game's folders.
    EXPECT_EQ(Targets({"UT2004/maps/DM-Foo.ut2", "UT2004/help/Foo.txt", "UT2004/Readme.txt"}),
              (std::vector<std::string>{"Maps/DM-Foo.ut2", "Help/Foo.txt", "Help/Pack/Readme.txt"}));
    // Never a second level: Maps/Maps, Help/Help, UT2004/UT2004.
    EXPECT_EQ(Targets({"Maps/Maps/DM-Foo.ut2", "Help/Help/Foo.txt", "UT2004/UT2004/Maps/DM-Bar.ut2", "x.txt"}),
              (std::vector<std::string>{"Maps/DM-Foo.ut2", "Help/Foo.txt", "Maps/DM-Bar.ut2", "Help/Pack/x.txt"}));
}

TEST(PlacementTest, APackageGoesWhereTheGameLooksForItsExtension) {
    // A map in Textures, a misspelt Sound folder, a flat pack: each where Paths= looks.
    EXPECT_EQ(Targets({"Textures/DM-Foo.ut2", "Sound/Boom.uax", "Foo.usx", "deep/er/Foo.ukx", "Foo.umx", "Save.uvx"}),
              (std::vector<std::string>{"Maps/DM-Foo.ut2", "Sounds/Boom.uax", "StaticMeshes/Foo.usx",
                                        "Animations/Foo.ukx", "Music/Foo.umx", "Saves/Save.uvx"}));
    // A .uz2 is the package it holds.
    EXPECT_EQ(Targets({"DM-Foo.ut2.uz2", "Readme.txt.uz2"}),
              (std::vector<std::string>{"Maps/DM-Foo.ut2 (inflated)", Refused(Refusal::CannotPlace)}));

    // The ini's own Paths=: a second folder for textures is taken where the download has it, the
    // first otherwise; an extension it never looks for is refused.
    GameLayout layout;
    layout.packageFolders = {{"Textures", ".utx"}, {"Addons/Textures", ".utx"}, {"Maps", ".ut2"}, {"System", ".u"}};
    EXPECT_EQ(Targets({"Addons/Textures/A.utx", "B.utx", "Music/M.umx"}, layout),
              (std::vector<std::string>{"Addons/Textures/A.utx", "Textures/B.utx", Refused(Refusal::NoSearchPath)}));
}

TEST(PlacementTest, OtherFilesGoToTheGamesFoldersForTheirKind) {
    EXPECT_EQ(Targets({"Foo.int", "Foo.det", "maps/Foo.ucl", "xplayers.upl", "MutFoo.ini", "Theme.ogg", "Rag.ka",
                       "Match.demo4", "docs/img/Shot.png", "Maps/ReadMe.txt", "KarmaData/sub/x.dat"}),
              (std::vector<std::string>{"System/Foo.int", "System/Foo.det", "System/Foo.ucl", "System/xplayers.upl",
                                        "System/MutFoo.ini", "Music/Theme.ogg", "KarmaData/Rag.ka", "Demos/Match.demo4",
                                        "Help/Pack/docs/img/Shot.png", "Help/Pack/ReadMe.txt", "KarmaData/sub/x.dat"}));
}

TEST(PlacementTest, WhatIsNeverInstalledIsRefused) {
    EXPECT_EQ(Targets({"System/Manifest.ini", "System/Manifest.int", "System/UT2004.ini", "User.ini",
                       "System/Default.ini", "System/DefUser.ini", "setup.exe", "System/Core.dll", "install.bat",
                       "ucc-bin.so", "Cache/0123.uxx", "System/Packages.md5", "Inner.zip", "Mod.ut4mod", "Readme"}),
              (std::vector<std::string>{Refused(Refusal::InstallerFile), Refused(Refusal::InstallerFile),
                                        Refused(Refusal::GameIni), Refused(Refusal::GameIni), Refused(Refusal::GameIni),
                                        Refused(Refusal::GameIni), Refused(Refusal::Executable),
                                        Refused(Refusal::Executable), Refused(Refusal::Executable),
                                        Refused(Refusal::Executable), Refused(Refusal::CannotPlace),
                                        Refused(Refusal::CannotPlace), "open", "open", Refused(Refusal::CannotPlace)}));
}

TEST(PlacementTest, AModForModIsInstalledWholeAsItsOwnFolder) {
    EXPECT_EQ(Targets({"UT2004/MyMod/UT2k4Mod.ini", "UT2004/MyMod/System/MyMod.u", "UT2004/MyMod/System/Default.ini",
                       "UT2004/MyMod/System/setup.exe", "UT2004/Maps/DM-Foo.ut2"}),
              (std::vector<std::string>{"MyMod/UT2k4Mod.ini", "MyMod/System/MyMod.u", "MyMod/System/Default.ini",
                                        Refused(Refusal::Executable), "Maps/DM-Foo.ut2"}));
    // At the top of the download, the mod is named as the download.
    EXPECT_EQ(Targets({"UT2k4Mod.ini", "System/Mod.u"}, GameLayout::Default(), "CoolMod"),
              (std::vector<std::string>{"CoolMod/UT2k4Mod.ini", "CoolMod/System/Mod.u"}));
}

TEST(PlacementTest, AFileAloneIsPlacedByItsName) {
    const GameLayout layout = GameLayout::Default();
    EXPECT_EQ(PlaceByName("DM-Foo.ut2", layout).Target(), "Maps/DM-Foo.ut2");
    EXPECT_EQ(PlaceByName("Foo.int", layout).Target(), "System/Foo.int");
    EXPECT_EQ(PlaceByName("Readme.txt", layout).Target(), "Help/Readme.txt");
    EXPECT_EQ(PlaceByName("Foo.exe", layout).kind, Placement::Kind::Refuse);
}

} // namespace
} // namespace lintara
