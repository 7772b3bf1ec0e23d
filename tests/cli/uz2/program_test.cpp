// lintara-uz2 as its users run it: files compressed and turned back byte for byte, outputs that
// exist left alone or replaced only when forced, and every refusal and failure one line, exit
// status 2 and nothing left behind.
#include "cli/uz2/uz2_options.h"
#include "cli/uz2/uz2_run.h"

#include "analysis/package_file.h"
#include "analysis/uz2_block.h"
#include "platform/new_file.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/output_folder_cases.h"
#include "tests/support/package_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_support.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/uz2_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lintara::uz2test {
namespace {

namespace fs = std::filesystem;
using fixtures::TempTree;
using fixtures::TreeSnapshot;

using fixtures::RunResult;

RunResult Uz2(const std::vector<std::string>& arguments) { return fixtures::RunInProcess(cli::RunUz2, arguments); }

std::string PackageBytes(std::size_t size) {
    std::string bytes = fixtures::PackageImporting({"Engine", "Core", "XGame"});
    std::mt19937 random(7);
    while (bytes.size() < size) bytes += "Texture" + std::to_string(random() % 1000) + std::string(random() % 40, 'a');
    bytes.resize(size);
    return bytes;
}

class Uz2ProgramTest : public ::testing::Test {
protected:
    void TearDown() override { NewFile::FailAt(std::nullopt); }
    std::string Path(std::string_view relative) const { return (tree / relative).string(); }

    TempTree tree;
};

// Every package of the corpus into .uz2 files in one folder, and back into another, in two runs:
// byte for byte what it was, and each .uz2 reads as the package it holds.
TEST_F(Uz2ProgramTest, CorpusPackagesRoundTrip) {
    const fs::path& corpus = fixtures::Corpus();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::string> plain;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "README.md" || name == "MANIFEST.tsv") continue;
        // Names repeat among the corpus's folders: each gets a number of its own.
        const std::string bytes = fixtures::ReadFile(entry.path()).value();
        plain.push_back(tree.AddFile("plain/" + std::to_string(plain.size()) + "-" + name, bytes).string());
    }
    tree.AddFolder("packed");
    tree.AddFolder("unpacked");
    std::vector<std::string> arguments = {"--to", Path("packed")};
    arguments.insert(arguments.end(), plain.begin(), plain.end());
    RunResult ran = Uz2(arguments);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");

    arguments = {"-d", "--to", Path("unpacked")};
    for (const std::string& file : plain)
        arguments.push_back(Path("packed/" + fs::path(file).filename().string() + ".uz2"));
    ran = Uz2(arguments);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    for (const std::string& file : plain) {
        const std::string name = fs::path(file).filename().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(fixtures::ReadFile(tree / ("unpacked/" + name)), fixtures::ReadFile(file).value());
        DependencySet fromPlain, fromPacked{"left from before"};
        EXPECT_EQ(ReadDependencies(Path("packed/" + name + ".uz2"), fromPacked).kind,
                  ReadDependencies(file, fromPlain).kind);
        EXPECT_EQ(fromPacked, fromPlain);
    }
    EXPECT_EQ(TreeSnapshot(tree / "packed").Size(), plain.size());
    EXPECT_EQ(TreeSnapshot(tree / "unpacked").Size(), plain.size());
}

// Beside the input by default; an empty file gives an empty .uz2 and back; one block and a byte
// gives two blocks. The input is kept, read-only or not.
TEST_F(Uz2ProgramTest, FilesOfAnySizeGoBesideTheirInputAndBack) {
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t blocks;
    };
    for (const Case& c : {Case{"Empty.u", 0, 0}, Case{"Block.u", 32768, 1}, Case{"More.u", 32769, 2}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = PackageBytes(c.size);
        const std::string input = tree.AddFile(c.name, bytes).string();
        fixtures::SetReadOnly(input, true);
        RunResult ran = Uz2({input});
        EXPECT_EQ(ran.status, 0) << ran.err;
        fixtures::SetReadOnly(input, false);
        const std::optional<std::string> written = fixtures::ReadFile(input + ".uz2");
        ASSERT_TRUE(written.has_value()) << "no " << input << ".uz2";
        const std::string& packed = *written;
        std::size_t blocks = 0;
        for (std::size_t at = 0; at + 8 <= packed.size(); ++blocks)
            at += 8 + uz2::DecodeBlockHeader(reinterpret_cast<const std::uint8_t*>(packed.data() + at)).compressed;
        EXPECT_EQ(blocks, c.blocks);

        fs::rename(input, input + ".kept");
        ran = Uz2({"-d", input + ".uz2"});
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(fixtures::ReadFile(input), bytes);
        EXPECT_EQ(fixtures::ReadFile(input + ".kept"), bytes);
        EXPECT_TRUE(fs::exists(input + ".uz2")); // the input of -d is kept too
    }
}

// An output that exists is left as it is: said so when it holds what would be written (which
// counts as done), refused when it differs, unless forced; a read-only one is never replaced. The
// other files of the run are still written.
TEST_F(Uz2ProgramTest, AnExistingOutputIsReplacedOnlyWhenForcedAndDifferent) {
    for (const bool decompress : {false, true}) {
        SCOPED_TRACE(decompress ? "decompressing" : "compressing");
        const TempTree files;
        const auto in = [&](const std::string& name, std::size_t size) {
            const std::string bytes = PackageBytes(size);
            return decompress ? files.AddFile(name + ".uz2", fixtures::Compressed(bytes)).string()
                              : files.AddFile(name, bytes).string();
        };
        const auto out = [&](const std::string& name) {
            return (files / (decompress ? name : name + ".uz2")).string();
        };
        const auto run = [&](std::vector<std::string> arguments) {
            if (decompress) arguments.insert(arguments.begin(), "-d");
            return Uz2(arguments);
        };
        const std::string same = in("Same.u", 5000), other = in("Other.u", 6000), fresh = in("New.u", 7000),
                          locked = in("Locked.u", 8000);
        ASSERT_EQ(run({same}).status, 0);
        const std::optional<std::string> sameBytes = fixtures::ReadFile(out("Same.u"));
        ASSERT_TRUE(sameBytes.has_value()) << "no " << out("Same.u");
        fixtures::WriteFile(out("Other.u"), "something else");
        fixtures::WriteFile(out("Locked.u"), "locked");
        fixtures::SetReadOnly(out("Locked.u"), true);
        const std::set<std::string> freshNames = {"New.u", "New.u.uz2"};
        const TreeSnapshot before(files.Root(), freshNames);

        const std::string notReplaced = " gives: not replaced (--force replaces it)\n";
        RunResult ran = run({same, other, fresh, locked});
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, "lintara-uz2: " + out("Same.u") + " already holds what " + same + " gives: left as it is\n" +
                               "lintara-uz2: " + out("Other.u") + " exists and differs from what " + other +
                               notReplaced + "lintara-uz2: " + out("Locked.u") + " exists and differs from what " +
                               locked + notReplaced);
        EXPECT_EQ(TreeSnapshot(files.Root(), freshNames).FileChanges(before), "");
        EXPECT_TRUE(fs::exists(out("New.u")));

        ran = run({"--force", same, other, locked});
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, "lintara-uz2: " + out("Same.u") + " already holds what " + same + " gives: left as it is\n" +
                               "lintara-uz2: " + out("Locked.u") + " is read-only: not replaced\n");
        EXPECT_EQ(fixtures::ReadFile(out("Same.u")), sameBytes);
        EXPECT_EQ(fixtures::ReadFile(out("Locked.u")), "locked");
        fixtures::SetReadOnly(out("Locked.u"), false);
        // Replaced by what a fresh run writes.
        files.AddFolder("fresh");
        ASSERT_EQ(run({"--to", (files / "fresh").string(), other}).status, 0);
        const std::optional<std::string> freshOther =
            fixtures::ReadFile(files / "fresh" / fs::path(out("Other.u")).filename());
        ASSERT_TRUE(freshOther.has_value()) << "no fresh output";
        EXPECT_EQ(fixtures::ReadFile(out("Other.u")), freshOther);
    }
}

// Files are done in the order given, each as though the ones before it were whole: of two inputs
// with one output, the second finds the first's output there.
TEST_F(Uz2ProgramTest, TwoInputsOfOneOutputAreDoneInTurn) {
    const std::string bytes = PackageBytes(40000);
    const std::string first = tree.AddFile("a/Map.ut2.uz2", fixtures::Compressed(bytes)).string();
    const std::string same = tree.AddFile("b/Map.ut2.uz2", fixtures::Compressed(bytes, 1000)).string();
    const std::string other = tree.AddFile("c/MAP.UT2.uz2", fixtures::Compressed(PackageBytes(30000))).string();
    tree.AddFolder("out");
    std::vector<std::string> arguments = {"-d", "--to", Path("out"), first, same, other};
    for (int i = 0; i < 10; ++i) arguments.push_back(tree.AddFile("many/" + std::to_string(i) + ".u.uz2", "").string());
    const RunResult ran = Uz2(arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err, "lintara-uz2: " + Path("out/Map.ut2") + " already holds what " + same + " gives: left as it is\n" +
                           "lintara-uz2: " + Path("out/MAP.UT2") +
                           ": not written, as the folder holds Map.ut2, the same name in other letter case (the same "
                           "file on Windows)\n");
    EXPECT_EQ(fixtures::ReadFile(tree / "out/Map.ut2"), bytes);
    EXPECT_EQ(TreeSnapshot(tree / "out").Size(), 11u);
}

// Nothing is written through a link: not into a folder that is one, nor under a name that is
// one, even forced; what the link points to stays as it was.
TEST_F(Uz2ProgramTest, NothingIsWrittenThroughALink) {
    const std::string input = tree.AddFile("Map.ut2", PackageBytes(3000)).string();
    tree.AddFolder("real");
    tree.AddFile("elsewhere/secret.uz2", "secret");
    if (!fixtures::MakeSymlink(tree / "linked", tree / "real")) GTEST_SKIP() << "no symbolic links here";
    tree.AddFolder("out");
    ASSERT_TRUE(fixtures::MakeSymlink(tree / "out/Map.ut2.uz2", tree / "elsewhere/secret.uz2"));
    ASSERT_TRUE(fixtures::MakeSymlink(tree / "dangling/Map.ut2.uz2", tree / "elsewhere/absent.uz2"));
    const TreeSnapshot before(tree.Root(), {"dangling"}); // a snapshot cannot follow a link to nothing
    struct Case {
        std::string folder;
        std::string error;
    };
    const Case cases[] = {
        {Path("linked"), Path("linked") + ": cannot write there: is a symbolic link"},
        {Path("out"), Path("out/Map.ut2.uz2") + " is a symbolic link: nothing is written through one"},
        {Path("dangling"), Path("dangling/Map.ut2.uz2") + " is a symbolic link: nothing is written through one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const RunResult ran = Uz2({"--force", "--to", c.folder, input});
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, "lintara-uz2: " + c.error + "\n");
    }
    EXPECT_EQ(TreeSnapshot(tree.Root(), {"dangling"}).FileChanges(before), "");
    EXPECT_FALSE(fs::exists(tree / "elsewhere/absent.uz2"));
    EXPECT_TRUE(fs::is_symlink(tree / "dangling/Map.ut2.uz2"));
    EXPECT_EQ(std::distance(fs::directory_iterator(tree / "dangling"), fs::directory_iterator()), 1);
}

// A name that the folder holds in other letter case is the same file on Windows: refused on
// both systems, even forced.
TEST_F(Uz2ProgramTest, ANameInOtherLetterCaseIsRefused) {
    const std::string input = tree.AddFile("Map.ut2", PackageBytes(3000)).string();
    tree.AddFile("out/MAP.UT2.UZ2", "the redirect's");
    const TreeSnapshot before(tree.Root());
    const RunResult ran = Uz2({"--force", "--to", Path("out"), input});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err,
              "lintara-uz2: " + Path("out/Map.ut2.uz2") +
                  ": not written, as the folder holds MAP.UT2.UZ2, the same name in other letter case (the same "
                  "file on Windows)\n");
    EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");
}

// Output names that are no plain file names write nothing, in the folder or outside it.
TEST_F(Uz2ProgramTest, NamesThatAreNoPlainFileNamesWriteNothing) {
    struct Case {
        std::string input; // decompressed, its name less ".uz2" is the output's
        std::string shown; // the output's name as the line shows it
        std::string why;
    };
    std::vector<Case> cases = {
        {".uz2", "", "it is empty"},
        {"..uz2", ".", "it names a folder, not a file"},
        {"...uz2", "..", "it names a folder, not a file"},
        {"Map .uz2", "Map ", "it ends in a dot or a space, which Windows drops"},
    };
#ifndef _WIN32
    // Names that a POSIX folder holds: on Windows a path, a device, or a name it would change.
    cases.push_back({"sub\\..\\..\\Map.ut2.uz2", "sub\\\\..\\\\..\\\\Map.ut2", "it holds a separator"});
    cases.push_back({"CON.uz2", "CON", "it is the name of a device on Windows"});
    cases.push_back({"nul.txt.uz2", "nul.txt", "it is the name of a device on Windows"});
    cases.push_back({"C:Map.uz2", "C:Map", "it holds a colon, which names a drive or a stream on Windows"});
    cases.push_back({"Tab\t.u.uz2", "Tab\\t.u", "it holds a control character"});
#endif
    for (const Case& c : cases) tree.AddFile("in/" + c.input, fixtures::Compressed("bytes"));
    tree.AddFolder("out");
    const TreeSnapshot before(tree.Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult ran = Uz2({"-d", "--to", Path("out"), Path("in/" + c.input)});
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err,
                  "lintara-uz2: " + Path("out/") + c.shown + ": not written, as its name is no plain file name: " + c.why +
                      "\n");
    }
    EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");
}

// A .uz2 that is not sound is named with what is wrong with it, and nothing is written.
TEST_F(Uz2ProgramTest, ABrokenUz2WritesNothing) {
    const std::string package = PackageBytes(5000);
    const std::string good = fixtures::Compressed(package);
    const std::string data = good.substr(8);
    const auto size = [](const std::string& s) { return static_cast<std::uint32_t>(s.size()); };
    // Sizes that claim more than 2 GiB in all, each block's few bytes there.
    std::string huge;
    for (int i = 0; i < 65537; ++i) huge += fixtures::Uz2Block(8, 32768, "12345678");
    struct Case {
        const char* what;
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"cut off", good + good.substr(0, 20), "block 2 is cut off"},
        {"cut off in its sizes", good + "\x01\x02", "block 2 is cut off in its sizes"},
        {"over the limits", good + fixtures::Uz2Block(40000, 100, std::string(40000, 'x')),
         "block 2 is over the size limits: 40000 bytes compressed, 100 uncompressed (at most 33096 and 32768)"},
        {"bad zlib data", good + fixtures::Uz2Block(10, 100, "0123456789"),
         "block 2 does not inflate: its zlib data is corrupt or cut off"},
        {"inflating to more", good + fixtures::Uz2Block(size(data), 100, data),
         "block 2 does not inflate: it inflates to more than its size"},
        {"inflating to less", good + fixtures::Uz2Block(size(data), 6000, data),
         "block 2 inflates to 5000 bytes, not the 6000 its sizes give"},
        {"holding more than 2 GiB", huge, "it holds more than 2 GiB"},
    };
    tree.AddFolder("out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = tree.AddFile("Broken.u.uz2", c.file).string();
        const TreeSnapshot before(tree.Root());
        for (const std::string& folder : {Path("out"), Path("")}) {
            const RunResult ran = Uz2({"-d", "--to", folder, input});
            EXPECT_EQ(ran.status, 2);
            EXPECT_EQ(ran.err, "lintara-uz2: " + input + ": " + c.error + "\n");
        }
        EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");
    }
}

// A write that fails at any step, compressing or decompressing, leaves neither the output nor its
// temporary file, and says what failed. Only a .uz2 is flushed to the disk before its rename: a
// failing flush does not touch decompressing, which writes its file out as ever.
TEST_F(Uz2ProgramTest, AWriteThatFailsAtAnyStepLeavesNothing) {
    const std::string plain = tree.AddFile("in/Map.ut2", PackageBytes(100000)).string();
    const std::string inflated = PackageBytes(70000);
    const std::string packed = tree.AddFile("in/Tex.utx.uz2", fixtures::Compressed(inflated)).string();
    tree.AddFolder("out");
    const TreeSnapshot before(tree.Root());
    struct Case {
        NewFile::Step step;
        const char* says;
        bool decompressing = true; // a step that inflating takes too, so that it fails there as well
    };
    for (const Case& c :
         {Case{NewFile::Step::Create, "cannot create a temporary file: "}, Case{NewFile::Step::Write, "cannot write: "},
          Case{NewFile::Step::Sync, "cannot write it to the disk: ", false},
          Case{NewFile::Step::Rename, "cannot rename it into place: "}}) {
        SCOPED_TRACE(c.says);
        NewFile::FailAt(c.step);
        for (const bool decompress : {false, true}) {
            const RunResult ran =
                decompress ? Uz2({"-d", "--to", Path("out"), packed}) : Uz2({"--to", Path("out"), plain});
            const std::string output = Path(decompress ? "out/Tex.utx" : "out/Map.ut2.uz2");
            if (decompress && !c.decompressing) {
                EXPECT_EQ(ran.status, 0) << ran.err;
                EXPECT_EQ(ran.err, "");
                EXPECT_EQ(fixtures::ReadFile(output), inflated);
                fs::remove(output); // so that the tree is again as it was
                continue;
            }
            EXPECT_EQ(ran.status, 2);
            EXPECT_TRUE(ran.err.starts_with("lintara-uz2: " + output + ": " + c.says)) << ran.err;
            EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1);
        }
        NewFile::FailAt(std::nullopt);
        EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");
    }
}

TEST_F(Uz2ProgramTest, WrongUsageIsOneLineAndAPointerToHelp) {
    const std::string input = tree.AddFile("Map.ut2", "x").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{}, "no file given"},
        {{"-d"}, "no file given"},
        {{"--bogus", input}, "unknown option '--bogus'"},
        {{"-x", input}, "unknown option '-x'"},
        {{input, "--to"}, "option '--to' needs a value"},
        {{"--to=", input}, "option '--to' needs a folder"},
        {{"--force=yes", input}, "option '--force' takes no value"},
    };
    const TreeSnapshot before(tree.Root());
    for (const Case& c : cases) {
        const RunResult ran = Uz2(c.arguments);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "lintara-uz2: " + c.error + "\nTry 'lintara-uz2 --help' for more information.\n");
    }
    EXPECT_EQ(TreeSnapshot(tree.Root()).FileChanges(before), "");

    RunResult ran = Uz2({"--bogus", "--help"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_TRUE(ran.out.starts_with("Usage: lintara-uz2 [OPTION]... FILE...\n"));
    EXPECT_EQ(ran.out, cli::Uz2HelpText());
    ran = Uz2({"--version"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, std::string("lintara-uz2 ") + LINTARA_PROJECT_VERSION + "\n");
    // "--" ends the options: a file may begin with "-". A name without a folder is in the current
    // one, and so is its output.
    tree.AddFile("-odd.u", "odd");
    {
        const fixtures::ScopedCurrentDirectory inTree(tree.Root());
        ran = Uz2({"--", "-odd.u"});
    }
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(fs::exists(tree / "-odd.u.uz2"));
}

// Names the program refuses to work on, and inputs it cannot open, each one line; the other
// files are still done.
TEST_F(Uz2ProgramTest, EachFileThatCannotBeDoneIsOneLine) {
    const std::string good = tree.AddFile("Good.u", PackageBytes(1000)).string();
    const std::string packed = tree.AddFile("Packed.u.uz2", fixtures::Compressed("x")).string();
    tree.AddFolder("Folder.u");
    const RunResult ran =
        Uz2({Path("Absent.u"), Path("Absent.u.uz2"), Path("No*Match.u"), packed, Path("Folder.u"), good});
    EXPECT_EQ(ran.status, 2);
#ifdef _WIN32
    const std::string noMatch = Path("No*Match.u") + ": no file matches";
#else // a pattern that the shell left as it was
    const std::string noMatch = Path("No*Match.u") + ": cannot open: " + fixtures::NoSuchFileText();
#endif
    EXPECT_EQ(ran.err, "lintara-uz2: " + Path("Absent.u") + ": cannot open: " + fixtures::NoSuchFileText() + "\n" +
                           "lintara-uz2: " + Path("Absent.u.uz2") + ": cannot open: " + fixtures::NoSuchFileText() +
                           "\n" + "lintara-uz2: " + noMatch + "\n" +
                           "lintara-uz2: " + packed + ": its name ends in .uz2 already: not compressed\n" +
                           "lintara-uz2: " + Path("Folder.u") + ": cannot open: " + fixtures::IsAFolderText() + "\n");
    EXPECT_TRUE(fs::exists(good + ".uz2"));
    const std::string deeper = (tree / "absent" / "deeper").string();
    const RunResult back = Uz2({"-d", good, "--to", deeper, packed});
    EXPECT_EQ(back.status, 2);
    EXPECT_EQ(back.err, "lintara-uz2: " + good + ": its name does not end in .uz2: not decompressed\n" +
                            "lintara-uz2: " + deeper + ": cannot write there: it does not exist, nor does " +
                            Path("absent") + ": only the last folder of a path is made\n");
}

// --to DIR makes DIR when only it is missing, never through a link; otherwise one line says why,
// and nothing is made. Without --to the input's own folder is written, which is there.
TEST_F(Uz2ProgramTest, ToMakesItsFolderWhenOnlyThatIsMissing) {
    const std::string input = tree.AddFile("in/Map.ut2", PackageBytes(5000)).string();
    int i = 0;
    for (const fixtures::OutputFolderCase& c : fixtures::OutputFolderCases()) {
        SCOPED_TRACE(c.name);
        const fs::path base = tree.AddFolder("to/" + std::to_string(i++));
        const std::string dir = c.setUp(base);
        if (dir.empty()) continue;
        const std::vector<std::string> before = fixtures::PathsBelow(base);
        RunResult ran = Uz2({"--to", dir, input});
        if (!c.madeAt.empty()) {
            EXPECT_EQ(ran.status, 0) << ran.err;
            EXPECT_EQ(ran.err, "");
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(base / c.madeAt)));
            EXPECT_EQ(fixtures::PathsBelow(base / c.madeAt), std::vector<std::string>{"Map.ut2.uz2"});
            // And back, into a folder that is made too.
            ran = Uz2({"-d", "--to", (base / c.madeAt / "back").string(), (base / c.madeAt / "Map.ut2.uz2").string()});
            EXPECT_EQ(ran.status, 0) << ran.err;
            EXPECT_EQ(fixtures::ReadFile(base / c.madeAt / "back/Map.ut2"), fixtures::ReadFile(input));
        } else {
            EXPECT_EQ(ran.status, 2);
            EXPECT_EQ(ran.err, "lintara-uz2: " + dir + ": cannot write there: " + c.why(base) + "\n");
            EXPECT_EQ(fixtures::PathsBelow(base), before);
        }
    }
}

#ifdef _WIN32
// The command prompt leaves wildcards to the program: each file they match is done.
TEST_F(Uz2ProgramTest, AWildcardNamesEachFileItMatches) {
    tree.AddFile("maps/DM-A.ut2", "a");
    tree.AddFile("maps/DM-B.ut2", "b");
    tree.AddFile("maps/readme.txt", "r");
    const RunResult ran = Uz2({Path("maps") + "\\*.ut2", Path("maps") + "\\*.none"});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err, "lintara-uz2: " + Path("maps") + "\\*.none: no file matches\n");
    EXPECT_TRUE(fs::exists(tree / "maps/DM-A.ut2.uz2"));
    EXPECT_TRUE(fs::exists(tree / "maps/DM-B.ut2.uz2"));
    EXPECT_FALSE(fs::exists(tree / "maps/readme.txt.uz2"));
}
#endif

} // namespace
} // namespace lintara::uz2test
