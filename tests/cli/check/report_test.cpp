/*
 * Checks the report writers that MakeCheckReport gives for the text, TSV and JSON formats, fed
 * with PackageReport values built by hand instead of read from packages. Written is the single
 * path into a writer: it makes one for a format, a ReportStyle and a stream, adds each package in
 * turn, ends it and returns the stream's text. The per-format helpers wrap it for one package, and
 * JsonOf parses the result back. ReportStyle's flags choose the path heading for several packages,
 * the NeededBy column of a recursive run and the Missing-only filter, and the tests cover each
 * flag in each format along with the escaping of names and paths.
 */
#include "cli/check/check_report.h"

#include "tests/support/json.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace lintara::cli {
namespace {

// A row whose name is spelled as its key is (the run's tests show names in other letter case).
DependencyRow Row(std::string name, std::string status, std::string neededBy) {
    DependencyRow row;
    // spelled takes its copy before name is moved from, since a moved-from string may be left
    // holding any value.
    row.spelled = name;
    row.name = std::move(name);
    row.status = std::move(status);
    row.neededBy = std::move(neededBy);
    return row;
}

// Three direct dependencies already in name order, one of them Missing; every neededBy is empty,
// as for a package's own imports.
PackageReport Direct() {
    PackageReport report;
    report.path = "maps/a.ut2";
    report.read = true;
    report.rows = {Row("core", "System", ""), Row("engine", "Missing", ""), Row("rocks", "Textures", "")};
    return report;
}

// A recursive result: the first two rows are the package's own imports and the rest name the
// package that needed them. The rows are not in name order, and the expected outputs keep them as
// given, so the writers print rows in the order the report holds them.
PackageReport Closure() {
    PackageReport report;
    report.path = "a.ut2";
    report.read = true;
    report.rows = {Row("engine", "System", ""),     Row("rocks", "Textures", ""),       Row("core", "System", "engine"),
                   Row("xgame", "System", "engine"), Row("unrealgame", "Missing", "xgame")};
    return report;
}

// What the report of this format writes for these packages.
std::string Written(OutputFormat format, const ReportStyle& style, const std::vector<PackageReport>& reports) {
    std::ostringstream out;
    // Each package goes in through its own Add, in the given order, and End is called once after
    // the last.
    const std::unique_ptr<CheckReport> report = MakeCheckReport(format, style, out);
    for (const PackageReport& one : reports) report->Add(one);
    report->End();
    return out.str();
}
std::string FormatTextTable(const PackageReport& report, const ReportStyle& style) {
    return Written(OutputFormat::Text, style, {report});
}
std::string FormatTsvLines(const PackageReport& report, const ReportStyle& style) {
    return Written(OutputFormat::Tsv, style, {report});
}
// The JSON report of one package, its one element.
fixtures::JsonValue JsonOf(const PackageReport& report, const ReportStyle& style) {
    std::string error;
    const auto value = fixtures::ParseJson(Written(OutputFormat::Json, style, {report}), &error);
    EXPECT_TRUE(value.has_value()) << error;
    // An unparsable result or an array of another size gives an empty value, so the comparison
    // fails instead of at throwing.
    return value && value->size() == 1 ? value->at(0) : fixtures::JsonValue();
}
fixtures::JsonValue Dependency(const char* name, const char* status) {
    // Without --recursive an element has no needed_by key; rows built by Row carry stock false.
    return {{"name", name}, {"status", status}, {"stock", false}};
}
fixtures::JsonValue Dependency(const char* name, const char* status, const char* neededBy) {
    // A null neededBy gives a JSON null, the form a recursive report uses for the package's own
    // imports.
    return {{"name", name}, {"status", status}, {"needed_by", neededBy ? fixtures::JsonValue(neededBy) : nullptr}, {"stock", false}};
}

TEST(FormatTextTable, OnePackage) {
    // Each column is as wide as its longest entry, heading included, plus two spaces: FileName and
    // engine are at most 8 characters, so names pad to 10. The last column has no padding.
    EXPECT_EQ(FormatTextTable(Direct(), {}),
              "FileName  Status\n"
              "core      System\n"
              "engine    Missing\n"
              "rocks     Textures\n");
}

TEST(FormatTextTable, HeadingLineWithSeveralPackages) {
    ReportStyle style;
    style.severalPackages = true;
    // With several packages each table gets a heading line of its path and a colon.
    EXPECT_EQ(FormatTextTable(Direct(), style),
              "maps/a.ut2:\n"
              "FileName  Status\n"
              "core      System\n"
              "engine    Missing\n"
              "rocks     Textures\n");
}

TEST(FormatTextTable, MissingOnlyKeepsExactlyMissing) {
    PackageReport report = Direct();
    report.rows.push_back(Row("stone", "missing", "")); // not the status word: never produced, not kept
    ReportStyle style;
    // Only the exact word Missing counts, and the heading line stays.
    style.missingOnly = true;
    EXPECT_EQ(FormatTextTable(report, style),
              "FileName  Status\n"
              "engine    Missing\n");
}

TEST(FormatTextTable, ABlankLineBetweenTablesAndNothingForAPackageNotRead) {
    PackageReport unread;
    unread.path = "bad.u";
    unread.errors = {"not a package: wrong tag"};
    ReportStyle style;
    style.severalPackages = true;
    // A package not read prints nothing here, and the blank line goes only between two printed
    // tables, so no blank line leads or trails.
    EXPECT_EQ(Written(OutputFormat::Text, style, {unread, Direct(), unread, Direct()}),
              "maps/a.ut2:\nFileName  Status\ncore      System\nengine    Missing\nrocks     Textures\n\n"
              "maps/a.ut2:\nFileName  Status\ncore      System\nengine    Missing\nrocks     Textures\n");
}

TEST(FormatTextTable, NoRowsGivesTheHeadingsAlone) {
    PackageReport report;
    report.path = "empty.utx";
    report.read = true;
    // A package read with no rows still prints its headings.
    EXPECT_EQ(FormatTextTable(report, {}), "FileName  Status\n");
}

TEST(FormatTextTable, RecursiveAddsNeededByEmptyForTheOwnDependencies) {
    ReportStyle style;
    style.recursive = true;
    // Trace of the widths: unrealgame has 10 characters, so the first column is 12; Textures has
    // 8, so the second is 10. Rows without a NeededBy end right after the status, with no trailing
    // spaces.
    EXPECT_EQ(FormatTextTable(Closure(), style),
              "FileName    Status    NeededBy\n"
              "engine      System\n"
              "rocks       Textures\n"
              "core        System    engine\n"
              "xgame       System    engine\n"
              "unrealgame  Missing   xgame\n");
}

TEST(FormatTextTable, NamesAreShownAsUtf8AndEscapedWithoutBreakingTheColumns) {
    PackageReport report;
    report.path = "dir\nname/p\\q.u"; // a path with a newline and a backslash
    report.read = true;
    report.rows = {Row("tab\tname", "Missing", ""), Row("x\x81y", "System", ""), Row("\xE4rgerlich", "Maps", "")};
    ReportStyle style;
    style.severalPackages = true;
#ifdef _WIN32
    const std::string shownPath = "dir\\nname/p\\q.u:\n"; // the backslash separates folders on Windows
#else
    const std::string shownPath = "dir\\nname/p\\\\q.u:\n";
#endif
    // Widths are measured on the shown text: tab\tname is 9 characters, so the column is 11, and
    // the converted name, two bytes for its first character, pads as 9 characters. The newline in
    // the path shows as \n, and off Windows the backslash is doubled.
    EXPECT_EQ(FormatTextTable(report, style),
              shownPath +
              "FileName   Status\n"
              "tab\\tname  Missing\n"
              "x\\x81y     System\n"
              "\xC3\xA4rgerlich  Maps\n");
}

// One shape whether one package or several are checked: a script reads the same columns.
TEST(FormatTsvLines, ThePackageFirstWhetherOneOrSeveral) {
    ReportStyle several;
    several.severalPackages = true;
    // The TSV lines are the same with or without severalPackages: no heading, and the path first
    // on each line.
    for (const ReportStyle& style : {ReportStyle{}, several})
        EXPECT_EQ(FormatTsvLines(Direct(), style),
                  "maps/a.ut2\tcore\tSystem\nmaps/a.ut2\tengine\tMissing\nmaps/a.ut2\trocks\tTextures\n");
    several.missingOnly = true;
    // missingOnly filters TSV lines the same way as table rows.
    EXPECT_EQ(FormatTsvLines(Direct(), several), "maps/a.ut2\tengine\tMissing\n");
}

TEST(FormatTsvLines, RecursiveAddsNeededByEmptyForTheOwnDependencies) {
    ReportStyle style;
    style.recursive = true;
    // The empty NeededBy field keeps its tab, so every line of a recursive run has four fields.
    EXPECT_EQ(FormatTsvLines(Closure(), style),
              "a.ut2\tengine\tSystem\t\n"
              "a.ut2\trocks\tTextures\t\n"
              "a.ut2\tcore\tSystem\tengine\n"
              "a.ut2\txgame\tSystem\tengine\n"
              "a.ut2\tunrealgame\tMissing\txgame\n");
}

TEST(FormatTsvLines, TabsAndNewlinesInNamesAndPathsCannotSplitALine) {
    PackageReport report;
    report.path = "a\tb.u";
    report.read = true;
    report.rows = {Row("x\ty\nz", "Missing", "a\tb")};
    ReportStyle style;
    style.severalPackages = true;
    style.recursive = true;
    // Tabs and newlines become \t and \n in the path, the name and NeededBy alike, leaving exactly
    // three tabs as separators.
    EXPECT_EQ(FormatTsvLines(report, style), "a\\tb.u\tx\\ty\\nz\tMissing\ta\\tb\n");
}

TEST(JsonReport, Dependencies) {
    const fixtures::JsonValue expected = {
        {"package", "maps/a.ut2"},
        {"dependencies", {Dependency("core", "System"), Dependency("engine", "Missing"), Dependency("rocks", "Textures")}},
        {"error", nullptr},
        {"warning", nullptr}};
    // error and warning are null when there are none, and dependencies keep the order the report
    // holds.
    EXPECT_EQ(JsonOf(Direct(), {}), expected);
}

TEST(JsonReport, MissingOnlyAndNoneLeft) {
    ReportStyle style;
    style.missingOnly = true;
    PackageReport report = Direct();
    report.rows.erase(report.rows.begin() + 1);
    const fixtures::JsonValue expected = {
        {"package", "maps/a.ut2"}, {"dependencies", fixtures::JsonValue::array()}, {"error", nullptr}, {"warning", nullptr}};
    // With every remaining row filtered out, dependencies is an empty array rather than absent.
    EXPECT_EQ(JsonOf(report, style), expected);
}

TEST(JsonReport, ErrorsAndWarningsAreJoined) {
    PackageReport report;
    report.path = "bad\x81.u"; // not UTF-8: read as code page 1252
    report.errors = {"not a package: wrong tag"};
    // A package not read still gets its element, with an empty dependencies array and its error.
    const fixtures::JsonValue unread = {{"package", "bad\xC2\x81.u"},
                                        {"dependencies", fixtures::JsonValue::array()},
                                        {"error", "not a package: wrong tag"},
                                        {"warning", nullptr}};
    EXPECT_EQ(JsonOf(report, {}), unread);

    PackageReport partly = Closure();
    // A package that was read may carry errors too, from dependencies it could not follow; it
    // keeps its rows, and the messages are joined with a semicolon and a space.
    partly.errors = {"cannot follow core: /ut/System/Core.u: seek failed: Invalid argument",
                     "cannot follow xgame: /ut/System/XGame.u: not a package: wrong tag"};
    ReportStyle style;
    style.recursive = true;
    const fixtures::JsonValue followed = {
        {"package", "a.ut2"},
        {"dependencies",
         {Dependency("engine", "System", nullptr), Dependency("rocks", "Textures", nullptr), Dependency("core", "System", "engine"),
          Dependency("xgame", "System", "engine"), Dependency("unrealgame", "Missing", "xgame")}},
        {"error", "cannot follow core: /ut/System/Core.u: seek failed: Invalid argument; "
                  "cannot follow xgame: /ut/System/XGame.u: not a package: wrong tag"},
        {"warning", nullptr}};
    EXPECT_EQ(JsonOf(partly, style), followed);

    PackageReport later;
    later.path = "later.u";
    later.read = true;
    later.warnings = {"version 868 is of a later engine generation", "core (/ut/System/Core.u): version 900 is of a later engine generation"};
    // Several warnings are joined the same way, in the order held.
    EXPECT_EQ(JsonOf(later, {}).at("warning"), "version 868 is of a later engine generation; "
                                               "core (/ut/System/Core.u): version 900 is of a later engine generation");
}

TEST(JsonReport, NamesFromCodePage1252AndNoControlCharacterRaw) {
    PackageReport report;
    report.path = "p.u";
    report.read = true;
    report.rows = {Row("x\x81y", "Missing", ""), Row("\xE4rger", "System", "x\x81y")};
    ReportStyle style;
    style.recursive = true;
    const std::string json = Written(OutputFormat::Json, style, {report});
    EXPECT_NE(json.find("\"x\\u0081y\""), std::string::npos) << json;
    const fixtures::JsonValue rows = JsonOf(report, style).at("dependencies");
    // After parsing, name and needed_by hold the UTF-8 of the converted text.
    EXPECT_EQ(rows.at(0), Dependency("x\xC2\x81y", "Missing", nullptr));
    EXPECT_EQ(rows.at(1), Dependency("\xC3\xA4rger", "System", "x\xC2\x81y"));
}

TEST(JsonReport, AnArrayOfOneObjectAPackageWithOneDependencyALine) {
    const std::string json = Written(OutputFormat::Json, {}, {Direct(), Direct()});
    // Two-space indentation per level, each package one object of the array.
    EXPECT_TRUE(json.starts_with("[\n  {\n    \"package\": \"maps/a.ut2\",\n    \"dependencies\": [\n      {"));
    // Objects are separated by a comma after the closing brace.
    EXPECT_NE(json.find("},\n  {\n"), std::string::npos);
    EXPECT_TRUE(json.ends_with("\n  }\n]\n"));
    // Two packages added give two elements, even when they are the same package.
    EXPECT_EQ(fixtures::ParseJson(json)->size(), 2u);
}

} // namespace
} // namespace lintara::cli
