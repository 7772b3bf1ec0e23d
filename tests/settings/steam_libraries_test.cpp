// Steam's list of its libraries, libraryfolders.vdf, as the default places read it.
#include "settings/steam_libraries.h"

#include "tests/settings/library_folders_text.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lintara {
namespace {

using namespace std::string_literals;
using testing::LibraryFoldersFile;
using testing::OldLibraryFoldersFile;
using fixtures::TempTree;
using Paths = std::vector<std::string>;

// One input to ReadLibraryFolders with the paths it should give; what labels a failing case.
struct ReadCase {
    const char* what;
    std::string text;
    std::optional<Paths> paths; // nullopt: the text does not parse
};

// The outermost block counts as depth 1 and each nested k block adds one; depth 3 gives
// "libraryfolders" { "1" "/a" "k" { "k" { } } }.
std::string Nested(std::size_t depth) {
    std::string text = "\"libraryfolders\" { \"1\" \"/a\" ";
    for (std::size_t i = 1; i < depth; ++i) text += "\"k\" { ";
    for (std::size_t i = 1; i < depth; ++i) text += "} ";
    return text + "}";
}

TEST(LibraryFoldersTest, ReadsTheLibrariesAndPassesOverATextThatDoesNotParse) {
    const std::string current = LibraryFoldersFile({"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"});
    // Libraries are keys made only of digits directly under a root named libraryfolders, whose
    // value is either a path string or a block whose first path key, in any case, gives it;
    // escapes cover backslash, quote, apostrophe, question mark, tab and newline, while a
    // backslash before any other character stays.
    const ReadCase cases[] = {
        {"as Steam writes it now", current, Paths{"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}},
        {"as older Steam wrote it", OldLibraryFoldersFile({"/mnt/games/Steam", "E:\\Games"}),
         Paths{"/mnt/games/Steam", "E:\\Games"}},
        {"both ways at once, in file order",
         "\"libraryfolders\" { \"1\" { \"path\" \"/b\" } \"2\" \"/c\" \"3\" { \"PATH\" \"/d\" } }", Paths{"/b", "/c", "/d"}},
        {"an entry's first path only", "\"libraryfolders\" { \"0\" { \"path\" \"/first\" \"path\" \"/second\" } }",
         Paths{"/first"}},
        {"keys of other names or places are passed over",
         "\"libraryfolders\" { \"contentstatsid\" \"/not\" \"path\" \"/not\" \"1x\" \"/not\" \"\" \"/not\" "
         "\"0\" { \"label\" \"/not\" \"apps\" { \"path\" \"/not\" \"13230\" \"/not\" } \"path\" \"/yes\" } }"
         " \"other\" { \"1\" \"/not\" \"0\" { \"path\" \"/not\" } }",
         Paths{"/yes"}},
        {"a root of another name lists none", "\"InstallConfigStore\" { \"1\" { \"path\" \"/not\" } }", Paths{}},
        {"empty", "", Paths{}},
        {"blanks and comments only", " \t\r\n// \"libraryfolders\" { \"1\" \"/not\" }\n//", Paths{}},
        {"escapes", R"("libraryfolders" { "1" "C:\\a \"b\" \'c\' d\? e\tf\ng" "2" "D:\Games\new" })",
         Paths{"C:\\a \"b\" 'c' d? e\tf\ng", "D:\\Games\new"}},
        {"a backslash that ends a path escapes the quote", R"("libraryfolders" { "1" "D:\SteamLibrary\" })",
         std::nullopt}, // the string is not closed
        {"a backslash before an ordinary character", R"("libraryfolders" { "1" "D:\SteamLibrary\x" })",
         Paths{"D:\\SteamLibrary\\x"}},
        {"comments between tokens, quotes and braces in them",
         "\"libraryfolders\" // { \"1\" \"/not\"\n{ // }\n\"1\" // \"\n\"/yes\" }// end", Paths{"/yes"}},
        {"no blanks between tokens", "\"libraryfolders\"{\"1\"{\"path\"\"/x\"}\"2\"\"/y\"}", Paths{"/x", "/y"}},
        {"a byte-order mark", "\xEF\xBB\xBF" + current, Paths{"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}},
        {"quoted text across lines", "\"libraryfolders\" { \"1\" \"/a\nb\" }", Paths{"/a\nb"}},
        {"as deep as allowed", Nested(kDeepestLibraryFoldersNesting), Paths{"/a"}},
        {"deeper than allowed", Nested(kDeepestLibraryFoldersNesting + 1), std::nullopt},
        {"cut off inside a string", current.substr(0, current.find("SteamLibrary")), std::nullopt},
        {"cut off after an escaping backslash", "\"libraryfolders\" { \"1\" \"D:\\", std::nullopt},
        {"cut off before the closing brace", current.substr(0, current.size() - 2), std::nullopt},
        {"a key without a value", "\"libraryfolders\" { \"1\" \"/a\" \"2\" }", std::nullopt},
        {"a key without a value at the end", "\"libraryfolders\"", std::nullopt},
        {"a brace that closes nothing", current + "}", std::nullopt},
        {"a token that is not quoted", "libraryfolders { 1 /a }", std::nullopt},
        {"a value that is not quoted", "\"libraryfolders\" { \"1\" /a }", std::nullopt},
        {"a conditional", "\"libraryfolders\" { \"1\" \"/a\" [$WIN32] }", std::nullopt},
        {"a single slash", "\"libraryfolders\" / { }", std::nullopt},
        {"a zero byte", "\"libraryfolders\" { \"1\" \"/a\0/b\" }"s, std::nullopt},
        {"a zero byte in a comment", "// \0\n\"libraryfolders\" { \"1\" \"/a\" }"s, std::nullopt},
        {"UTF-16", "\xFF\xFE\"\0l\0"s, std::nullopt},
    };
    // A text that fails to parse gives nullopt, not the entries read before the fault.
    for (const ReadCase& c : cases) EXPECT_EQ(ReadLibraryFolders(c.text), c.paths) << c.what;
}

// The libraries of a Steam folder, with its libraryfolders.vdf in a temporary tree.
class SteamLibrariesTest : public ::testing::Test {
protected:
    // The Steam folder comes first, followed by the absolute paths its
    // steamapps/libraryfolders.vdf lists.
    Paths Libraries() { return SteamLibraries(steam); }
    void GiveFile(std::string_view bytes) { tree.AddFile("steam/steamapps/libraryfolders.vdf", bytes); }

    TempTree tree;
    // Declared after tree, so the tree exists when the Steam folder's path is built from it.
    const std::string steam = tree / "steam";
};

TEST_F(SteamLibrariesTest, TheSteamFolderComesFirstThenTheAbsolutePathsItsFileLists) {
    EXPECT_EQ(Libraries(), Paths{steam}); // no file, nor any folder
    const std::string library = tree / "library";
    // Relative, empty and .. entries are dropped, while the listed Steam folder and the repeated
    // library are both kept here.
    GiveFile(LibraryFoldersFile({steam, library, "relative/library", "", "..", library}));
    // The Steam folder as its file lists it, and the same library twice: the default places drop
    // the second of each.
    EXPECT_EQ(Libraries(), (Paths{steam, steam, library, library}));
}

TEST_F(SteamLibrariesTest, AtMost64ListedLibrariesAreTaken) {
    // These three are not absolute, so they are neither taken nor counted toward the limit.
    Paths listed{"relative", "", "."}; // not counted
    Paths expected{steam};
    // Seventy absolute libraries are listed; only the first 64 are expected after the Steam
    // folder.
    for (int i = 0; i < 70; ++i) {
        listed.push_back(tree / ("library" + std::to_string(i)));
        if (i < 64) expected.push_back(listed.back());
    }
    GiveFile(LibraryFoldersFile(listed));
    EXPECT_EQ(Libraries(), expected);
}

TEST_F(SteamLibrariesTest, AFileThatCannotBeTakenListsNone) {
    const std::string listed = LibraryFoldersFile({tree / "library"});
    // The listing, two slashes, the run of x and one newline make exactly
    // kLargestLibraryFoldersFile bytes, which is why the padding length subtracts 3.
    const std::string largest = listed + "//" + std::string(kLargestLibraryFoldersFile - listed.size() - 3, 'x') + "\n";
    ASSERT_EQ(largest.size(), kLargestLibraryFoldersFile);
    GiveFile(largest);
    // A file of exactly the largest size is still read.
    EXPECT_EQ(Libraries(), (Paths{steam, (tree / "library").string()}));

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"over 1 MiB", largest + "\n"},
        {"cut off", listed.substr(0, listed.size() / 2)},
        {"not quoted", "libraryfolders { 1 /library }"},
    };
    // One byte too many, a text cut in half or unquoted tokens each leave just the Steam folder.
    for (const auto& c : cases) {
        GiveFile(c.bytes);
        EXPECT_EQ(Libraries(), Paths{steam}) << c.what;
    }
    std::filesystem::remove(tree / "steam/steamapps/libraryfolders.vdf");
    // A folder in the file's place likewise lists no library.
    tree.AddFolder("steam/steamapps/libraryfolders.vdf");
    EXPECT_EQ(Libraries(), Paths{steam}) << "a folder in the file's place";
}

} // namespace
} // namespace lintara
