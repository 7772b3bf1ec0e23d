// New files in a target folder: whole under their name or not there at all, never through a link,
// never outside the folder, never over a file that appeared meanwhile unless asked.
#include "platform/new_file.h"

#include "tests/support/files.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tree_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lintara {
namespace {

namespace fs = std::filesystem;
using fixtures::TempTree;
using fixtures::TreeSnapshot;

std::string ReadAll(ReadOnlyFile& file) {
    std::string bytes(file.Size(), '\0');
    bytes.resize(file.Read(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

class NewFileTest : public ::testing::Test {
protected:
    void TearDown() override { NewFile::FailAt(std::nullopt); }

    TargetFolder Folder(std::string_view relative = "out") const {
        std::string whyNot;
        std::optional<TargetFolder> folder = TargetFolder::Open((tree / relative).string(), &whyNot);
        if (!folder) throw std::runtime_error("cannot open the folder: " + whyNot);
        return std::move(*folder);
    }
    // Writes the bytes into a new file of the name, and finishes it.
    std::optional<NewFile> Written(const TargetFolder& folder, const std::string& name, std::string_view bytes) {
        std::string whyNot;
        std::optional<NewFile> file = folder.Create(name, &whyNot);
        EXPECT_TRUE(file) << whyNot;
        if (!file) return std::nullopt;
        EXPECT_TRUE(file->Write(bytes.data(), bytes.size(), &whyNot)) << whyNot;
        EXPECT_TRUE(file->Finish(NewFile::Flush::ToDisk, &whyNot)) << whyNot;
        return file;
    }

    TempTree tree;
    fs::path out = tree.AddFolder("out");
};

TEST_F(NewFileTest, TheFileHasItsNameOnlyOnceCommitted) {
    const TargetFolder folder = Folder();
    std::optional<NewFile> file = Written(folder, "Map.ut2.uz2", "whole");
    ASSERT_TRUE(file);
    // Until then it lies under a temporary name of its own, hidden, in the same folder.
    EXPECT_FALSE(fs::exists(out / "Map.ut2.uz2"));
    EXPECT_EQ(fixtures::ReadFile(out / file->TemporaryName()), "whole");
    EXPECT_EQ(file->TemporaryName().front(), '.');
    std::string whyNot;
    {
        std::optional<ReadOnlyFile> back = file->ReadBack(&whyNot);
        ASSERT_TRUE(back) << whyNot;
        EXPECT_EQ(ReadAll(*back), "whole");
    }
    EXPECT_EQ(file->Commit(false, &whyNot), NewFile::Committed::Done) << whyNot;
    file.reset();
    EXPECT_EQ(fixtures::ReadFile(out / "Map.ut2.uz2"), "whole");
    EXPECT_EQ(fixtures::TreeSnapshot(out).Size(), 1u);
}

TEST_F(NewFileTest, AFileNeverCommittedLeavesNothing) {
    const TreeSnapshot before(out);
    {
        const TargetFolder folder = Folder();
        std::string whyNot;
        std::optional<NewFile> file = folder.Create("Map.ut2.uz2", &whyNot);
        ASSERT_TRUE(file) << whyNot;
        ASSERT_TRUE(file->Write("part", 4, &whyNot));
        // Moved, the file is still one file, removed once.
        NewFile moved = std::move(*file);
        file.reset();
        EXPECT_TRUE(fs::exists(out / moved.TemporaryName()));
    }
    EXPECT_EQ(TreeSnapshot(out).Changes(before), "");
}

// A file that took the name while the new one was written is kept, unless replacing was asked.
TEST_F(NewFileTest, AFileThatAppearedMeanwhileIsReplacedOnlyWhenAsked) {
    const TargetFolder folder = Folder();
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        std::optional<NewFile> file = Written(folder, "Map.ut2.uz2", "new");
        ASSERT_TRUE(file);
        tree.AddFile("out/Map.ut2.uz2", "appeared");
        std::string whyNot;
        EXPECT_EQ(file->Commit(replace, &whyNot), replace ? NewFile::Committed::Done : NewFile::Committed::Exists);
        if (!replace) {
            EXPECT_EQ(whyNot, "it exists by now");
        }
        file.reset();
        EXPECT_EQ(fixtures::ReadFile(out / "Map.ut2.uz2"), replace ? "new" : "appeared");
        EXPECT_EQ(TreeSnapshot(out).Size(), 1u); // no temporary file left
    }
}

// Each step that can fail, failing, leaves the folder as it was: no temporary file, nothing under
// the name, and a line that says which step failed.
TEST_F(NewFileTest, AFailureAtAnyStepLeavesNothing) {
    struct Case {
        NewFile::Step step;
        const char* says;
    };
    const Case cases[] = {{NewFile::Step::Create, "cannot create a temporary file: "},
                          {NewFile::Step::Write, "cannot write: "},
                          {NewFile::Step::Sync, "cannot write it to the disk: "},
                          {NewFile::Step::Rename, "cannot rename it into place: "}};
    const TargetFolder folder = Folder();
    tree.AddFile("out/Kept.u", "kept");
    const TreeSnapshot before(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        NewFile::FailAt(c.step);
        std::string whyNot;
        {
            std::optional<NewFile> file = folder.Create("Map.ut2.uz2", &whyNot);
            const bool done = file && file->Write("bytes", 5, &whyNot) && file->Finish(NewFile::Flush::ToDisk, &whyNot) &&
                              file->Commit(true, &whyNot) == NewFile::Committed::Done;
            EXPECT_FALSE(done);
        }
        EXPECT_TRUE(whyNot.starts_with(c.says)) << whyNot;
        EXPECT_GT(whyNot.size(), std::string(c.says).size()) << "the system's text follows";
        EXPECT_EQ(TreeSnapshot(out).Changes(before), "");
        NewFile::FailAt(std::nullopt);
    }
}

// A name that is no plain file name is refused before anything is made, inside the folder or out.
TEST_F(NewFileTest, ANameThatCouldReachElsewhereIsRefused) {
    const TargetFolder folder = Folder("out");
    tree.AddFolder("out/sub");
    const TreeSnapshot before(tree.Root());
    for (const char* name :
         {"../escaped.uz2", "..\\escaped.uz2", "sub/inner.uz2", "..", "", "CON", "nul.uz2", "C:x.uz2"}) {
        SCOPED_TRACE(name);
        std::string whyNot;
        EXPECT_FALSE(folder.Create(name, &whyNot));
        EXPECT_TRUE(whyNot.starts_with("not a plain file name: ")) << whyNot;
    }
    EXPECT_EQ(TreeSnapshot(tree.Root()).Changes(before), "");
}

TEST_F(NewFileTest, AFolderThatIsNoFolderOrALinkIsRefused) {
    tree.AddFile("file.u", "x");
    struct Case {
        std::string path;
        const char* why; // empty: the system's own text
    };
    std::vector<Case> cases = {{(tree / "absent").string(), ""}, {(tree / "file.u").string(), "is not a folder"}};
    if (fixtures::MakeSymlink(tree / "linked", out)) {
        cases.push_back({(tree / "linked").string(), "is a symbolic link"});
        // A separator after it would follow it: it is dropped.
        cases.push_back(
            {(tree / "linked").string() + static_cast<char>(fs::path::preferred_separator), "is a symbolic link"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string whyNot;
        EXPECT_FALSE(TargetFolder::Open(c.path, &whyNot));
        if (*c.why) {
            EXPECT_EQ(whyNot, c.why);
        } else {
            EXPECT_FALSE(whyNot.empty());
        }
    }
    std::string whyNot;
    EXPECT_TRUE(TargetFolder::Open("", &whyNot)) << "the current folder: " << whyNot;
}

// What a name holds, a link not followed; a link is never opened as the file it points to.
TEST_F(NewFileTest, LookTellsAFileFromALinkAndAFolder) {
    const TargetFolder folder = Folder();
    tree.AddFile("out/Map.ut2", "map");
    tree.AddFolder("out/Maps");
    tree.AddFile("elsewhere/secret.txt", "secret");
    const fs::path readOnly = tree.AddFile("out/Locked.u", "locked");
    fixtures::SetReadOnly(readOnly, true);
    EXPECT_EQ(folder.Look("Map.ut2").kind, TargetFolder::Entry::Kind::File);
    EXPECT_FALSE(folder.Look("Map.ut2").readOnly);
    EXPECT_TRUE(folder.Look("Locked.u").readOnly);
    fixtures::SetReadOnly(readOnly, false);
    EXPECT_FALSE(folder.Look("Locked.u").readOnly);
    EXPECT_EQ(folder.Look("Maps").kind, TargetFolder::Entry::Kind::Other);
    EXPECT_EQ(folder.Look("Absent.u").kind, TargetFolder::Entry::Kind::Absent);
    std::string whyNot;
    std::optional<ReadOnlyFile> map = folder.OpenFile("Map.ut2", &whyNot);
    ASSERT_TRUE(map) << whyNot;
    EXPECT_EQ(ReadAll(*map), "map");
    if (!fixtures::MakeSymlink(tree / "out/Linked.u", tree / "elsewhere/secret.txt"))
        GTEST_SKIP() << "no symbolic links here";
    ASSERT_TRUE(fixtures::MakeSymlink(tree / "out/Dangling.u", tree / "elsewhere/absent.txt"));
    EXPECT_EQ(folder.Look("Linked.u").kind, TargetFolder::Entry::Kind::Link);
    EXPECT_EQ(folder.Look("Dangling.u").kind, TargetFolder::Entry::Kind::Link);
    EXPECT_FALSE(folder.OpenFile("Linked.u", &whyNot));
}

// A name in other letter case is the same file on Windows: it is found on either system, but the
// name itself is not.
TEST_F(NewFileTest, ANameInOtherLetterCaseIsFound) {
    const TargetFolder folder = Folder();
    tree.AddFile("out/DM-Rankin.UT2.uz2");
    tree.AddFile("out/Same.u");
    std::string whyNot;
    EXPECT_EQ(folder.NameInOtherCase("dm-rankin.ut2.UZ2", &whyNot), "DM-Rankin.UT2.uz2");
    EXPECT_EQ(folder.NameInOtherCase("Same.u", &whyNot), std::nullopt);
    EXPECT_EQ(folder.NameInOtherCase("Other.u", &whyNot), std::nullopt);
    EXPECT_EQ(whyNot, "");
#ifndef _WIN32
    // Letters beyond ASCII too, as Windows upper-cases them.
    tree.AddFile("out/\xC3\x84rger.utx"); // Ärger
    EXPECT_EQ(folder.NameInOtherCase("\xC3\xA4RGER.utx", &whyNot), "\xC3\x84rger.utx");
#endif
}

} // namespace
} // namespace lintara

namespace lintara {
namespace {

// What an install does in a target folder besides making new files: a file staged under a name of
// its own that stays once kept, renames that never replace unless asked, removals of files (a link
// as itself) and of empty folders only, and the folder's names.
TEST_F(NewFileTest, StagedFilesRenamesAndRemovals) {
    const TargetFolder folder = Folder();
    std::string whyNot;
    {
        std::optional<NewFile> staged = folder.CreateStaged(".Map.ut2.stage", &whyNot);
        ASSERT_TRUE(staged) << whyNot;
        ASSERT_TRUE(staged->Write("map", 3, &whyNot) && staged->Finish(NewFile::Flush::No, &whyNot)) << whyNot;
        staged->Keep();
    }
    EXPECT_EQ(fixtures::ReadFile(out / ".Map.ut2.stage"), "map"); // kept, under its own name
    EXPECT_FALSE(folder.CreateStaged(".Map.ut2.stage", &whyNot)); // it exists: never reopened
    EXPECT_FALSE(folder.CreateStaged("../escape", &whyNot));

    tree.AddFile("out/Map.ut2", "old");
    EXPECT_EQ(folder.Rename(".Map.ut2.stage", "Map.ut2", false, &whyNot), TargetFolder::Renamed::Exists);
    EXPECT_EQ(whyNot, "it exists by now");
    EXPECT_EQ(folder.Rename("Map.ut2", ".Map.ut2.old", false, &whyNot), TargetFolder::Renamed::Done) << whyNot;
    EXPECT_EQ(folder.Rename(".Map.ut2.stage", "Map.ut2", false, &whyNot), TargetFolder::Renamed::Done) << whyNot;
    EXPECT_EQ(fixtures::ReadFile(out / "Map.ut2"), "map");
    EXPECT_EQ(fixtures::ReadFile(out / ".Map.ut2.old"), "old");

    std::optional<std::vector<std::string>> names = folder.Names(&whyNot);
    ASSERT_TRUE(names) << whyNot;
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{".Map.ut2.old", "Map.ut2"}));

    EXPECT_TRUE(folder.Remove(".Map.ut2.old", &whyNot)) << whyNot;
    EXPECT_TRUE(folder.Remove("Gone.ut2", &whyNot)); // not there: removed all the same
    tree.AddFile("out/Sub/File.txt", "x");
    EXPECT_EQ(folder.RemoveFolder("Sub", &whyNot), TargetFolder::FolderRemoval::NotEmpty);
    fs::remove(out / "Sub/File.txt");
    EXPECT_EQ(folder.RemoveFolder("Sub", &whyNot), TargetFolder::FolderRemoval::Removed);
    EXPECT_FALSE(fs::exists(out / "Sub"));
    if (fixtures::MakeSymlink(out / "Link.ut2", tree.Root() / "outside.ut2")) {
        tree.AddFile("outside.ut2", "kept");
        EXPECT_TRUE(folder.Remove("Link.ut2", &whyNot)) << whyNot;
        EXPECT_EQ(fixtures::ReadFile(tree.Root() / "outside.ut2"), "kept");
    }

    // A failure injected after a count: the renames before it go through, then it fails once.
    tree.AddFile("out/A", "a");
    NewFile::FailAt(NewFile::Step::Rename, 1, 1);
    EXPECT_EQ(folder.Rename("A", "B", false, &whyNot), TargetFolder::Renamed::Done);
    EXPECT_EQ(folder.Rename("B", "C", false, &whyNot), TargetFolder::Renamed::Failed);
    EXPECT_EQ(folder.Rename("B", "C", false, &whyNot), TargetFolder::Renamed::Done);
    NewFile::FailAt(std::nullopt);
}

} // namespace
} // namespace lintara
