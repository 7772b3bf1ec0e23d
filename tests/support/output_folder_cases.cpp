#include "tests/support/output_folder_cases.h"

#include "tests/support/files.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace lintara::fixtures {

namespace {

std::string IsALink(const fs::path&) { return "is a symbolic link"; }

} // namespace

std::vector<OutputFolderCase> OutputFolderCases() {
    return {
        {"missing", [](const fs::path& base) { return (base / "new").string(); }, "new", nullptr},
        {"missing, a separator at its end", [](const fs::path& base) { return (base / "new").string() + "/"; }, "new",
         nullptr},
        // The folder that holds it is used as its path gives it: here through a link.
        {"missing in a folder reached through a link",
         [](const fs::path& base) {
             fs::create_directory(base / "real");
             return MakeSymlink(base / "via", base / "real") ? (base / "via" / "new").string() : std::string();
         },
         "real/new", nullptr},
        {"missing, and so is the folder that would hold it",
         [](const fs::path& base) { return (base / "none" / "new").string(); }, "",
         [](const fs::path& base) {
             return "it does not exist, nor does " + (base / "none").string() +
                    ": only the last folder of a path is made";
         }},
        {"a link that leads nowhere",
         [](const fs::path& base) {
             return MakeSymlink(base / "new", base / "nowhere") ? (base / "new").string() : std::string();
         },
         "", IsALink},
        {"a link to a folder",
         [](const fs::path& base) {
             fs::create_directory(base / "real");
             return MakeSymlink(base / "new", base / "real") ? (base / "new").string() : std::string();
         },
         "", IsALink},
        {"a file",
         [](const fs::path& base) {
             WriteFile(base / "new", "not a folder");
             return (base / "new").string();
         },
         "", [](const fs::path&) { return std::string("is not a folder"); }},
    };
}

std::vector<std::string> PathsBelow(const fs::path& folder) {
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace lintara::fixtures
