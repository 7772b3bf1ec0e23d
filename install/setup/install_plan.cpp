/*
 * Decides for each entry of a download whether it is installed and where, in passes over one
 * vector of PlannedFile. PlanFiles uses paths alone: it remaps installer files by their manifest,
 * computes one shape per source, places each item, and marks entries that reach the same folded
 * target. MatchInstallation spells each target as the installation already spells it and collects
 * the folders to make. DecideByContent reads content facts that nothing here fills in, settles
 * clashes by hash, and compares each file with any file already on disk. clashWith holds indexes
 * into the vector, so its order must not change between passes.
 */
#include "install/setup/install_plan.h"

#include "analysis/package_file.h"
#include "install/package_check.h"
#include "install/setup/install_commit.h"
#include "install/setup/install_record.h"
#include "install/setup/install_tree.h"
#include "install/setup/installer_targets.h"
#include "install/setup/umod_manifest.h"
#include "install/stock_set.h"
#include "platform/code_page.h"

#include <algorithm>
#include <map>

namespace lintara {

namespace {

using Decision = PlannedFile::Decision;
using Conflict = PlannedFile::Conflict;

// Only the decision and the conflict change; the placement is left as it was.
void Refuse(PlannedFile& file, Conflict conflict) {
    file.decision = Decision::Refused;
    file.conflict = conflict;
}

PlannedFile PlanItem(std::size_t index, const DownloadItem& item, const SourceShape& shape, const GameLayout& layout) {
    PlannedFile file;
    file.item = index;
    const auto refuse = [&](Placement::Refusal refusal) {
        file.decision = Decision::Refused;
        file.placement.kind = Placement::Kind::Refuse;
        file.placement.refusal = refusal;
    };
    // A folder entry with a safe or empty path is Skipped, the default decision, even before the
    // hostile-name check.
    if (item.entry.kind == SourceEntry::Kind::Folder &&
        (item.path.Safe() || item.path.problem == EntryPath::Problem::Empty))
        return file; // Skipped: folders are made as their files need them
    if (!item.path.Safe()) {
        file.decision = Decision::Hostile;
        return file;
    }
    switch (item.entry.kind) {
    case SourceEntry::Kind::File: break;
    case SourceEntry::Kind::Folder: return file;
    case SourceEntry::Kind::SymbolicLink:
    case SourceEntry::Kind::HardLink: refuse(Placement::Refusal::Link); return file;
    case SourceEntry::Kind::Other: refuse(Placement::Refusal::NotAFile); return file;
    }
    if (item.opened) {
        file.decision = Decision::Opened;
        file.placement.kind = Placement::Kind::Open;
        return file;
    }
    if (item.tooDeep) {
        refuse(Placement::Refusal::TooDeep);
        return file;
    }
    if (item.entry.installerOwn) {
        refuse(Placement::Refusal::InstallerFile);
        return file;
    }
    file.placement = PlaceFile(item.path.parts, shape, layout);
    switch (file.placement.kind) {
    case Placement::Kind::Install:
        file.decision = Decision::Install;
        file.target = file.placement.Target();
        break;
    case Placement::Kind::Refuse: file.decision = Decision::Refused; break;
    case Placement::Kind::Open: file.decision = Decision::Opened; break; // not opened: the download says why
    case Placement::Kind::Skip: break;
    }
    return file;
}

// Entries of the download that go to one place: of one source with the same path in other letter
// case, refused; else the later ones wait for their bytes (DecideByContent).
void FindClashes(std::vector<PlannedFile>& files, const std::vector<DownloadItem>& items) {
    // The map keeps the first entry for each folded target. Every later entry, including a third
    // one, gets that first index in clashWith.
    std::map<std::string, std::size_t> first; // by the folded target
    for (PlannedFile& file : files) {
        if (file.decision != Decision::Install) continue;
        const auto [at, isNew] = first.emplace(FoldedPath(file.target), &file - files.data());
        if (isNew) continue;
        PlannedFile& other = files[at->second];
        file.clashWith = at->second;
        const DownloadItem& mine = items[file.item];
        const DownloadItem& theirs = items[other.item];
        // Only paths of one source that differ solely in folding are refused here, and both sides
        // are refused. Other clashes stay Install, because their outcome depends on the bytes.
        if (mine.source == theirs.source && mine.path.Joined() != theirs.path.Joined() &&
            FoldedPath(mine.path.Joined()) == FoldedPath(theirs.path.Joined())) {
            Refuse(file, Conflict::OtherCase);
            if (other.decision == Decision::Install) {
                Refuse(other, Conflict::OtherCase);
                other.clashWith = &file - files.data();
            }
        }
    }
}

// A package's header, read from the file there.
std::string GuidOfInstalled(InstallTree& tree, const std::string& path) {
    const ReadOutcome outcome = ReadHeaderOf(tree.PathOf(path));
    // Empty when the file there is not a package.
    return outcome.IsPackage() ? GuidTextOf(outcome.header) : std::string();
}

// The installs whose records list the file as it is (its path and its SHA-256).
std::vector<std::string> BroughtBy(const std::string& target, const std::string& sha256,
                                   const std::vector<InstallRecord>& records) {
    std::vector<std::string> names;
    for (const InstallRecord& record : records)
        for (const InstallRecord::File& file : record.files)
            if (FoldedPath(file.path) == FoldedPath(target) && file.sha256 == sha256) {
                names.push_back(record.name);
                // A record is named at most once, however many of its files match.
                break;
            }
    return names;
}

// Against the file that the installation holds under the target's name.
void DecideAgainstExisting(PlannedFile& file, InstallTree& tree, const StockSet& stock, bool force) {
    const std::string name = NameOf(file.target);
    file.existingGuid = GuidOfInstalled(tree, file.target);
    const bool samePackage =
        file.content.isPackage && !file.content.guid.empty() && file.content.guid == file.existingGuid;
    // A package of the same GUID is Same even when its bytes differ. This check comes before the
    // stock check.
    if (samePackage) {
        file.decision = Decision::Same;
        return;
    }
    // Any stock result other than NotStock refuses the file, even with force.
    if (stock.CompareGuid(name, file.existingGuid) != StockSet::Guid::NotStock) return Refuse(file, Conflict::Stock);
    if (HashOfInstalled(tree, file.target, nullptr, nullptr) == file.content.sha256) {
        file.decision = Decision::Same;
        return;
    }
    if (force) {
        file.decision = Decision::Replace;
        return;
    }
    // OtherGuid needs both sides to be packages with a GUID on disk; any other case is OtherBytes.
    Refuse(file, !file.existingGuid.empty() && file.content.isPackage ? Conflict::OtherGuid : Conflict::OtherBytes);
}

} // namespace

std::vector<PlannedFile> PlanFiles(const std::vector<DownloadSource>& sources, const std::vector<DownloadItem>& items,
                                   const GameLayout& layout) {
    // An installer's files are placed by the paths its manifest copies them to, which pass the
    // same checks as an entry's own path.
    std::vector<DownloadItem> placed = items;
    // A manifest refusal for each item, applied after placement so that it never changes a
    // source's shape.
    std::vector<std::optional<Placement::Refusal>> refusals(items.size());
    for (std::size_t source = 0; source < sources.size(); ++source) {
        if (!sources[source].manifest) continue;
        const Manifest manifest = ParseManifest(*sources[source].manifest);
        std::vector<std::size_t> indexes;
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].source == source && items[i].entry.kind == SourceEntry::Kind::File) {
                indexes.push_back(i);
                paths.push_back(items[i].entry.path);
            }
        const std::vector<InstallerTarget> targets = InstallerTargets(manifest, paths);
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            const InstallerTarget& target = targets[k];
            const bool safe = items[indexes[k]].path.Safe();
            // A path is remapped only when it is safe and the manifest gives a different path. An
            // unsafe path keeps its original spelling, so PlanItem still finds it Hostile.
            if (target.kind == InstallerTarget::Kind::Path && target.path != paths[k] && safe)
                placed[indexes[k]].path = ParseEntryPath(target.path);
            else if (target.kind == InstallerTarget::Kind::InstallerOwn)
                refusals[indexes[k]] = Placement::Refusal::InstallerFile;
            else if (target.kind == InstallerTarget::Kind::NotNamed)
                refusals[indexes[k]] = Placement::Refusal::NotInManifest;
        }
    }
    // Each shape is built only from the safe, unrefused file paths of its source. The shapes are
    // indexed by source, so every item's source must be below sources.size().
    std::vector<SourceShape> shapes;
    for (std::size_t source = 0; source < sources.size(); ++source) {
        std::vector<const std::vector<std::string>*> paths;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const DownloadItem& item = placed[i];
            if (item.source == source && item.path.Safe() && item.entry.kind == SourceEntry::Kind::File && !refusals[i])
                paths.push_back(&item.path.parts);
        }
        shapes.push_back(ShapeOf(paths, sources[source].stem, layout));
    }
    std::vector<PlannedFile> files;
    files.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        files.push_back(PlanItem(i, placed[i], shapes[items[i].source], layout));
        PlannedFile& file = files.back();
        const bool installerOwn =
            file.decision == Decision::Refused && file.placement.refusal == Placement::Refusal::InstallerFile;
        // A manifest refusal overrides the placement unless the entry is Hostile, Opened or
        // already refused as the installer's own file. The target is cleared because nothing is
        // written.
        if (refusals[i] && file.decision != Decision::Hostile && file.decision != Decision::Opened && !installerOwn) {
            file.decision = Decision::Refused;
            file.placement = {};
            file.placement.kind = Placement::Kind::Refuse;
            file.placement.refusal = *refusals[i];
            file.target.clear();
        }
    }
    // Clashes are found on the remapped paths in placed, not on the download's own paths.
    FindClashes(files, placed);
    return files;
}

void MatchInstallation(std::vector<PlannedFile>& files, InstallTree& tree, std::vector<std::string>* newFolders) {
    // A folder that the install makes is spelled as the first file that needs it spells it.
    std::map<std::string, std::string> made; // folded path: spelling
    for (PlannedFile& file : files) {
        if (file.decision != Decision::Install) continue;
        std::size_t missing = 0;
        std::string blocked;
        // Spell gives the folder in the installation's spelling, the count of its trailing parts
        // that do not exist, and any part that exists but is no folder.
        std::string folder = tree.Spell(file.placement.folder, &missing, &blocked);
        if (!blocked.empty()) {
            file.blockedBy = blocked;
            Refuse(file, Conflict::Blocked);
            continue;
        }
        // An earlier file's spelling of the same new folder wins. For example, "Maps/New/Sub" with
        // 2 parts missing yields "Maps/New" and then "Maps/New/Sub", top down. newFolders must
        // point to a vector here.
        if (missing > 0) {
            const auto [at, isNew] = made.emplace(FoldedPath(folder), folder);
            folder = at->second;
            std::vector<std::string> prefixes;
            for (std::string prefix = folder; missing > 0; --missing, prefix = ParentOf(prefix))
                prefixes.insert(prefixes.begin(), prefix);
            for (const std::string& prefix : prefixes) {
                const auto [known, added] = made.emplace(FoldedPath(prefix), prefix);
                // The deepest folder entered made just above without being pushed, so an entry
                // that is already known is still pushed if newFolders lacks it.
                if (added || std::find(newFolders->begin(), newFolders->end(), known->second) == newFolders->end())
                    newFolders->push_back(known->second);
            }
        }
        std::string name = file.placement.name;
        // An empty conversion means the name or the folder cannot be spelled in this system's code
        // page.
        if (Utf8ToFileName(name).empty() || (!folder.empty() && Utf8ToFileName(folder).empty())) {
            Refuse(file, Conflict::NoSuchName);
            continue;
        }
        // An existing entry is looked up only in a folder that already exists. Its spelling is
        // adopted, and anything other than a file is refused with the target set for the message.
        if (missing == 0 && made.count(FoldedPath(folder)) == 0) {
            const InstallTree::Entry found = tree.Find(folder, name);
            if (found.kind != InstallTree::Kind::None) name = found.name;
            if (found.kind != InstallTree::Kind::None && found.kind != InstallTree::Kind::File) {
                file.target = folder.empty() ? name : folder + "/" + name;
                Refuse(file, Conflict::NotAFile);
                continue;
            }
        }
        file.target = folder.empty() ? name : folder + "/" + name;
    }
}

void DecideByContent(std::vector<PlannedFile>& files, InstallTree& tree, const StockSet& stock,
                     const std::vector<InstallRecord>& records, bool force) {
    for (PlannedFile& file : files) {
        if (file.decision != Decision::Install) continue;
        const ContentFacts& content = file.content;
        // Checks run in this order, and the first match decides. The version range is skipped with
        // force; the stock comparison also records stockGuid.
        if (!content.problem.empty()) {
            Refuse(file, Conflict::NotAPackage);
        } else if (content.executable) {
            Refuse(file, Conflict::Program);
        } else if (file.placement.rule == Placement::Rule::PackagePath && !content.isPackage) {
            Refuse(file, Conflict::NotAPackage);
        } else if (content.isPackage && !force &&
                   (content.version < kFirstGameVersion || content.version >= kFirstLaterGenerationVersion)) {
            Refuse(file, Conflict::OtherGame);
        } else if (content.isPackage &&
                   stock.CompareGuid(NameOf(file.target), content.guid, &file.stockGuid) == StockSet::Guid::Differs) {
            Refuse(file, Conflict::ModifiedStock);
        }
    }
    // Of entries that go to one place, the first is installed when all hold the same bytes.
    for (PlannedFile& file : files) {
        // OtherCase pairs were settled in PlanFiles. The first entry may have been refused by the
        // checks above.
        if (!file.clashWith || file.conflict == Conflict::OtherCase) continue;
        PlannedFile& first = files[*file.clashWith];
        if (file.decision != Decision::Install) continue;
        // A later entry with the first one's bytes is Same. Otherwise both entries are refused as
        // Clash, and the first then points back at this one.
        if (first.decision == Decision::Install && first.content.sha256 == file.content.sha256) {
            file.decision = Decision::Same;
        } else {
            Refuse(file, Conflict::Clash);
            if (first.decision == Decision::Install) {
                Refuse(first, Conflict::Clash);
                first.clashWith = &file - files.data();
            }
        }
    }
    for (PlannedFile& file : files) {
        if (file.decision != Decision::Install) continue;
        const InstallTree::Entry found = tree.Find(ParentOf(file.target), NameOf(file.target));
        if (found.kind == InstallTree::Kind::File) DecideAgainstExisting(file, tree, stock, force);
        // broughtBy is filled only for Same set by the comparison with the disk; entries made Same
        // by a clash were skipped by this loop.
        if (file.decision == Decision::Same) file.broughtBy = BroughtBy(file.target, file.content.sha256, records);
    }
}

} // namespace lintara
