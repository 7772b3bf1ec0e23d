// The findings of the package files themselves: those that cannot be loaded, those whose
// imports the game cannot find, modified stock packages, the cache, and packages nothing names.
#include "install/audit/audit_findings.h"

#include "platform/code_page.h"
#include "platform/text.h"

#include <unordered_set>

namespace lintara::audit {

namespace {

// Whether the game loads the file: a search folder's file that is the first of its name, or a
// cached package, that it can read.
bool LoadedAndRead(const InstallIndex& index, FileId id) {
    const IndexedFile& file = index.File(id);
    // A cached file counts once it is read. A search-folder file also needs index.Loads to accept
    // it.
    return file.read && (file.cacheLine || index.Loads(id));
}

// By file: whether a package that the game loads imports it.
std::vector<bool> Imported(InstallIndex& index) {
    // Indexed by FileId. Only files the game loads and can read count as importers.
    std::vector<bool> imported(index.Files().size(), false);
    for (FileId id = 0; id < index.Files().size(); ++id) {
        if (!LoadedAndRead(index, id)) continue;
        for (const NameId name : index.File(id).imports)
            if (const auto file = index.Find(name).file; file && *file != id) imported[*file] = true;
    }
    return imported;
}

// The words of the ini, folded: a package that one of them spells is named by the ini (as a
// ServerActors=, EditPackages= or [Package.Class] line names it).
std::unordered_set<std::u32string> IniWords(std::string_view text) {
    const auto isWordByte = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte at or above 0x80 counts as a word byte, so multibyte characters stay inside
        // one word. Dots, equals signs and spaces split words: "ServerActors=IpDrv.UdpBeacon"
        // yields ServerActors, IpDrv and UdpBeacon.
        return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
               c == '_' || c == '-';
    };
    std::unordered_set<std::u32string> words;
    for (std::string_view line : Split(text, "\n")) {
        line = Trimmed(line);
        // A line starting with ';' after trimming is an ini comment, and its words name nothing.
        if (line.starts_with(';')) continue;
        for (std::size_t start = 0; start < line.size();) {
            while (start < line.size() && !isWordByte(line[start])) ++start;
            std::size_t end = start;
            while (end < line.size() && isWordByte(line[end])) ++end;
            if (end > start) {
                std::u32string word;
                // Converted from the ini's code page and folded the same way, so a word can be
                // matched directly against a file's key.
                AppendFoldedName(AnsiToUtf8(line.substr(start, end - start)), word);
                words.insert(std::move(word));
            }
            start = end;
        }
    }
    return words;
}

} // namespace

void UnreadableFiles(const InstallIndex& index, Findings& findings) {
    // Each unreadable file gives one error carrying the index's problem text.
    for (const auto& [id, problem] : index.Unreadable()) {
        Finding finding = NewFinding(FindingKind::Unreadable, Severity::Error, FindingReason::None,
                                     index.Package(index.File(id)), {index.File(id).path});
        finding.problem = problem;
        findings.push_back(std::move(finding));
    }
}

void MissingDependencies(InstallIndex& index, Findings& findings) {
    for (FileId id = 0; id < index.Files().size(); ++id) {
        if (!LoadedAndRead(index, id)) continue;
        for (const NameId name : index.File(id).imports) {
            // An import is missing only when the lookup finds it nowhere at all. Each missing
            // import of each importing file gives its own finding.
            if (index.Find(name).anywhere) continue;
            const IndexedFile& file = index.File(id);
            Finding finding = NewFinding(FindingKind::MissingDependency, Severity::Error, FindingReason::None,
                                         AnsiToUtf8(index.ImportedName(name)), {file.path});
            finding.neededBy = file.path;
            finding.neededByPackage = index.Package(file);
            findings.push_back(std::move(finding));
        }
    }
}

void ModifiedStock(const InstallIndex& index, const StockSet& stock, Findings& findings) {
    for (FileId id = 0; id < index.Files().size(); ++id) {
        const IndexedFile& file = index.File(id);
        // Only loaded, readable files from search folders are compared; cache-only files are
        // skipped.
        if (!file.folder || !LoadedAndRead(index, id)) continue;
        const std::optional<std::string> stockGuid = stock.ModifiedFrom(index.FileName(file), file.Guid());
        // A GUID returned by ModifiedFrom is taken as the stock one expected.
        if (!stockGuid) continue;
        Finding finding = NewFinding(FindingKind::ModifiedStock, Severity::Error, FindingReason::None,
                                     index.Package(file), {file.path});
        finding.guid = file.Guid();
        finding.expectedGuid = *stockGuid;
        findings.push_back(std::move(finding));
    }
}

void CacheFindings(InstallIndex& index, Findings& findings) {
    const GameSearch& search = index.Search();
    for (const CacheLine& line : index.CacheLines()) {
        // Lines that found their file are fine; only those left without one are reported.
        if (line.file) continue;
        const std::string iniPath = search.caches[line.cache].iniPath;
        Finding finding = NewFinding(FindingKind::Cache, Severity::Warning, FindingReason::LineWithoutFile,
                                     AnsiToUtf8(PackageNameOf(line.value)), {iniPath});
        finding.line = AnsiToUtf8(line.key) + "=" + AnsiToUtf8(line.value);
        const std::string cacheFile = AnsiToUtf8(line.key) + FileNameToUtf8(search.cacheExt);
        // The cache file name is given only when the key plus the cache extension forms a plain
        // file name.
        if (IsPlainFileName(cacheFile)) finding.cacheFile = cacheFile;
        findings.push_back(std::move(finding));
    }
    for (std::size_t c = 0; c < search.caches.size(); ++c) {
        for (const std::string& path : index.UnnamedCacheFiles()[c]) {
            // When the path has no separator, find_last_of returns npos, and npos + 1 wraps to 0,
            // so the whole path is taken.
            const std::string name = FileNameToUtf8(path.substr(path.find_last_of("/\\") + 1));
            Finding finding = NewFinding(FindingKind::Cache, Severity::Info, FindingReason::FileWithoutLine,
                                         std::string(PackageNameOf(name)), {path});
            finding.ini = search.caches[c].iniPath;
            findings.push_back(std::move(finding));
        }
    }
    // A cached package that the search folders hold too, in another build.
    for (FileId id = 0; id < index.Files().size(); ++id) {
        const IndexedFile& file = index.File(id);
        if (!file.cacheLine || !file.read) continue;
        const std::optional<FileId> held = index.Find(CachedPackageName(index.CachedAs(file))).file;
        // Reported only when the same package name resolves to a search-folder file whose GUID
        // differs from the cached copy's.
        if (!held || !index.File(*held).folder || !file.GuidDiffers(index.File(*held))) continue;
        Finding finding = NewFinding(FindingKind::Cache, Severity::Warning, FindingReason::OtherGuid,
                                     index.Package(file), {file.path, index.File(*held).path});
        finding.fileName = AnsiToUtf8(index.CachedAs(file));
        finding.guid = file.Guid();
        finding.expectedGuid = index.File(*held).Guid();
        findings.push_back(std::move(finding));
    }
}

void Unused(InstallIndex& index, const StockSet& stock, Findings& findings) {
    const std::vector<bool> imported = Imported(index);
    const std::unordered_set<std::u32string> iniWords = IniWords(index.Search().iniText);
    for (FileId id = 0; id < index.Files().size(); ++id) {
        const IndexedFile& file = index.File(id);
        // Skipped: cache-only files, files not loaded or unreadable, anything a loaded package
        // imports, stock packages, maps, and names spelled as a word anywhere in the ini.
        if (!file.folder || !LoadedAndRead(index, id) || imported[id] || IsStock(index, file, stock) || index.IsMap(file) ||
            iniWords.contains(file.key))
            continue;
        Finding finding = NewFinding(FindingKind::Unused, Severity::Info, FindingReason::None, index.Package(file),
                                     {file.path});
        finding.ini = index.Search().iniPath;
        findings.push_back(std::move(finding));
    }
}

} // namespace lintara::audit
