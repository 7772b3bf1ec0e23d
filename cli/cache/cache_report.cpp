#include "cli/cache/cache_report.h"

#include "cli/common/display_text.h"
#include "cli/common/finding_text.h"
#include "cli/common/json_output.h"
#include "platform/code_page.h"


namespace lintara::cli {

namespace {

std::string Shown(const std::string& path, const std::string& installDir) {
    return path.empty() ? std::string() : EscapeForLine(ShownFile(path, installDir));
}

// What the search folders hold of the package, in words.
std::string HeldText(const CacheEntry& entry, const std::string& installDir) {
    const std::string held = Shown(entry.heldFile, installDir);
    if (entry.kind == CacheEntry::Kind::LineWithoutFile) return "the cache file is not there";
    if (entry.kind == CacheEntry::Kind::FileWithoutLine) return "no line of cache.ini names it";
    switch (entry.held) {
    case CacheEntry::Held::NotHeld: return "no";
    case CacheEntry::Held::SameGuid: return "yes, with this GUID: " + held;
    case CacheEntry::Held::OtherGuid: return "yes, with another GUID: " + held;
    case CacheEntry::Held::Unknown: return "yes, its GUID not known: " + held;
    }
    return {};
}

bool HasFile(const CacheEntry& entry) { return entry.kind != CacheEntry::Kind::LineWithoutFile; }

std::string SizeText(const CacheEntry& entry) { return HasFile(entry) ? std::to_string(entry.size) : "-"; }

void WriteText(const std::vector<CacheEntry>& entries, const std::string& installDir, std::ostream& out) {
    for (std::size_t i = 0; i < entries.size();) {
        if (i > 0) out << '\n';
        out << Shown(entries[i].cache, installDir) << ":\n";
        std::vector<std::vector<std::string>> rows{{"GUID", "File", "Size", "InSearchFolders"}};
        for (const std::string& cache = entries[i].cache; i < entries.size() && entries[i].cache == cache; ++i)
            rows.push_back({EscapeForLine(AnsiToUtf8(entries[i].guid)),
                            entries[i].standsFor.empty() ? "-" : EscapeForLine(AnsiToUtf8(entries[i].standsFor)),
                            SizeText(entries[i]), HeldText(entries[i], installDir)});
        out << TextTable(rows, "  ");
    }
    if (entries.empty()) out << "The caches hold nothing.\n";
}

void WriteTsv(const std::vector<CacheEntry>& entries, const std::string& installDir, std::ostream& out) {
    for (const CacheEntry& entry : entries)
        out << Shown(entry.cache, installDir) << '\t' << EscapeForLine(AnsiToUtf8(entry.guid)) << '\t'
            << EscapeForLine(AnsiToUtf8(entry.standsFor)) << '\t' << (HasFile(entry) ? std::to_string(entry.size) : "")
            << '\t' << CacheStateName(entry) << '\t' << Shown(entry.heldFile, installDir) << '\t'
            << Shown(entry.file, installDir) << '\n';
}

void WriteJson(const std::vector<CacheEntry>& entries, const std::string& installDir, std::ostream& out) {
    const auto path = [&](const std::string& p) { return p.empty() ? Json(nullptr) : Json(JsonText(ShownFile(p, installDir))); };
    JsonArrayWriter array(out);
    for (const CacheEntry& entry : entries)
        array.Add({{"cache", path(entry.cache)},
                   {"guid", JsonText(AnsiToUtf8(entry.guid))},
                   {"file", entry.standsFor.empty() ? Json(nullptr) : Json(JsonText(AnsiToUtf8(entry.standsFor)))},
                   {"size", HasFile(entry) ? Json(entry.size) : Json(nullptr)},
                   {"file_guid", JsonTextOrNull(entry.fileGuid)},
                   {"state", CacheStateName(entry)},
                   {"search_file", path(entry.heldFile)},
                   {"cache_file", path(entry.file)}});
    array.End();
}

} // namespace

std::string_view CacheStateName(const CacheEntry& entry) {
    if (entry.kind == CacheEntry::Kind::LineWithoutFile) return "no-file";
    if (entry.kind == CacheEntry::Kind::FileWithoutLine) return "no-line";
    switch (entry.held) {
    case CacheEntry::Held::NotHeld: return "not-held";
    case CacheEntry::Held::SameGuid: return "same-guid";
    case CacheEntry::Held::OtherGuid: return "other-guid";
    case CacheEntry::Held::Unknown: return "guid-unknown";
    }
    return {};
}

void WriteCacheReport(OutputFormat format, const std::vector<CacheEntry>& entries, const std::string& installDir,
                      std::ostream& out) {
    switch (format) {
    case OutputFormat::Text: WriteText(entries, installDir, out); break;
    case OutputFormat::Tsv: WriteTsv(entries, installDir, out); break;
    case OutputFormat::Json: WriteJson(entries, installDir, out); break;
    case OutputFormat::Dot: break; // not offered
    }
}

} // namespace lintara::cli
