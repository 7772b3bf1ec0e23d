#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// Steam lists its libraries, the folders where it installs games, in steamapps/libraryfolders.vdf
// of its own folder: a text of Valve's KeyValues format, such as
//
//     "libraryfolders"
//     {
//         "0" { "path" "C:\\Program Files (x86)\\Steam"  "apps" { "13230" "1234" } }
//         "1" { "path" "D:\\SteamLibrary" }
//     }
//
// where older files give each library's path as the value of its numbered key: "1" "D:\\Games".

// A larger file, or one nested deeper, is none of Steam's: it gives no library.
inline constexpr std::uint64_t kLargestLibraryFoldersFile = 1024 * 1024;
inline constexpr std::size_t kDeepestLibraryFoldersNesting = 16;

// Where a Steam library holds the game.
inline constexpr const char* kSteamGameFolder = "steamapps/common/Unreal Tournament 2004";

// The library paths that a libraryfolders.vdf lists, in its order: for each key of digits below a
// key "libraryfolders" at the top, its first "path" value, or its own value when it has one. Keys
// are matched without regard to the letter case of A to Z. Nothing else of the file is looked at,
// and the paths are given as the file spells them (escapes undone), whatever they hold.
//
// The text is a sequence of keys, each followed by a value or by braces around further keys.
// Keys and values are quoted; within quotes \\ \" \' \? \n \t \r \v \f \b \a stand for the
// character they name and any other backslash stands for itself. Blanks and line ends separate
// them; "//" begins a comment that ends with the line; a UTF-8 byte-order mark may begin the
// text. Empty (nullopt) when the text does not parse: a token that is not quoted, a quote or
// brace that is not closed, a key without a value, a zero byte, or braces nested deeper than
// kDeepestLibraryFoldersNesting.
std::optional<std::vector<std::string>> ReadLibraryFolders(std::string_view text);

// Steam keeps a few libraries; a file that lists more gives the first this many.
inline constexpr std::size_t kMostSteamLibraries = 64;

// The Steam libraries of a Steam folder: the folder itself, then the first kMostSteamLibraries
// absolute paths that its steamapps/libraryfolders.vdf lists (IsAbsolutePath: a path relative to
// the current directory is passed over). A file that is absent, cannot be read, is larger than
// kLargestLibraryFoldersFile or does not parse lists none.
std::vector<std::string> SteamLibraries(const std::string& steamFolder);

} // namespace lintara
