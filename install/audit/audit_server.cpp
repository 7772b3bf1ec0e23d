// The findings of a game server: its ServerPackages= lines and its HTTP redirect.
#include "install/audit/audit_findings.h"

#include "analysis/package_file.h"
#include "platform/code_page.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>

namespace lintara::audit {

namespace {

// A package that clients may download, and why.
struct Needed {
    FileId file = 0;
    std::optional<FileId> neededBy; // the package that first needs it; none for a root
    bool serverPackage = false;     // a root that a ServerPackages= line names
};

// What clients may download: the packages that the ServerPackages= lines name and the maps the
// game loads, then what they import in turn, breadth first, each once.
std::vector<Needed> NeededByClients(InstallIndex& index, const std::vector<FileId>& serverPackages) {
    std::vector<Needed> needed;
    std::vector<bool> seen(index.Files().size(), false);
    const auto add = [&](FileId id, std::optional<FileId> by, bool serverPackage) {
        if (seen[id]) return;
        seen[id] = true;
        needed.push_back({id, by, serverPackage});
    };
    for (const FileId root : serverPackages) add(root, std::nullopt, !index.IsMap(index.File(root)));
    for (FileId id = 0; id < index.Files().size(); ++id)
        if (index.Loads(id) && index.IsMap(index.File(id))) add(id, std::nullopt, false);
    for (std::size_t at = 0; at < needed.size(); ++at)
        for (const NameId name : index.File(needed[at].file).imports)
            if (const auto file = index.Find(name).file) add(*file, needed[at].file, false);
    return needed;
}

// One package as the redirect holds it.
struct Served {
    Needed needed;
    std::string clientName;          // the file clients ask for
    std::optional<FoundEntry> there; // the redirect's file: NAME.uz2, else NAME, in any letter case
    ReadOutcome outcome;             // its header
};

// The redirect's file of this name: the one spelled exactly so, else the first that differs from it
// only in letter case.
std::optional<FoundEntry> ServedAs(ListingStore& store, const ListingStore::Folder& redirect, const std::string& name) {
    if (!IsPlainFileName(name)) return std::nullopt;
    std::optional<FoundEntry> found;
    store.Search(redirect, NamePattern(name), [&](const FoundEntry& entry) {
        if (entry.isDirectory) return false;
        const bool exact = FileNameToUtf8(entry.name) == name;
        if (exact || !found) found = entry;
        return exact;
    });
    return found;
}

// Reads each redirect file's header on up to `threads` threads.
void ReadHeaders(std::vector<Served>& served, unsigned threads) {
    std::atomic<std::size_t> next = 0;
    const auto run = [&] {
        for (std::size_t i = next++; i < served.size(); i = next++)
            if (served[i].there) served[i].outcome = ReadHeaderOf(served[i].there->path);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < served.size(); ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        }
    }
    run();
    for (std::thread& helper : helpers) helper.join();
}

// The finding of one package that clients need, if the redirect does not serve it as it should.
std::optional<Finding> RedirectFinding(const InstallIndex& index, const Served& one) {
    const IndexedFile& file = index.File(one.needed.file);
    Finding finding = NewFinding(FindingKind::Redirect, Severity::Error, {}, index.Package(file), {file.path});
    finding.fileName = one.clientName;
    if (!one.there) {
        finding.reason = reason::kMissing;
        if (one.needed.neededBy) finding.neededBy = index.File(*one.needed.neededBy).path;
        finding.inServerPackages = one.needed.serverPackage;
        return finding;
    }
    finding.files.push_back(one.there->path);
    const std::string there = FileNameToUtf8(one.there->name);
    if (!one.outcome.IsPackage()) {
        finding.reason = reason::kUnreadable;
        finding.problem = {LoadProblem::Kind::NotRead, Describe(one.outcome), 0};
    } else if (one.outcome.header.hasGuid && file.hasGuid && GuidText(one.outcome.header.guid) != file.Guid()) {
        finding.reason = reason::kStale;
        finding.guid = GuidText(one.outcome.header.guid);
        finding.expectedGuid = file.Guid();
    } else if (there != one.clientName + ".uz2" && there != one.clientName) {
        finding.reason = reason::kCase;
    } else {
        return std::nullopt;
    }
    return finding;
}

} // namespace

std::vector<FileId> ServerPackages(InstallIndex& index, Findings& findings) {
    const GameSearch& search = index.Search();
    std::vector<FileId> roots;
    std::vector<std::string> seen;
    for (const IniEntry& entry : ReadIniSection(search.iniText, "Engine.GameEngine")) {
        if (!SameIgnoringAsciiCase(entry.key, "ServerPackages") || entry.value.empty()) continue;
        std::string name = entry.value;
        LowerCaseAnsi(name);
        const auto count = std::count(seen.begin(), seen.end(), name);
        seen.push_back(name);
        const Found found = count == 0 ? index.Find(name) : Found{true, std::nullopt};
        if (count == 1 || !found.anywhere)
            findings.push_back(NewFinding(FindingKind::ServerPackage, count == 1 ? Severity::Warning : Severity::Error,
                                count == 1 ? reason::kRepeated : reason::kMissing, AnsiToUtf8(entry.value), {search.iniPath}));
        if (found.file) roots.push_back(*found.file);
    }
    return roots;
}

std::size_t Redirect(InstallIndex& index, const StockSet& stock, const ListingStore::Folder& redirect,
                     const std::vector<FileId>& serverPackages, unsigned threads, Findings& findings) {
    std::vector<Served> served;
    std::unordered_set<std::string> used; // the redirect's files that are served
    for (const Needed& needed : NeededByClients(index, serverPackages)) {
        const IndexedFile& file = index.File(needed.file);
        if (IsStock(index, file, stock)) continue;
        Served one{needed, file.cacheLine ? AnsiToUtf8(index.CachedAs(file)) : index.FileName(file), {}, {}};
        one.there = ServedAs(index.Store(), redirect, one.clientName + ".uz2");
        const std::optional<FoundEntry> plain = ServedAs(index.Store(), redirect, one.clientName);
        if (!one.there) one.there = plain;
        if (one.there) used.insert(one.there->path);
        if (plain) used.insert(plain->path);
        served.push_back(std::move(one));
    }
    ReadHeaders(served, std::max(1u, threads));
    for (const Served& one : served)
        if (std::optional<Finding> finding = RedirectFinding(index, one)) findings.push_back(std::move(*finding));

    index.Store().Search(redirect, NamePattern("*"), [&](const FoundEntry& entry) {
        if (entry.isDirectory || used.contains(entry.path)) return false;
        const std::string name = FileNameToUtf8(entry.name);
        findings.push_back(NewFinding(FindingKind::Redirect, Severity::Info, reason::kUnneeded, std::string(PackageNameOf(name)), {entry.path}));
        return false;
    });
    return static_cast<std::size_t>(std::count_if(served.begin(), served.end(), [](const Served& one) { return one.there.has_value(); }));
}

} // namespace lintara::audit
