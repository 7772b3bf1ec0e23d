#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lintara::fixtures {

// A folder given to --to that is not a folder there yet, as every program that writes into one
// meets it: the folder is made when the folder that would hold it is there (that one used as its
// path gives it, links and all), one level only and never through a link of the folder's own
// name; otherwise the program says why on one line and makes nothing.
struct OutputFolderCase {
    const char* name;
    // Sets the case up in `base`, an empty folder of its own, and returns the DIR to give --to;
    // empty when the case cannot be had here (no symbolic links).
    std::function<std::string(const std::filesystem::path& base)> setUp;
    // Where the files written land, relative to base; empty when nothing may be written.
    std::string madeAt;
    // When nothing may be written: what the line says after "DIR: cannot write there: ".
    std::function<std::string(const std::filesystem::path& base)> why;
};

std::vector<OutputFolderCase> OutputFolderCases();

// Every path below the folder, relative to it with "/", sorted; links are listed, never followed.
std::vector<std::string> PathsBelow(const std::filesystem::path& folder);

} // namespace lintara::fixtures
