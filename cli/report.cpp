#include "cli/report.h"

#include "cli/display_text.h"
#include "platform/code_page.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lintara::cli {

namespace {

std::vector<const DependencyRow*> ShownRows(const PackageReport& report, const ReportStyle& style) {
    std::vector<const DependencyRow*> shown;
    for (const DependencyRow& row : report.rows)
        if ((!style.missingOnly || row.IsMissing()) && (!style.customOnly || !row.stock)) shown.push_back(&row);
    return shown;
}

std::string ShownName(const std::string& name) { return EscapeForLine(AnsiToUtf8(name)); }

std::string JsonOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

std::string Hex(std::uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// How an identity stands against the stock set, as a word and as a sentence.
const char* StockWord(const PackageInfo& info) {
    switch (info.guid) {
    case StockSet::Guid::NotStock: return "no";
    case StockSet::Guid::Equal: return "yes";
    case StockSet::Guid::Differs: return "modified";
    case StockSet::Guid::Unknown: return "unknown";
    }
    return "no";
}
// In JSON: how the GUID stands against the stock one; null for a custom package.
const char* GuidAgainstStock(const PackageInfo& info) {
    switch (info.guid) {
    case StockSet::Guid::NotStock: return "null";
    case StockSet::Guid::Equal: return "\"equal\"";
    case StockSet::Guid::Differs: return "\"differing\"";
    case StockSet::Guid::Unknown: return "\"unknown\"";
    }
    return "null";
}
std::string StockSentence(const PackageInfo& info) {
    switch (info.guid) {
    case StockSet::Guid::NotStock: return "no: a custom package";
    case StockSet::Guid::Equal: return "yes, with the stock GUID";
    case StockSet::Guid::Differs: return "its name is stock, but its GUID is not the stock " + info.stockGuid;
    case StockSet::Guid::Unknown: return "its name is stock; the stock GUID is not known";
    }
    return {};
}

} // namespace

std::string FormatTextTable(const PackageReport& report, const ReportStyle& style) {
    using Line = std::vector<std::string>;
    std::vector<Line> lines;
    lines.push_back({"FileName", "Status"});
    if (style.recursive) lines.front().push_back("NeededBy");
    const std::string shownPath = EscapeForLine(report.path);
    for (const DependencyRow* row : ShownRows(report, style)) {
        Line line{ShownName(row->name), EscapeForLine(row->status)};
        if (style.recursive) line.push_back(row->neededBy.empty() ? std::string() : ShownName(row->neededBy));
        lines.push_back(std::move(line));
    }

    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const Line& line : lines)
        for (std::size_t column = 0; column < line.size(); ++column)
            widths[column] = std::max(widths[column], DisplayWidth(line[column]));

    std::string out;
    if (style.severalPackages) out += shownPath + ":\n";
    for (const Line& line : lines) {
        for (std::size_t column = 0; column < line.size(); ++column) {
            out += line[column];
            if (column + 1 < line.size()) out.append(widths[column] - DisplayWidth(line[column]) + 2, ' ');
        }
        // An empty last column leaves no padding behind.
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

std::string FormatTsvLines(const PackageReport& report, const ReportStyle& style) {
    std::string out;
    const std::string pathColumn = EscapeForLine(report.path) + '\t';
    for (const DependencyRow* row : ShownRows(report, style)) {
        out += pathColumn;
        out += ShownName(row->name) + '\t' + EscapeForLine(row->status);
        if (style.recursive) out += '\t' + (row->neededBy.empty() ? std::string() : ShownName(row->neededBy));
        out += '\n';
    }
    return out;
}

std::string FormatJsonObject(const PackageReport& report, const ReportStyle& style) {
    std::string out = "  {\n    \"package\": " + JsonString(report.path) + ",\n    \"dependencies\": [";
    const std::vector<const DependencyRow*> shown = ShownRows(report, style);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const DependencyRow& row = *shown[i];
        out += i == 0 ? "\n" : ",\n";
        out += "      {\"name\": " + JsonString(AnsiToUtf8(row.name)) + ", \"status\": " + JsonString(row.status);
        if (style.recursive)
            out += ", \"needed_by\": " + (row.neededBy.empty() ? std::string("null") : JsonString(AnsiToUtf8(row.neededBy)));
        out += std::string(", \"stock\": ") + (row.stock ? "true" : "false");
        if (style.identified) {
            out += ", \"file\": " + JsonOrNull(row.file) + ", \"guid\": " + JsonOrNull(row.guid);
            if (!row.guidError.empty()) out += ", \"guid_error\": " + JsonString(row.guidError);
            out += ", \"warning\": " + JsonOrNull(row.warning);
        }
        out += '}';
    }
    out += shown.empty() ? "],\n" : "\n    ],\n";

    out += "    \"error\": " + JsonOrNull(Joined(report.errors, "; ")) + ",\n    \"warning\": " +
           JsonOrNull(Joined(report.warnings, "; ")) + "\n  }";
    return out;
}

std::string FormatInfoText(const std::string& path, const PackageInfo& info) {
    const PackageHeader& h = info.outcome.header;
    std::string generations = std::to_string(h.generationCount);
    for (std::size_t i = 0; i < h.generations.size() && i < 8; ++i)
        generations += (i == 0 ? ": " : ", ") + std::to_string(h.generations[i].exportCount) + " exports and " +
                       std::to_string(h.generations[i].nameCount) + " names";
    if (h.generations.size() > 8) generations += ", ...";
    std::string out = EscapeForLine(path) + "\n";
    const auto line = [&](const char* field, const std::string& value) { out += std::string("  ") + field + value + "\n"; };
    if (info.compressed) line("package      ", EscapeForLine(info.fileName) + ", compressed");
    line("version      ", std::to_string(h.FileVersion()));
    line("licensee     ", std::to_string(h.Licensee()));
    line("flags        ", Hex(h.packageFlags));
    line("guid         ", h.hasGuid ? GuidText(h.guid) : "none (a version before 68)");
    line("names        ", std::to_string(h.nameCount));
    line("exports      ", std::to_string(h.exportCount));
    line("imports      ", std::to_string(h.importCount));
    line("generations  ", generations);
    line("stock        ", StockSentence(info));
    return out;
}

std::string FormatInfoTsv(const std::string& path, const PackageInfo& info) {
    const PackageHeader& h = info.outcome.header;
    return EscapeForLine(path) + '\t' + std::to_string(h.FileVersion()) + '\t' + std::to_string(h.Licensee()) + '\t' +
           Hex(h.packageFlags) + '\t' + GuidTextOf(h) + '\t' + std::to_string(h.nameCount) + '\t' +
           std::to_string(h.exportCount) + '\t' + std::to_string(h.importCount) + '\t' + std::to_string(h.generationCount) +
           '\t' + StockWord(info) + '\n';
}

std::string FormatInfoJson(const std::string& path, const PackageInfo& info, const std::string& error) {
    std::string out = "  {\n    \"package\": " + JsonString(path) + ",\n";
    if (error.empty()) {
        const PackageHeader& h = info.outcome.header;
        out += "    \"compressed\": " + std::string(info.compressed ? "true" : "false") + ",\n";
        out += "    \"version\": " + std::to_string(h.FileVersion()) + ",\n";
        out += "    \"licensee\": " + std::to_string(h.Licensee()) + ",\n";
        out += "    \"flags\": " + std::to_string(h.packageFlags) + ",\n";
        out += "    \"guid\": " + JsonOrNull(GuidTextOf(h)) + ",\n";
        out += "    \"names\": " + std::to_string(h.nameCount) + ",\n";
        out += "    \"exports\": " + std::to_string(h.exportCount) + ",\n";
        out += "    \"imports\": " + std::to_string(h.importCount) + ",\n";
        out += "    \"generation_count\": " + std::to_string(h.generationCount) + ",\n    \"generations\": [";
        for (std::size_t i = 0; i < h.generations.size(); ++i)
            out += std::string(i == 0 ? "" : ", ") + "{\"exports\": " + std::to_string(h.generations[i].exportCount) +
                   ", \"names\": " + std::to_string(h.generations[i].nameCount) + "}";
        out += "],\n    \"stock\": " + std::string(info.stock ? "true" : "false") + ",\n";
        out += "    \"stock_guid\": " + JsonOrNull(info.stockGuid) + ",\n";
        out += std::string("    \"guid_against_stock\": ") + GuidAgainstStock(info) + ",\n";
    }
    return out + "    \"error\": " + JsonOrNull(error) + "\n  }";
}

std::string FormatShipText(const ShipList& list, std::set<std::string>& listed) {
    std::string out;
    for (const ShipFile& file : list.files)
        if (listed.insert(file.path).second) out += EscapeForLine(file.path) + '\n';
    return out;
}

std::string FormatShipTsv(const std::string& path, const ShipList& list) {
    std::string out;
    for (const ShipFile& file : list.files) out += EscapeForLine(path) + '\t' + EscapeForLine(file.path) + '\n';
    return out;
}

std::string FormatShipJson(const std::string& path, const ShipList& list, const std::vector<std::string>& errors) {
    std::string out = "  {\n    \"package\": " + JsonString(path) + ",\n    \"files\": [";
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        const ShipFile& file = list.files[i];
        out += (i == 0 ? "\n" : ",\n");
        out += "      {\"path\": " + JsonString(file.path) + ", \"size\": " + std::to_string(file.size) +
               ", \"guid\": " + JsonOrNull(file.guid) + "}";
    }
    out += list.files.empty() ? "],\n" : "\n    ],\n";
    out += "    \"problems\": [";
    for (std::size_t i = 0; i < list.problems.size(); ++i) out += (i == 0 ? "" : ", ") + JsonString(list.problems[i]);
    return out + "],\n    \"error\": " + JsonOrNull(Joined(errors, "; ")) + "\n  }";
}

} // namespace lintara::cli
