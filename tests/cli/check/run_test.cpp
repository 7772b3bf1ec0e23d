// The whole checker run in this process: arguments in, report, messages and exit status out.
#include "cli/common/display_text.h"
#include "cli/check/check_run.h"
#include "cli/common/json_output.h"

#include "tests/support/package_writer.h"
#include "tests/cli/check/cli_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/json.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lintara::clitest {
namespace {

using namespace fixtures;

// Every usage error ends with this second line on standard error.
constexpr const char* kTryHelp = "Try 'lintara-check --help' for more information.\n";

// The install has Core in System and Rocks in Textures. full imports only those two, so nothing is
// missing for it, while map has one missing import and one import repeated in another case.
class RunTest : public ::testing::Test {
protected:
    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
    const std::string core = AddPackage(tree, "ut/System/Core.u", {});
    const std::string rocks = AddPackage(tree, "ut/Textures/Rocks.utx", {"Core"});
    // Imports core, engine (which the install lacks) and rocks, in another order and case: each is
    // shown as its first import spells it.
    const std::string map = AddPackage(tree, "maps/Map.ut2", {"Rocks", "Core", "ENGINE", "core"});
    const std::string full = AddPackage(tree, "maps/Full.ut2", {"Core", "Rocks"});
};

TEST_F(RunTest, TextTable) {
    // Three rows, not four: core repeats Core, and the rows sort without regard to case, so ENGINE
    // falls between Core and Rocks.
    const RunResult r = RunInProcess({"--ut-dir", ut, map});
    EXPECT_EQ(r.out,
              "FileName  Status\n"
              "Core      System\n"
              "ENGINE    Missing\n"
              "Rocks     Textures\n");
    EXPECT_EQ(r.err, "");
    // The missing ENGINE alone makes the exit status 1.
    EXPECT_EQ(r.status, 1);
}

TEST_F(RunTest, TsvLines) {
    const RunResult r = RunInProcess({"--format", "tsv", "--ut-dir", ut, map});
    // Each TSV line is path, name and status, with no header and no fourth field outside a
    // recursive run.
    EXPECT_EQ(r.out, map + "\tCore\tSystem\n" + map + "\tENGINE\tMissing\n" + map + "\tRocks\tTextures\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

TEST_F(RunTest, JsonArray) {
    const RunResult r = RunInProcess({"--format=json", "--ut-dir=" + ut, map});
    // The package path is compared as JsonText gives it. stock is set per dependency apart from
    // the status: ENGINE is Missing yet marked stock, and Rocks, found in Textures, is not.
    const fixtures::JsonValue expected = fixtures::JsonValue::array(
        {{{"package", cli::JsonText(map)},
          {"dependencies",
           {{{"name", "Core"}, {"status", "System"}, {"stock", true}},
            {{"name", "ENGINE"}, {"status", "Missing"}, {"stock", true}},
            {{"name", "Rocks"}, {"status", "Textures"}, {"stock", false}}}},
          {"error", nullptr},
          {"warning", nullptr}}});
    EXPECT_EQ(fixtures::ParseJson(r.out), expected) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

TEST_F(RunTest, NothingMissingExitsZero) {
    const std::string noImports = AddPackage(tree, "maps/Empty.ut2", {}); // counts of 0: no error
    // Neither an import-free package nor one whose imports are all found gives an error or a
    // missing row, in any format.
    for (const char* format : {"text", "tsv", "json"}) {
        const RunResult r = RunInProcess({"--format", format, "--ut-dir", ut, full, noImports});
        SCOPED_TRACE(format);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    // A package without imports still prints the headings.
    EXPECT_EQ(RunInProcess({"--ut-dir", ut, noImports}).out, "FileName  Status\n");
}

TEST_F(RunTest, MissingOnlyFiltersRowsButNotTheExitStatus) {
    RunResult r = RunInProcess({"--missing-only", "--ut-dir", ut, map});
    // Only the Missing row is shown, and the status is still 1.
    EXPECT_EQ(r.out, "FileName  Status\nENGINE    Missing\n");
    EXPECT_EQ(r.status, 1);

    r = RunInProcess({"--missing-only", "--format", "tsv", "--ut-dir", ut, map, full});
    // full has no missing row, so it adds no TSV lines, and map's missing ENGINE keeps the status
    // at 1.
    EXPECT_EQ(r.out, map + "\tENGINE\tMissing\n");
    EXPECT_EQ(r.status, 1);

    r = RunInProcess({"--missing-only", "--ut-dir", ut, full});
    // With nothing missing, the table is empty and the exit status is 0.
    EXPECT_EQ(r.out, "FileName  Status\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(RunTest, SeveralPackagesInTheOrderGiven) {
    // Reports follow the order of the arguments, not of the names, with a path heading per table
    // and a blank line between tables.
    RunResult r = RunInProcess({"--ut-dir", ut, full, map});
    EXPECT_EQ(r.out, full + ":\n"
                            "FileName  Status\n"
                            "Core      System\n"
                            "Rocks     Textures\n"
                            "\n" +
                         map + ":\n"
                               "FileName  Status\n"
                               "Core      System\n"
                               "ENGINE    Missing\n"
                               "Rocks     Textures\n");
    EXPECT_EQ(r.status, 1);

    r = RunInProcess({"--format", "tsv", "--ut-dir", ut, full, map});
    EXPECT_EQ(r.out, full + "\tCore\tSystem\n" + full + "\tRocks\tTextures\n" + map + "\tCore\tSystem\n" + map +
                         "\tENGINE\tMissing\n" + map + "\tRocks\tTextures\n");

    // The same package given twice is checked and reported twice.
    r = RunInProcess({"--format", "json", "--ut-dir", ut, full, map, full});
    const auto value = fixtures::ParseJson(r.out);
    ASSERT_TRUE(value.has_value()) << r.out;
    ASSERT_EQ(value->size(), 3u);
    EXPECT_EQ(value->at(0).at("package").get<std::string>(), full);
    EXPECT_EQ(value->at(1).at("package").get<std::string>(), map);
    EXPECT_EQ(value->at(2).at("package").get<std::string>(), full);
    EXPECT_EQ(value->at(1).at("dependencies").size(), 3u);
}

// On a terminal, a run of several packages counts them on one line of standard error, which it
// blanks before anything else is written and at the end; the report is the same as without it.
TEST_F(RunTest, ProgressOnATerminalCountsThePackagesAndLeavesTheReportAsItIs) {
    const std::vector<std::string> arguments = {"--format", "tsv", "--ut-dir", ut, full, (tree / "absent.u").string(), map};
    std::ostringstream out, err;
    // The last argument says standard error is a terminal; the absent file makes the status 2.
    EXPECT_EQ(cli::Run(arguments, out, err, true), 2);
    EXPECT_EQ(out.str(), RunInProcess(arguments).out);
    const std::string line = "lintara-check: 1 of 3 packages checked";
    // The blank is a carriage return, as many spaces as the count line has, and another carriage
    // return, which wipes the line and leaves the cursor at its start.
    const std::string blank = "\r" + std::string(line.size(), ' ') + "\r";
    // Traced: the count shows 0 of 3 before the first package, is blanked and shows 1 of 3, and is
    // blanked again before the error line so that line starts clean. It then shows 2 of 3 and is
    // blanked at the end; no 3 of 3 is written.
    EXPECT_EQ(err.str(), "\rlintara-check: 0 of 3 packages checked" + blank + "\r" + line + blank +
                             "lintara-check: " + (tree / "absent.u").string() + ": cannot open: " + NoSuchFileText() + "\n" +
                             "\rlintara-check: 2 of 3 packages checked" + blank);

    // One package, or no terminal: nothing but the messages.
    std::ostringstream quietOut, quietErr;
    // One package gets no count, even on a terminal.
    cli::Run({"--ut-dir", ut, map}, quietOut, quietErr, true);
    EXPECT_EQ(quietErr.str(), "");
}

TEST_F(RunTest, InputsThatCannotBeCheckedGoToStandardErrorAndTheOthersStillPrint) {
    const std::string absent = (tree / "maps/Absent.ut2").string();
    const std::string folder = tree.AddFolder("maps/Folder.ut2").string();
    // Four bytes, short of a full header.
    const std::string shortFile = tree.AddFile("maps/Short.ut2", "\xC1\x83\x2A\x9E").string();
    // Text long enough to be read as a header, but with the wrong tag.
    const std::string text = tree.AddFile("maps/Notes.txt", std::string(64, 'x')).string();
    fixtures::PackageWriter seekFails;
    seekFails.AddPackageImport("Core");
    // The name offset here is one that the seek refuses, as the expected message shows.
    seekFails.nameOffset = 0x80000000;
    const std::string seek = seekFails.WriteTo(tree / "maps/Seek.ut2").string();
    // map and full surround the failing inputs, so the test sees reports both before and after
    // them.
    const std::vector<std::string> inputs = {map, absent, folder, shortFile, text, seek, full};
    // The error lines follow the order of the inputs, and each names its path.
    const std::string expectedErr =
        "lintara-check: " + absent + ": cannot open: " + NoSuchFileText() + "\n"
        "lintara-check: " + folder + ": cannot open: " + IsAFolderText() + "\n"
        "lintara-check: " + shortFile + ": not a package: shorter than the 36-byte header\n"
        "lintara-check: " + text + ": not a package: wrong tag\n"
        "lintara-check: " + seek + ": seek failed: " + SeekRefusedText() + "\n";

    std::vector<std::string> arguments = {"--ut-dir", ut};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    RunResult r = RunInProcess(arguments);
    EXPECT_EQ(r.err, expectedErr);
    EXPECT_EQ(r.out, map + ":\n"
                           "FileName  Status\n"
                           "Core      System\n"
                           "ENGINE    Missing\n"
                           "Rocks     Textures\n"
                           "\n" +
                         full + ":\n"
                                "FileName  Status\n"
                                "Core      System\n"
                                "Rocks     Textures\n");
    EXPECT_EQ(r.status, 2); // wins over the missing engine

    // The same inputs in JSON: the messages still go to standard error, and each element also
    // carries its own error.
    arguments.insert(arguments.begin(), "--format=json");
    r = RunInProcess(arguments);
    EXPECT_EQ(r.err, expectedErr);
    EXPECT_EQ(r.status, 2);
    std::string error;
    const auto value = fixtures::ParseJson(r.out, &error);
    ASSERT_TRUE(value.has_value()) << error;
    ASSERT_EQ(value->size(), inputs.size());
    // Parallel to inputs: the error expected for each, or none for the two packages that read.
    const std::optional<std::string> errors[] = {std::nullopt,
                            "cannot open: " + NoSuchFileText(),
                            "cannot open: " + IsAFolderText(),
                            "not a package: shorter than the 36-byte header",
                            "not a package: wrong tag",
                            "seek failed: " + SeekRefusedText(),
                            std::nullopt};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const fixtures::JsonValue& element = value->at(i);
        EXPECT_EQ(element.at("package").get<std::string>(), inputs[i]);
        if (errors[i]) {
            EXPECT_EQ(element.at("error").get<std::string>(), *errors[i]);
            // An input that cannot be read has an empty dependency list.
            EXPECT_TRUE(element.at("dependencies").empty());
        } else {
            EXPECT_TRUE(element.at("error").is_null());
        }
    }

    // Without anything missing in the others, an unreadable input still gives 2.
    r = RunInProcess({"--format", "tsv", "--ut-dir", ut, full, absent});
    EXPECT_EQ(r.out, full + "\tCore\tSystem\n" + full + "\tRocks\tTextures\n");
    EXPECT_EQ(r.status, 2);
    // A single unreadable input on its own gives 2 as well.
    EXPECT_EQ(RunInProcess({"--ut-dir", ut, absent}).status, 2);
}

TEST_F(RunTest, RecursiveClosureInEachFormat) {
    // engine <-> xgame is a cycle; rocks needs core too, but engine needed it first.
    AddPackage(tree, "ut/System/Engine.u", {"Core", "XGame"});
    // Traced: Root's own imports Engine and Rocks come first, sorted. Engine is followed before
    // Rocks, so it claims Core and XGame. XGame then adds the missing UnrealGame, while its Engine
    // and Rocks are already listed, which ends the cycle. Rocks's Core is not listed again.
    AddPackage(tree, "ut/System/XGame.u", {"Engine", "UnrealGame", "Rocks"});
    const std::string root = AddPackage(tree, "maps/Root.ut2", {"Rocks", "Engine"});

    RunResult r = RunInProcess({"--recursive", "--ut-dir", ut, root});
    EXPECT_EQ(r.out,
              "FileName    Status    NeededBy\n"
              "Engine      System\n"
              "Rocks       Textures\n"
              "Core        System    Engine\n"
              "XGame       System    Engine\n"
              "UnrealGame  Missing   XGame\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);

    r = RunInProcess({"--recursive", "--format", "tsv", "--ut-dir", ut, root});
    EXPECT_EQ(WithoutPackageColumn(r.out, root),
              "Engine\tSystem\t\n"
              "Rocks\tTextures\t\n"
              "Core\tSystem\tEngine\n"
              "XGame\tSystem\tEngine\n"
              "UnrealGame\tMissing\tXGame\n");

    // Missing-only keeps only UnrealGame, with the package that needed it.
    r = RunInProcess({"--recursive", "--format", "json", "--missing-only", "--ut-dir", ut, root});
    const fixtures::JsonValue expected = fixtures::JsonValue::array(
        {{{"package", cli::JsonText(root)},
          {"dependencies", {{{"name", "UnrealGame"}, {"status", "Missing"}, {"needed_by", "XGame"}, {"stock", true}}}},
          {"error", nullptr},
          {"warning", nullptr}}});
    EXPECT_EQ(fixtures::ParseJson(r.out), expected) << r.out;
    EXPECT_EQ(r.status, 1);

    // Once the install has it, nothing is missing in the whole closure.
    AddPackage(tree, "ut/System/UnrealGame.u", {"Core"});
    EXPECT_EQ(RunInProcess({"--recursive", "--ut-dir", ut, root}).status, 0);
}

// Each output names a package as the package that imports it spells it; where importers spell it
// otherwise, as the first of them in the closure's order (the packages in the order given) does.
// Spell.ut2 imports GhostPkg (missing), Walls and Core; Walls imports ghostpkg, SHAREDPKG (missing)
// and CORE; Other.ut2 imports GHOSTPKG.
TEST_F(RunTest, EachOutputNamesAPackageAsItsFirstImporterSpellsIt) {
    // Walls is in the install, so its imports are followed in recursive runs; ghostpkg and CORE
    // differ only in case from names that Spell.ut2 spells first.
    AddPackage(tree, "ut/Textures/Walls.utx", {"ghostpkg", "SHAREDPKG", "CORE"});
    const std::string spell = AddPackage(tree, "maps/Spell.ut2", {"GhostPkg", "Walls", "Core"});
    const std::string other = AddPackage(tree, "maps/Other.ut2", {"GHOSTPKG"});
    struct Case {
        std::vector<std::string> options;
        bool otherFirst;                // Other.ut2 given before Spell.ut2; else Spell.ut2 alone
        std::vector<std::string> shown; // on standard output, or with --ship on standard error
        std::vector<std::string> never;
    };
    // No output may spell a name in these forms: none is the first importer's spelling, and CORE
    // loses to Spell.ut2's Core.
    const std::vector<std::string> lowerCased = {"ghostpkg", "walls", "sharedpkg", "CORE"};
    const Case cases[] = {
        {{}, false, {"Core      System\n", "GhostPkg  Missing\n", "Walls     Textures\n"}, lowerCased},
        {{"--format", "tsv"}, false, {"\tCore\tSystem\n", "\tGhostPkg\tMissing\n", "\tWalls\tTextures\n"}, lowerCased},
        {{"--format", "json"}, false, {"\"name\":\"GhostPkg\"", "\"name\":\"Walls\""}, lowerCased},
        {{"--format", "dot"}, false, {"label=\"GhostPkg\"", "label=\"Walls\"", "label=\"Core\""}, lowerCased},
        {{"--recursive"}, false, {"GhostPkg   Missing\n", "SHAREDPKG  Missing   Walls\n"}, lowerCased},
        {{"--recursive", "--format", "tsv"}, false, {"\tSHAREDPKG\tMissing\tWalls\n"}, lowerCased},
        {{"--recursive", "--format", "json"},
         false,
         {"\"name\":\"SHAREDPKG\",\"status\":\"Missing\",\"needed_by\":\"Walls\""},
         lowerCased},
        {{"--recursive", "--format", "dot"}, false, {"label=\"GhostPkg\"", "label=\"SHAREDPKG\""}, lowerCased},
        {{"--ship"}, false, {": GhostPkg is missing", ": SHAREDPKG is missing"}, lowerCased},
        {{"--as-game", "--recursive", "--format", "json"}, false, {"\"name\":\"GhostPkg\""}, lowerCased},
        // Each table names it as its own package does; the one graph as the first package given.
        {{}, true, {"GHOSTPKG  Missing\n", "GhostPkg  Missing\n"}, {"ghostpkg"}},
        {{"--format", "dot"}, true, {"label=\"GHOSTPKG\""}, {"label=\"GhostPkg\"", "ghostpkg"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--ut-dir", ut};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        if (c.otherFirst) arguments.push_back(other);
        arguments.push_back(spell);
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const RunResult r = RunInProcess(arguments);
        // Every case has GhostPkg missing, so the status is 1 throughout.
        EXPECT_EQ(r.status, 1) << r.err;
        // With --ship the missing packages are named on standard error, so that is where the
        // case's texts are looked for.
        const bool ship = !c.options.empty() && c.options.front() == "--ship";
        const std::string& shown = ship ? r.err : r.out;
        for (const std::string& text : c.shown) EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
        // The forbidden spellings are searched for in both streams.
        for (const std::string& text : c.never) EXPECT_EQ((r.out + r.err).find(text), std::string::npos) << text;
    }
}

TEST_F(RunTest, RecursiveDependencyThatCannotBeReadIsReportedAndGivesTwo) {
    // Engine is found in System under this name, but the file cannot be read as a package.
    tree.AddFile("ut/System/Engine.int", "[Public]\nObject=(Name=Engine.GameEngine,Class=Class)\n"); // the only engine.* file: no package
    const std::string root = AddPackage(tree, "maps/Root.ut2", {"Engine", "Rocks"});
    const RunResult r = RunInProcess({"--recursive", "--format", "tsv", "--ut-dir", ut, root});
    // Engine is still listed as found in System, but none of its imports can be followed, so Core
    // is reached through Rocks instead.
    EXPECT_EQ(WithoutPackageColumn(r.out, root), "Engine\tSystem\t\nRocks\tTextures\t\nCore\tSystem\tRocks\n");
    // The message is prefixed with the checked package's path and names the file that failed.
    EXPECT_EQ(r.err, "lintara-check: " + root + ": cannot follow Engine: " + Below(ut, "/System/Engine.int") +
                         ": not a package: wrong tag\n");
    // A dependency that cannot be followed gives 2, like an unreadable input.
    EXPECT_EQ(r.status, 2);
}

TEST_F(RunTest, NamesConvertedFromCodePage1252) {
    // 0xC4 is upper-case A with diaeresis, lower-cased to 0xE4; 0x81 is undefined in 1252.
    const std::string odd = AddPackage(tree, "maps/Odd.ut2", {"\xC4rgerlich", "X\x81Y", "Tab\tName"});
    // A name starting with a byte above 0x7F sorts after the ASCII ones; the tab and the undefined
    // byte show as escapes, and widths count the shown characters.
    RunResult r = RunInProcess({"--ut-dir", ut, odd});
    EXPECT_EQ(r.out,
              "FileName   Status\n"
              "Tab\\tName  Missing\n"
              "X\\x81Y     Missing\n"
              "\xC3\x84rgerlich  Missing\n");

    r = RunInProcess({"--format", "tsv", "--ut-dir", ut, odd});
    EXPECT_EQ(WithoutPackageColumn(r.out, odd), "Tab\\tName\tMissing\nX\\x81Y\tMissing\n\xC3\x84rgerlich\tMissing\n");

    r = RunInProcess({"--format", "json", "--ut-dir", ut, odd});
    const fixtures::JsonValue names = fixtures::ParseJson(r.out).value_or(fixtures::JsonValue()).at(0).at("dependencies");
    ASSERT_EQ(names.size(), 3u) << r.out;
    // In JSON the tab stays a tab inside the string value; only the table escapes it.
    EXPECT_EQ(names[0].at("name"), "Tab\tName");
    EXPECT_EQ(names[1].at("name"), "X\xC2\x81Y");
    EXPECT_EQ(names[2].at("name"), "\xC3\x84rgerlich");
    EXPECT_NE(r.out.find("X\\u0081Y"), std::string::npos) << r.out; // no control character raw
}

TEST_F(RunTest, FoundUnderTheName1252GivesOnDisk) {
    // The file name on disk is UTF-8; the package name is code page 1252.
    AddPackage(tree, "ut/Sounds/\xC3\x84rger.uax", {});
    const std::string needs = AddPackage(tree, "maps/Needs.ut2", {"\xC4rger"});
    // The name is found in Sounds: the lookup turns the code page 1252 name into UTF-8 to match
    // the file on disk.
    EXPECT_EQ(RunInProcess({"--format", "tsv", "--ut-dir", ut, needs}).out, needs + "\t\xC3\x84rger\tSounds\n");
}

TEST_F(RunTest, ReportThatCannotBeWrittenGivesTwo) {
    std::ostringstream err;
    std::ostream broken(nullptr); // every write fails
    // With a stream that has no buffer the report cannot be written, so Run prints one message and
    // returns 2.
    EXPECT_EQ(cli::Run({"--ut-dir", ut, full}, broken, err), 2);
    EXPECT_EQ(err.str(), "lintara-check: cannot write the report to standard output\n");
}

#ifdef _WIN32
// The command prompt leaves wildcards to the program, which checks every file they match, as
// Windows command-line tools do; a pattern that matches nothing cannot be checked.
TEST_F(RunTest, WildcardsNameEveryFileTheyMatch) {
    const std::string folder = (tree / "maps").string();
    tree.AddFolder("maps/Folder.ut2"); // a folder is no file
    // The pattern matches without regard to case, a folder whose name matches is passed over, and
    // here Full comes before Map.
    RunResult r = RunInProcess({"--format", "tsv", "--ut-dir", ut, folder + "\\*.UT2"});
    EXPECT_EQ(r.out, full + "\tCore\tSystem\n" + full + "\tRocks\tTextures\n" + map + "\tCore\tSystem\n" + map +
                         "\tENGINE\tMissing\n" + map + "\tRocks\tTextures\n");
    EXPECT_EQ(r.status, 1);

    // ? matches one character; a pattern that matches nothing is reported but does not stop the
    // other arguments.
    r = RunInProcess({"--format", "tsv", "--ut-dir", ut, folder + "\\M?p.ut2", folder + "\\*.uxx"});
    EXPECT_EQ(r.out, map + "\tCore\tSystem\n" + map + "\tENGINE\tMissing\n" + map + "\tRocks\tTextures\n");
    EXPECT_EQ(r.err, "lintara-check: " + folder + "\\*.uxx: no file matches\n");
    // The unmatched pattern makes the status 2.
    EXPECT_EQ(r.status, 2);
}
#endif

// An install directory that cannot be checked against is a usage error: one line that names it
// and where it came from, for a check and for --show-ut-dir alike. Nothing is checked.
TEST_F(RunTest, AnInstallDirectoryThatCannotBeUsedIsNamedOnOneLine) {
    struct Case {
        std::string dir;
        std::string line;
    };
    // Each case pairs a directory with the message expected for it, with the path shown as given.
    std::vector<Case> cases = {
        {"", "the install directory from --ut-dir is an empty path"},
        {(tree / "absent").string(), "the install directory " + (tree / "absent").string() + " from --ut-dir does not exist"},
        {map, "the install directory " + map + " from --ut-dir is not a folder"},
        {tree.AddFolder("empty").string(), "the install directory " + (tree / "empty").string() + " from --ut-dir is an empty folder"},
        // A folder with other things in it, but none of the game's.
        {tree.AddFolder("notgame/Documents").parent_path().string(),
         "the install directory " + (tree / "notgame").string() +
             " from --ut-dir holds none of System, Maps, Textures, Sounds, StaticMeshes, Animations, Music: "
             "is it the game's folder?"},
    };
#ifndef _WIN32
    // A folder that is there but cannot be looked at.
    tree.AddSymlink("loop", tree / "loop");
    // A symbolic link to itself exists but cannot be read, and the message carries the system's
    // text for that failure.
    cases.push_back({(tree / "loop").string(), "the install directory " + (tree / "loop").string() +
                                                   " from --ut-dir cannot be read: Too many levels of symbolic links"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // Each directory is tried both in a check and with --show-ut-dir, in both spellings of the
        // option.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--ut-dir", c.dir, map}, {"--ut-dir=" + c.dir, "--show-ut-dir"}}) {
            const RunResult r = RunInProcess(arguments);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            // These messages have no second line pointing to --help, unlike the parse errors
            // below.
            EXPECT_EQ(r.err, "lintara-check: " + c.line + "\n");
        }
    }
}

TEST(Run, UsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The message is the parser's own, after the program name; a newline inside an option is shown
    // as \n, so the message stays on one line.
    const Case cases[] = {
        {{}, "no package given"},
        {{"--ut-dir", "/ut"}, "no package given"},
        {{"--format", "xml", "--ut-dir", "/ut", "a.u"}, "unknown format 'xml' (use text, tsv, json or dot)"},
        {{"--nope", "a.u"}, "unknown option '--nope'"},
        {{"--info", "--format", "dot", "a.u"}, "--info and --format dot cannot go together"},
        {{"a.u", "--ut-dir"}, "option '--ut-dir' needs a value"},
        {{"--bad\nline", "a.u"}, "unknown option '--bad\\nline'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const RunResult r = RunInProcess(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Each usage error gives exit status 2, nothing on standard output and two lines on
        // standard error.
        EXPECT_EQ(r.err, "lintara-check: " + c.message + "\n" + kTryHelp);
    }
}

TEST(Run, HelpGoesToStandardOutput) {
    // Help is not an error: it goes to standard output with exit status 0.
    const RunResult r = RunInProcess({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: lintara-check", 0), 0u);
}

} // namespace
} // namespace lintara::clitest
