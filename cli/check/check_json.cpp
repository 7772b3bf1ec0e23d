// The checker's JSON report: an array with one object for every package, read or not.
#include "cli/check/check_report.h"

#include "cli/common/json_output.h"
#include "platform/code_page.h"
#include "platform/text.h"

namespace lintara::cli {

namespace {

Json Errors(const std::vector<std::string>& errors) { return JsonTextOrNull(Joined(errors, "; ")); }

Json Row(const DependencyRow& row, const ReportStyle& style) {
    Json json{{"name", AnsiToUtf8(row.spelled)}, {"status", JsonText(row.status)}};
    if (style.recursive) json["needed_by"] = row.neededBy.empty() ? Json(nullptr) : Json(AnsiToUtf8(row.neededBy));
    json["stock"] = row.stock;
    if (!style.identified) return json;
    json["file"] = JsonTextOrNull(row.file);
    json["guid"] = JsonTextOrNull(row.guid);
    if (!row.guidError.empty()) json["guid_error"] = JsonText(row.guidError);
    json["warning"] = JsonTextOrNull(row.warning);
    return json;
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
        Json rows = Json::array();
        for (const DependencyRow* row : ShownRows(report, style_)) rows.push_back(Row(*row, style_));
        array_.AddOverLines({{"package", JsonText(report.path)},
                             {"dependencies", std::move(rows)},
                             {"error", Errors(report.errors)},
                             {"warning", Errors(report.warnings)}});
    }

    void AddInfo(const std::string& path, const PackageInfo& info, const std::string& error) override {
        Json json{{"package", JsonText(path)}};
        if (error.empty()) json.update(Identity(info));
        json["error"] = JsonTextOrNull(error);
        array_.AddOverLines(json);
    }

    void AddShip(const PackageReport& report, const ShipList& list) override {
        Json files = Json::array();
        for (const ShipFile& file : list.files)
            files.push_back({{"path", JsonText(file.path)}, {"size", file.size}, {"guid", JsonTextOrNull(file.guid)}});
        Json problems = Json::array();
        for (const ShipProblem& problem : list.problems) problems.push_back(JsonText(ShipProblemText(problem)));
        array_.AddOverLines({{"package", JsonText(report.path)},
                             {"files", std::move(files)},
                             {"problems", std::move(problems)},
                             {"error", Errors(report.errors)}});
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
