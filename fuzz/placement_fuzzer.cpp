// The install's placement plan: the input is a download's entries, one a line ("#" starts another
// source; a line "@FOLDER .EXT" adds a search path of the game's ini; a first character "d", "l"
// or "o" makes an entry a folder, a link or something else, any other a file, the rest of the line
// its path as an archive writes it).
//
// Whatever the names, every file the plan installs goes to a path below the install directory of
// plain names only, never into Lintara's own folder; the entries whose paths could reach outside
// are the hostile ones, and no others; two files that the plan installs without waiting for their
// bytes never go to one place, in any letter case; and the plan is the same every time.
#include "fuzz/scratch.h"
#include "install/package_lookup.h"
#include "install/setup/install_plan.h"
#include "install/setup/install_tree.h"
#include "platform/file_name.h"
#include "platform/text.h"

#include <set>

namespace {

using namespace lintara;

// Stops the run, naming what broke and the path that broke it.
[[noreturn]] void Fail(const std::string& what) { lintara::fuzz::Fail(what.c_str()); }

void CheckTarget(const std::string& target) {
    const std::vector<std::string_view> parts = Split(target, "/");
    if (parts.size() < 2) Fail("a file installed at the top of the installation: " + target);
    for (const std::string_view part : parts)
        if (!IsSafeFileName(part) || !StaysInsideContentFolder(part)) Fail("a target that is no plain path: " + target);
    if (SameIgnoringAsciiCase(parts[0], kLintaraFolder)) Fail("a file installed into Lintara's own folder: " + target);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    GameLayout layout = GameLayout::Default();
    std::vector<DownloadSource> sources(1);
    sources[0].stem = "Fuzz";
    std::vector<DownloadItem> items;
    for (std::string_view line : Split(input, "\n")) {
        if (line.starts_with("@")) {
            const std::size_t space = line.find(' ');
            if (space != std::string_view::npos)
                layout.packageFolders.push_back(
                    {std::string(line.substr(1, space - 1)), std::string(line.substr(space + 1))});
            continue;
        }
        if (line == "#") {
            sources.emplace_back();
            sources.back().stem = "Fuzz" + std::to_string(sources.size());
            continue;
        }
        if (line.empty() || items.size() >= 2000) continue;
        DownloadItem item;
        item.source = sources.size() - 1;
        const char kind = line[0];
        item.entry.kind = kind == 'd'   ? SourceEntry::Kind::Folder
                          : kind == 'l' ? SourceEntry::Kind::SymbolicLink
                          : kind == 'o' ? SourceEntry::Kind::Other
                                        : SourceEntry::Kind::File;
        item.entry.path = std::string(line.substr(1));
        item.path = ParseEntryPath(item.entry.path);
        items.push_back(std::move(item));
    }
    // Search paths the ini may give that would lead out of the installation are taken as placement takes them.
    std::vector<GameLayout::PackageFolder> folders;
    for (const GameLayout::PackageFolder& folder : layout.packageFolders) {
        bool plain = !folder.folder.empty();
        for (const std::string_view part : Split(folder.folder, "/"))
            plain = plain && IsSafeFileName(part) && StaysInsideContentFolder(part);
        if (plain && !SameIgnoringAsciiCase(folder.folder.substr(0, folder.folder.find('/')), kLintaraFolder))
            folders.push_back(folder);
    }
    layout.packageFolders = folders;

    const std::vector<PlannedFile> plan = PlanFiles(sources, items, layout);
    if (plan.size() != items.size()) Fail(std::string("the plan lost entries"));
    std::set<std::string> targets;
    for (const PlannedFile& file : plan) {
        const DownloadItem& item = items[file.item];
        const bool hostile = !item.path.Safe() && !(item.entry.kind == SourceEntry::Kind::Folder &&
                                                    item.path.problem == EntryPath::Problem::Empty);
        if ((file.decision == PlannedFile::Decision::Hostile) != hostile)
            Fail("hostile told wrong: " + item.entry.path);
        if (file.decision != PlannedFile::Decision::Install) continue;
        if (item.entry.kind != SourceEntry::Kind::File) Fail("a non-file installed: " + item.entry.path);
        CheckTarget(file.target);
        if (!file.clashWith && !targets.insert(FoldedPath(file.target)).second)
            Fail("two files to one place: " + file.target);
    }
    const std::vector<PlannedFile> again = PlanFiles(sources, items, layout);
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (again[i].target != plan[i].target || again[i].decision != plan[i].decision)
            Fail(std::string("the plan changed"));
    return 0;
}
