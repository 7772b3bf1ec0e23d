// The findings of one package name in several files of the search folders.
#include "install/audit/audit_findings.h"

#include "platform/code_page.h"

#include <algorithm>

namespace lintara::audit {

namespace {

// Of a run of files of one name, the first of each folder, in search order: the one the lookup
// takes there.
std::vector<FileId> FirstOfEachFolder(const InstallIndex& index, std::span<const FileId> run) {
    std::vector<FileId> firsts;
    // The run is in search order, so keeping only the first file seen per folder gives the one
    // that folder's lookup takes: for a run [A in folder 0, B in folder 0, C in folder 1] the
    // result is [A, C].
    for (const FileId id : run) {
        const auto folder = index.File(id).folder;
        if (std::none_of(firsts.begin(), firsts.end(), [&](FileId f) { return index.File(f).folder == folder; }))
            firsts.push_back(id);
    }
    return firsts;
}

std::u32string FoldedExtension(const InstallIndex& index, FileId id) {
    std::u32string folded;
    // The folder is dereferenced unchecked, so the file must come from a search folder. Folding
    // lets extensions that differ only in letter case compare equal.
    AppendFoldedName(FileNameToUtf8(index.Search().folders[*index.File(id).folder].extension), folded);
    return folded;
}

} // namespace

void CaseDuplicates(const InstallIndex& index, Findings& findings) {
    // For each folder the run touches, collects every file of that folder with the shared key.
    ForEachNameShared(index, [&](std::span<const FileId> run) {
        for (const FileId first : FirstOfEachFolder(index, run)) {
            Finding finding = NewFinding(FindingKind::CaseDuplicate, Severity::Warning, FindingReason::None,
                                         index.Package(index.File(first)), {});
            for (const FileId id : run)
                if (index.File(id).folder == index.File(first).folder) finding.files.push_back(index.File(id).path);
            // A folder holding just one file of the name is no duplicate.
            if (finding.files.size() > 1) findings.push_back(std::move(finding));
        }
    });
}

void Shadowed(const InstallIndex& index, Findings& findings) {
    ForEachNameShared(index, [&](std::span<const FileId> run) {
        const std::vector<FileId> firsts = FirstOfEachFolder(index, run);
        // Marks firsts already placed in a group, so a later folder never starts a second group
        // for an extension already seen.
        std::vector<bool> grouped(firsts.size(), false);
        // The same extension in several folders: the first in search order shadows the others.
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            if (grouped[i]) continue;
            const IndexedFile& taken = index.File(firsts[i]);
            Finding finding = NewFinding(FindingKind::Shadowed, Severity::Warning, FindingReason::SameGuid,
                                         index.Package(taken), {});
            for (std::size_t j = i; j < firsts.size(); ++j) {
                // The file at i always starts its group. Later firsts join only when they are
                // ungrouped and have the same folded extension.
                if (j > i && (grouped[j] || FoldedExtension(index, firsts[j]) != FoldedExtension(index, firsts[i]))) continue;
                grouped[j] = true;
                const IndexedFile& copy = index.File(firsts[j]);
                finding.files.push_back(copy.path);
                finding.guids.push_back(copy.Guid());
                // The taken file never compares against itself. Any shadowed copy with a different
                // GUID raises the finding to an error, and guid keeps the first such copy's GUID.
                if (j == i || !copy.GuidDiffers(taken)) continue;
                if (finding.guid.empty()) finding.guid = copy.Guid();
                finding.severity = Severity::Error;
                finding.reason = FindingReason::OtherGuid;
            }
            // A group of one file shadows nothing.
            if (finding.files.size() < 2) continue;
            finding.expectedGuid = taken.Guid();
            // When every GUID matched, guid takes the first shadowed copy's.
            if (finding.guid.empty()) finding.guid = finding.guids[1];
            // When this group's extension is not that of the run's very first file, loaded names
            // that first file.
            if (firsts[i] != firsts[0]) finding.loaded = index.File(firsts[0]).path;
            findings.push_back(std::move(finding));
        }
    });
}

void ExtensionClashes(const InstallIndex& index, Findings& findings) {
    ForEachNameShared(index, [&](std::span<const FileId> run) {
        const std::vector<FileId> firsts = FirstOfEachFolder(index, run);
        Finding finding = NewFinding(FindingKind::ExtensionClash, Severity::Warning, FindingReason::None,
                                     index.Package(index.File(firsts[0])), {});
        std::vector<std::u32string> extensions;
        for (const FileId id : firsts) {
            std::u32string extension = FoldedExtension(index, id);
            // Only the first file, in search order, of each distinct folded extension is listed.
            // For example, Foo.u in one folder and Foo.utx in another give two files and one
            // finding.
            if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) continue;
            extensions.push_back(std::move(extension));
            finding.files.push_back(index.File(id).path);
        }
        if (finding.files.size() > 1) findings.push_back(std::move(finding));
    });
}

} // namespace lintara::audit
