// The checker's JSON report: an array with one object for every package, read or not.
#include "cli/check/check_report.h"

#include "cli/common/json_output.h"
#include "platform/code_page.h"
#include "platform/text.h"

namespace lintara::cli {

namespace {

// The errors or warnings of a package, joined; null for none.
std::string Messages(const std::vector<std::string>& messages) {
    const std::string joined = Joined(messages, "; ");
    return joined.empty() ? "null" : JsonString(joined);
}

std::string Row(const DependencyRow& row, const ReportStyle& style) {
    JsonObjectLine json;
    json.Text("name", AnsiToUtf8(row.spelled)).Text("status", StatusText(row));
    if (style.recursive) json.TextOrNull("needed_by", AnsiToUtf8(row.neededBy));
    json.Bool("stock", row.stock);
    if (!style.identified) return json.Line();
    json.TextOrNull("file", row.file).TextOrNull("guid", row.guid);
    if (const std::string guidError = GuidErrorText(row); !guidError.empty()) json.Text("guid_error", guidError);
    return json.TextOrNull("warning", row.modified ? ModifiedStockText(row) : std::string()).Line();
}

// In JSON: how the GUID stands against the stock one; null for a custom package.
Json GuidAgainstStock(const PackageInfo& info) {
    switch (info.guid) {
    case StockSet::Guid::NotStock: return nullptr;
    case StockSet::Guid::Equal: return "equal";
    case StockSet::Guid::Differs: return "differing";
    case StockSet::Guid::Unknown: return "unknown";
    }
    return nullptr;
}

Json Identity(const PackageInfo& info) {
    const PackageHeader& h = info.outcome.header;
    Json generations = Json::array();
    for (const Generation& generation : h.generations)
        generations.push_back({{"exports", generation.exportCount}, {"names", generation.nameCount}});
    return {{"compressed", info.compressed},
            {"version", h.FileVersion()},
            {"licensee", h.Licensee()},
            {"flags", h.packageFlags},
            {"guid", JsonTextOrNull(GuidTextOf(h))},
            {"names", h.nameCount},
            {"exports", h.exportCount},
            {"imports", h.importCount},
            {"generation_count", h.generationCount},
            {"generations", std::move(generations)},
            {"stock", info.stock},
            {"stock_guid", JsonTextOrNull(info.stockGuid)},
            {"guid_against_stock", GuidAgainstStock(info)}};
}

class JsonReport final : public CheckReport {
public:
    JsonReport(const ReportStyle& style, std::ostream& out) : style_(style), array_(out) {}

    void Add(const PackageReport& report) override {
        std::vector<std::string> rows;
        for (const DependencyRow* row : ShownRows(report, style_)) rows.push_back(Row(*row, style_));
        array_.BeginObject();
        array_.Member("package", JsonString(report.path));
        array_.MemberOfLines("dependencies", rows);
        array_.Member("error", Messages(ErrorTexts(report)));
        array_.Member("warning", Messages(WarningTexts(report)));
        array_.EndObject();
    }

    void AddInfo(const std::string& path, const PackageInfo& info, const std::string& error) override {
        Json json{{"package", JsonText(path)}};
        if (error.empty()) json.update(Identity(info));
        json["error"] = JsonTextOrNull(error);
        array_.AddOverLines(json);
    }

    void AddShip(const PackageReport& report, const ShipList& list) override {
        std::vector<std::string> files;
        for (const ShipFile& file : list.files)
            files.push_back(JsonObjectLine().Text("path", file.path).Number("size", file.size).TextOrNull("guid", file.guid).Line());
        Json problems = Json::array();
        for (const ShipProblem& problem : list.problems) problems.push_back(JsonText(ShipProblemText(problem)));
        array_.BeginObject();
        array_.Member("package", JsonString(report.path));
        array_.MemberOfLines("files", files);
        array_.Member("problems", OneLine(problems));
        array_.Member("error", Messages(ErrorTexts(report)));
        array_.EndObject();
    }

    void End() override { array_.End(); }

private:
    ReportStyle style_;
    JsonArrayWriter array_;
};

} // namespace

std::unique_ptr<CheckReport> MakeJsonReport(const ReportStyle& style, std::ostream& out) {
    return std::make_unique<JsonReport>(style, out);
}

} // namespace lintara::cli
