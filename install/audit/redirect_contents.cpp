#include "install/audit/redirect_contents.h"

#include "analysis/package_file.h"
#include "install/audit/server_packages.h"
#include "platform/code_page.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace lintara {

namespace {

// A package that clients may download, and why.
struct Needed {
    FileId file = 0;
    std::optional<FileId> neededBy; // the package that first needs it; none for a root
    bool serverPackage = false;     // a root that a ServerPackages= line names
};

// What clients may download: the packages that the ServerPackages= lines name and the maps the
// game loads, then what they import in turn, breadth first, each once.
std::vector<Needed> NeededByClients(InstallIndex& index) {
    std::vector<Needed> needed;
    std::vector<bool> seen(index.Files().size(), false);
    const auto add = [&](FileId id, std::optional<FileId> by, bool serverPackage) {
        if (seen[id]) return;
        seen[id] = true;
        needed.push_back({id, by, serverPackage});
    };
    for (const ServerPackageLine& line : ServerPackageLines(index))
        if (line.found.file) add(*line.found.file, std::nullopt, !index.IsMap(index.File(*line.found.file)));
    for (FileId id = 0; id < index.Files().size(); ++id)
        if (index.Loads(id) && index.IsMap(index.File(id))) add(id, std::nullopt, false);
    for (std::size_t at = 0; at < needed.size(); ++at)
        for (const NameId name : index.File(needed[at].file).imports)
            if (const auto file = index.Find(name).file) add(*file, needed[at].file, false);
    return needed;
}

// A redirect's file and its header.
struct Held {
    std::optional<FoundEntry> entry;
    ReadOutcome outcome;
};

// One package as the redirect holds it.
struct Served {
    Needed needed;
    std::string clientName; // the file clients ask for
    Held uz2;               // NAME.uz2, in any letter case
    Held plain;             // NAME, in any letter case
    const Held& There() const { return uz2.entry ? uz2 : plain; }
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

// The redirect's files to read: each file served as, and a NAME beside the NAME.uz2 served as.
std::vector<Held*> ToRead(std::vector<Served>& served) {
    std::vector<Held*> read;
    for (Served& one : served) {
        if (one.uz2.entry) read.push_back(&one.uz2);
        if (one.plain.entry) read.push_back(&one.plain);
    }
    return read;
}

// Reads each file's header on up to `threads` threads.
void ReadHeaders(const std::vector<Held*>& files, unsigned threads) {
    std::atomic<std::size_t> next = 0;
    const auto run = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++)
            files[i]->outcome = ReadHeaderOf(files[i]->entry->path);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < files.size(); ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        }
    }
    run();
    for (std::thread& helper : helpers) helper.join();
}

// Whether a header read has a GUID, and it differs from the server file's.
bool OtherGuid(const ReadOutcome& outcome, const IndexedFile& file) {
    return outcome.IsPackage() && outcome.header.hasGuid && file.hasGuid &&
           GuidText(outcome.header.guid) != file.Guid();
}

RedirectEntry EntryOf(const InstallIndex& index, const Served& one) {
    const IndexedFile& file = index.File(one.needed.file);
    RedirectEntry entry;
    entry.source = file.path;
    entry.package = index.Package(file);
    entry.clientName = one.clientName;
    if (one.needed.neededBy) entry.neededBy = index.File(*one.needed.neededBy).path;
    entry.inServerPackages = one.needed.serverPackage;
    if (const LoadProblem* problem = index.ProblemOf(one.needed.file)) entry.sourceProblem = *problem;
    const Held& there = one.There();
    if (!there.entry) return entry; // missing
    entry.there = there.entry->path;
    const std::string name = FileNameToUtf8(there.entry->name);
    if (!there.outcome.IsPackage()) {
        entry.state = RedirectEntry::State::Unreadable;
        entry.problem = Describe(there.outcome);
    } else if (OtherGuid(there.outcome, file)) {
        entry.state = RedirectEntry::State::Stale;
        entry.guid = GuidText(there.outcome.header.guid);
        entry.sourceGuid = file.Guid();
    } else if (name != one.clientName + ".uz2" && name != one.clientName) {
        entry.state = RedirectEntry::State::OtherCase;
    } else {
        entry.state = RedirectEntry::State::Good;
        if (one.uz2.entry && one.plain.entry && OtherGuid(one.plain.outcome, file)) {
            entry.stalePlain = one.plain.entry->path;
            entry.stalePlainGuid = GuidText(one.plain.outcome.header.guid);
            entry.sourceGuid = file.Guid();
        }
    }
    return entry;
}

} // namespace

RedirectContents ReadRedirect(InstallIndex& index, const StockSet& stock, const ListingStore::Folder& redirect,
                              unsigned threads) {
    std::vector<Served> served;
    std::unordered_set<std::string> used; // the redirect's files that are served
    for (const Needed& needed : NeededByClients(index)) {
        const IndexedFile& file = index.File(needed.file);
        if (IsStock(index, file, stock)) continue;
        Served one{needed, file.cacheLine ? AnsiToUtf8(index.CachedAs(file)) : index.FileName(file), {}, {}};
        one.uz2.entry = ServedAs(index.Store(), redirect, one.clientName + ".uz2");
        one.plain.entry = ServedAs(index.Store(), redirect, one.clientName);
        if (one.uz2.entry) used.insert(one.uz2.entry->path);
        if (one.plain.entry) used.insert(one.plain.entry->path);
        served.push_back(std::move(one));
    }
    const std::vector<Held*> read = ToRead(served);
    ReadHeaders(read, std::max(1u, threads));

    RedirectContents contents;
    for (const Served& one : served) contents.entries.push_back(EntryOf(index, one));
    index.Store().Search(redirect, NamePattern("*"), [&](const FoundEntry& entry) {
        if (!entry.isDirectory && !used.contains(entry.path)) contents.unneeded.push_back(entry.path);
        return false;
    });
    contents.filesRead = read.size();
    return contents;
}

} // namespace lintara
