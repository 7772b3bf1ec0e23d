// The checker's text and tsv reports.
#include "cli/check/check_report.h"

#include "cli/common/display_text.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace lintara::cli {

namespace {

std::string ShownName(const std::string& name) { return EscapeForLine(AnsiToUtf8(name)); }

std::string Hex(std::uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string Generations(const PackageHeader& h) {
    std::string generations = std::to_string(h.generationCount);
    for (std::size_t i = 0; i < h.generations.size() && i < 8; ++i)
        generations += (i == 0 ? ": " : ", ") + std::to_string(h.generations[i].exportCount) + " exports and " +
                       std::to_string(h.generations[i].nameCount) + " names";
    if (h.generations.size() > 8) generations += ", ...";
    return generations;
}

class TextReport final : public CheckReport {
public:
    TextReport(const ReportStyle& style, std::ostream& out) : style_(style), out_(out) {}

    void Add(const PackageReport& report) override {
        if (!report.read) return;
        std::vector<std::vector<std::string>> lines{{"FileName", "Status"}};
        if (style_.recursive) lines.front().push_back("NeededBy");
        for (const DependencyRow* row : ShownRows(report, style_)) {
            lines.push_back({ShownName(row->spelled), EscapeForLine(row->status)});
            if (style_.recursive) lines.back().push_back(row->neededBy.empty() ? std::string() : ShownName(row->neededBy));
        }
        if (std::exchange(anyShown_, true)) out_ << '\n';
        if (style_.severalPackages) out_ << EscapeForLine(report.path) << ":\n";
        out_ << TextTable(lines);
    }

    void AddInfo(const std::string& path, const PackageInfo& info, const std::string& error) override {
        if (!error.empty()) return;
        const PackageHeader& h = info.outcome.header;
        if (std::exchange(anyShown_, true)) out_ << '\n';
        out_ << EscapeForLine(path) << "\n";
        const auto line = [&](const char* field, const std::string& value) { out_ << "  " << field << value << "\n"; };
        if (info.compressed) line("package      ", EscapeForLine(info.fileName) + ", compressed");
        line("version      ", std::to_string(h.FileVersion()));
        line("licensee     ", std::to_string(h.Licensee()));
        line("flags        ", Hex(h.packageFlags));
        line("guid         ", h.hasGuid ? GuidText(h.guid) : "none (a version before 68)");
        line("names        ", std::to_string(h.nameCount));
        line("exports      ", std::to_string(h.exportCount));
        line("imports      ", std::to_string(h.importCount));
        line("generations  ", Generations(h));
        line("stock        ", StockSentence(info));
    }

    void AddShip(const PackageReport& report, const ShipList& list) override {
        if (!report.read) return;
        for (const ShipFile& file : list.files)
            if (shipped_.insert(file.path).second) out_ << EscapeForLine(file.path) << '\n';
    }

private:
    ReportStyle style_;
    std::ostream& out_;
    bool anyShown_ = false;
    std::set<std::string> shipped_; // each path once in a run
};

class TsvReport final : public CheckReport {
public:
    TsvReport(const ReportStyle& style, std::ostream& out) : style_(style), out_(out) {}

    void Add(const PackageReport& report) override {
        if (!report.read) return;
        const std::string path = EscapeForLine(report.path) + '\t';
        for (const DependencyRow* row : ShownRows(report, style_)) {
            out_ << path << ShownName(row->spelled) << '\t' << EscapeForLine(row->status);
            if (style_.recursive) out_ << '\t' << (row->neededBy.empty() ? std::string() : ShownName(row->neededBy));
            out_ << '\n';
        }
    }

    void AddInfo(const std::string& path, const PackageInfo& info, const std::string& error) override {
        if (!error.empty()) return;
        const PackageHeader& h = info.outcome.header;
        out_ << EscapeForLine(path) << '\t' << h.FileVersion() << '\t' << h.Licensee() << '\t' << Hex(h.packageFlags) << '\t'
             << GuidTextOf(h) << '\t' << h.nameCount << '\t' << h.exportCount << '\t' << h.importCount << '\t'
             << h.generationCount << '\t' << StockWord(info) << '\n';
    }

    void AddShip(const PackageReport& report, const ShipList& list) override {
        if (!report.read) return;
        for (const ShipFile& file : list.files) out_ << EscapeForLine(report.path) << '\t' << EscapeForLine(file.path) << '\n';
    }

private:
    ReportStyle style_;
    std::ostream& out_;
};

} // namespace

std::unique_ptr<CheckReport> MakeTextReport(const ReportStyle& style, std::ostream& out) {
    return std::make_unique<TextReport>(style, out);
}

std::unique_ptr<CheckReport> MakeTsvReport(const ReportStyle& style, std::ostream& out) {
    return std::make_unique<TsvReport>(style, out);
}

} // namespace lintara::cli
