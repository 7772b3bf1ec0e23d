// The checker's dot report as Graphviz itself reads and draws it: against the closure that the
// JSON report gives, over the corpus in every mode, with names that DOT could misread.
#include "tests/cli/check/cli_test_support.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/json.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace lintara::clitest {
namespace {

using namespace fixtures;
using Args = std::vector<std::string>;
using Edges = std::set<std::pair<std::string, std::string>>;
using Labels = std::set<std::string>;

std::string Contents(const std::filesystem::path& path) { return fixtures::ReadFile(path).value_or(""); }

// Why the tests that draw cannot run here, or empty when they can.
std::string NoDot() {
#ifdef _WIN32
    return "Graphviz is not run under Windows";
#else
    return std::system("command -v dot >/dev/null 2>&1") == 0 ? "" : "no dot here: install graphviz";
#endif
}

bool HasClass(const std::string& classes, const std::string& name) {
    std::istringstream words(classes);
    for (std::string word; words >> word;)
        if (word == name) return true;
    return false;
}

// The graph as Graphviz reads and draws it: each package's label as drawn, with its classes; the
// labels in the stock cluster; the edges between labels; the legend's labels.
struct Drawn {
    std::map<std::string, std::string> classes; // by label, every node but the legend's
    Labels stock;
    Edges edges;
    Labels legend;

    Labels Nodes() const {
        Labels labels;
        for (const auto& [label, classes] : classes) labels.insert(label);
        return labels;
    }
    Labels ImportsOf(const std::string& label) const {
        Labels imports;
        for (const auto& [from, to] : edges)
            if (from == label) imports.insert(to);
        return imports;
    }
};

// Draws the DOT text with dot, as SVG and as Graphviz's JSON (which gives each label as drawn),
// in the tree; dot must take it without a word.
Drawn Draw(const TempTree& tree, const std::string& dotText) {
    const std::string in = tree / "graph.dot", svg = tree / "graph.svg", json = tree / "graph.json", err = tree / "dot.err";
    std::ofstream(in, std::ios::binary) << dotText;
    const std::string command = "dot -Tsvg -o '" + svg + "' -Tjson -o '" + json + "' '" + in + "' 2>'" + err + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << dotText;
    EXPECT_EQ(Contents(err), "") << dotText;
    EXPECT_NE(Contents(svg).find("</svg>"), std::string::npos);

    Drawn drawn;
    std::string error;
    const std::optional<JsonValue> graph = ParseJson(Contents(json), &error);
    if (!graph) {
        ADD_FAILURE() << "dot's JSON: " << error;
        return drawn;
    }
    const JsonValue objects = graph->value("objects", JsonValue::array());
    std::map<std::string, std::set<std::size_t>> clusters;
    std::vector<std::string> labels(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].contains("nodes")) {
            clusters[objects[i].at("name")] = objects[i].at("nodes").get<std::set<std::size_t>>();
            continue;
        }
        for (const JsonValue& op : objects[i].value("_ldraw_", JsonValue::array()))
            if (op.at("op") == "T") labels[i] += op.at("text").get<std::string>();
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].contains("nodes")) continue;
        if (clusters["cluster_legend"].count(i)) {
            drawn.legend.insert(labels[i]);
            continue;
        }
        EXPECT_FALSE(drawn.classes.count(labels[i])) << "two nodes drawn as " << labels[i];
        drawn.classes[labels[i]] = objects[i].value("class", "");
        if (clusters["cluster_stock"].count(i)) drawn.stock.insert(labels[i]);
    }
    for (const JsonValue& edge : graph->value("edges", JsonValue::array()))
        drawn.edges.emplace(labels.at(edge.at("tail")), labels.at(edge.at("head")));
    return drawn;
}

// Every file of the corpus, in byte order; none when it is absent.
std::vector<std::string> CorpusFiles() {
    const std::filesystem::path& corpus = fixtures::Corpus();
    std::vector<std::string> files;
    if (!std::filesystem::is_directory(corpus)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// A made-up installation that holds some of what the corpus's packages need, of every kind: stock
// with the stock GUID (core, engine, xgame, epicparticles), modified stock (aw-2004particles),
// custom (zweaponstextures2), custom only in the cache (zenwicons), a file that is no package
// (xinterface); the rest is missing.
class DotTest : public ::testing::Test {
protected:
    DotTest() {
        tree.AddFile("ut/System/Core.u", PackageWith({}, kCoreGuid));
        tree.AddFile("ut/System/Engine.u", PackageWith({"Core"}, kEngineGuid));
        tree.AddFile("ut/System/XGame.u", PackageWith({"Engine", "Core", "UnrealGame"}, kXGameGuid));
        tree.AddFile("ut/System/XInterface.u", "no package at all, but long enough to hold a header............");
        tree.AddFile("ut/Textures/EpicParticles.utx", PackageWith({"Engine", "Core"}, kEpicParticlesGuid));
        tree.AddFile("ut/Textures/AW-2004Particles.utx", PackageWith({"Engine"}, kOtherGuid));
        tree.AddFile("ut/Textures/ZWeaponsTextures2.utx", PackageWith({"Engine", "ZenWIcons"}, "22222222222222222222222222222222"));
        tree.AddFile("ut/Cache/33333333333333333333333333333333.uxx", PackageWith({"Core"}, "33333333333333333333333333333333"));
        tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n33333333333333333333333333333333=ZenWIcons.utx\r\n");
    }

    RunResult Check(const Args& mode, const std::string& format, const Args& packages) {
        Args arguments = {"--ut-dir", ut, "--format", format};
        arguments.insert(arguments.end(), mode.begin(), mode.end());
        arguments.insert(arguments.end(), packages.begin(), packages.end());
        return RunInProcess(arguments);
    }
    // The JSON report's dependencies of one package.
    JsonValue Rows(const Args& mode, const std::string& package) {
        const RunResult r = Check(mode, "json", {package});
        const std::optional<JsonValue> report = ParseJson(r.out);
        if (!report || report->size() != 1) {
            ADD_FAILURE() << r.out;
            return JsonValue::array();
        }
        return report->at(0).at("dependencies");
    }

    TempTree tree;
    ScopedHome home{(tree / "home").string()};
    const std::string ut = (tree / "ut").string();
};

TEST_F(DotTest, DotDrawsTheCorpusInEveryMode) {
    if (const std::string why = NoDot(); !why.empty()) GTEST_SKIP() << why;
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << fixtures::Corpus();
    // The packages that cannot be read, as the game reads them and otherwise: those with an error
    // when their dependencies are not followed.
    std::map<bool, Labels> unreadable;
    for (const bool asGame : {false, true}) {
        const std::optional<JsonValue> reports = ParseJson(Check(asGame ? Args{"--as-game"} : Args{}, "json", files).out);
        ASSERT_TRUE(reports.has_value());
        for (const JsonValue& report : *reports)
            if (!report.at("error").is_null()) unreadable[asGame].insert(report.at("package").get<std::string>());
    }
    EXPECT_EQ(unreadable[false].size(), 2u); // README.md and MANIFEST.tsv
    EXPECT_EQ(unreadable[true].size(), 3u);  // and a package of a later engine generation
    const Args modes[] = {{}, {"--recursive"}, {"--as-game"}, {"--as-game", "--recursive"}, {"--ship"},
                          {"--missing-only", "--recursive"}, {"--custom-only"}};
    for (const Args& mode : modes) {
        SCOPED_TRACE(::testing::PrintToString(mode));
        const Labels& unread = unreadable[std::count(mode.begin(), mode.end(), "--as-game") + std::count(mode.begin(), mode.end(), "--ship") > 0];
        // Each file alone, then all of them in one graph.
        std::vector<Args> runs;
        for (const std::string& file : files) runs.push_back({file});
        runs.push_back(files);
        for (const Args& packages : runs) {
            SCOPED_TRACE(packages.size() == 1 ? packages.front() : "all the corpus");
            const RunResult r = Check(mode, "dot", packages);
            ASSERT_TRUE(r.out.starts_with("digraph closure {\n") && r.out.ends_with("}\n")) << r.out;
            EXPECT_EQ(r.out.find("digraph", 1), std::string::npos);
            const Drawn drawn = Draw(tree, r.out);
            // Every package given is a node, marked when it could not be read (as said on standard error).
            for (const std::string& file : packages) {
                ASSERT_TRUE(drawn.classes.count(file)) << r.out;
                EXPECT_TRUE(HasClass(drawn.classes.at(file), "given"));
                EXPECT_EQ(HasClass(drawn.classes.at(file), "unread"), unread.count(file) > 0);
                if (unread.count(file)) {
                    EXPECT_NE(r.err.find("lintara-check: " + file + ": "), std::string::npos);
                }
            }
            EXPECT_FALSE(drawn.legend.empty());
        }
    }
}

// Each node and edge of the graph is the closure's: the JSON report's names, each needed_by as an
// edge, and each package read with an edge to every package it imports, as a check of its file
// alone gives them; without --recursive, the package's own dependencies. The styles say what the
// JSON rows say.
TEST_F(DotTest, TheGraphIsTheClosureThatJsonGives) {
    if (const std::string why = NoDot(); !why.empty()) GTEST_SKIP() << why;
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << fixtures::Corpus();
    std::size_t followed = 0, extraEdges = 0;
    for (const Args& mode : {Args{"--as-game", "--recursive"}, Args{"--recursive"}, Args{"--as-game"}, Args{}}) {
        const bool recursive = std::count(mode.begin(), mode.end(), "--recursive") > 0;
        for (const std::string& file : files) {
            SCOPED_TRACE(::testing::PrintToString(mode) + " " + file);
            const JsonValue rows = Rows(mode, file);
            const Drawn drawn = Draw(tree, Check(mode, "dot", {file}).out);
            Labels names = {file};
            Edges neededBy;
            for (const JsonValue& row : rows) {
                const std::string name = row.at("name");
                names.insert(name);
                const JsonValue by = row.value("needed_by", JsonValue());
                neededBy.emplace(by.is_null() ? file : by.get<std::string>(), name);
            }
            EXPECT_EQ(drawn.Nodes(), names);
            for (const auto& edge : neededBy) EXPECT_TRUE(drawn.edges.count(edge)) << edge.first << " -> " << edge.second;
            if (!recursive) {
                EXPECT_EQ(drawn.edges, neededBy);
            }
            extraEdges += drawn.edges.size() - neededBy.size();
            for (const JsonValue& row : rows) {
                const std::string name = row.at("name"), status = row.at("status");
                const std::string classes = drawn.classes.count(name) ? drawn.classes.at(name) : "";
                SCOPED_TRACE(name + " " + status + " " + classes);
                const bool stock = row.at("stock"), missing = status == "Missing";
                const bool modified = row.contains("warning") && !row.at("warning").is_null();
                EXPECT_EQ(drawn.stock.count(name) > 0, stock);
                EXPECT_EQ(HasClass(classes, "missing"), missing);
                EXPECT_EQ(HasClass(classes, "modified"), !missing && modified);
                EXPECT_EQ(HasClass(classes, "stock"), !missing && !modified && stock);
                EXPECT_EQ(HasClass(classes, "cached"), !missing && !stock && status == "Cache");
                EXPECT_EQ(HasClass(classes, "custom"), !missing && !stock && status != "Cache");
                if (missing || !recursive) {
                    EXPECT_TRUE(drawn.ImportsOf(name).empty());
                    EXPECT_FALSE(HasClass(classes, "unread"));
                }
                if (missing || !recursive || !row.contains("file")) continue;
                // Its own imports, from a check of its file alone.
                const RunResult own = Check({}, "json", {ut + "/" + row.at("file").get<std::string>()});
                const JsonValue report = ParseJson(own.out).value_or(JsonValue::array({{}})).at(0);
                Labels imports;
                for (const JsonValue& dependency : report.value("dependencies", JsonValue::array()))
                    imports.insert(dependency.at("name").get<std::string>());
                EXPECT_EQ(drawn.ImportsOf(name), imports);
                EXPECT_EQ(HasClass(classes, "unread"), !report.at("error").is_null());
                followed += report.at("error").is_null();
            }
        }
    }
    // The corpus and the made-up installation make a closure worth the name.
    EXPECT_GE(followed, 20u);
    EXPECT_GE(extraEdges, 10u);
}

// The packages given, those shown and every package on a path from one to the other, with the
// edges between them: what --missing-only and --custom-only keep of the whole graph.
std::pair<Labels, Edges> KeptOf(const Drawn& whole, const Labels& given, const Labels& shown) {
    Labels kept = given;
    std::vector<std::string> todo(shown.begin(), shown.end());
    kept.insert(shown.begin(), shown.end());
    while (!todo.empty()) {
        const std::string node = todo.back();
        todo.pop_back();
        for (const auto& [from, to] : whole.edges)
            if (to == node && kept.insert(from).second) todo.push_back(from);
    }
    Edges edges;
    for (const auto& edge : whole.edges)
        if (kept.count(edge.first) && kept.count(edge.second)) edges.insert(edge);
    return {kept, edges};
}

TEST_F(DotTest, FiltersKeepThePackagesTheyKeepAndThePathsToThem) {
    if (const std::string why = NoDot(); !why.empty()) GTEST_SKIP() << why;
    // filters -> mod, core, gone, xgame; mod -> lost, engine, modsounds; modsounds -> core;
    // xgame -> engine, core, unrealgame, modsounds; engine -> core. Missing: gone, lost, unrealgame;
    // custom: mod, modsounds, gone, lost. Mod needs modsounds first, and names it as it is drawn.
    tree.AddFile("ut/Textures/Mod.utx", PackageWith({"Lost", "Engine", "ModSounds"}, "55555555555555555555555555555555"));
    tree.AddFile("ut/Sounds/ModSounds.uax", PackageWith({"Core"}, "66666666666666666666666666666666"));
    tree.AddFile("ut/System/XGame.u", PackageWith({"Engine", "Core", "UnrealGame", "MODSOUNDS"}, kXGameGuid));
    const std::string map = tree.AddFile("Filters.ut2", PackageWith({"Mod", "Core", "Gone", "XGame"}, kOtherGuid)).string();
    struct Case {
        Args mode;
        Labels nodes;
        Edges edges;
    };
    const Case cases[] = {
        {{"--missing-only", "--recursive"},
         {map, "Mod", "Gone", "XGame", "Lost", "UnrealGame"},
         {{map, "Mod"}, {map, "Gone"}, {map, "XGame"}, {"Mod", "Lost"}, {"XGame", "UnrealGame"}}},
        // A custom package behind a stock one keeps the stock one as the path to it.
        {{"--custom-only", "--recursive"},
         {map, "Mod", "Gone", "XGame", "Lost", "ModSounds"},
         {{map, "Mod"}, {map, "Gone"}, {map, "XGame"}, {"Mod", "Lost"}, {"Mod", "ModSounds"}, {"XGame", "ModSounds"}}},
        {{"--custom-only", "--missing-only", "--recursive"},
         {map, "Mod", "Gone", "Lost"},
         {{map, "Mod"}, {map, "Gone"}, {"Mod", "Lost"}}},
        {{"--missing-only"}, {map, "Gone"}, {{map, "Gone"}}},
        {{"--custom-only"}, {map, "Mod", "Gone"}, {{map, "Mod"}, {map, "Gone"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mode));
        const Drawn drawn = Draw(tree, Check(c.mode, "dot", {map}).out);
        EXPECT_EQ(drawn.Nodes(), c.nodes);
        EXPECT_EQ(drawn.edges, c.edges);
    }
    // Nothing to keep: the package alone.
    tree.AddFile("ut/System/UnrealGame.u", PackageWith({}, "77777777777777777777777777777777"));
    const std::string whole = tree.AddFile("Whole.ut2", PackageWith({"XGame"}, kOtherGuid)).string();
    EXPECT_EQ(Draw(tree, Check({"--missing-only", "--recursive"}, "dot", {whole}).out).Nodes(), Labels{whole});
}

// Over the corpus: a filter keeps of the whole graph exactly the packages that the JSON report
// shows with the same filter, and the paths from the package given to them.
TEST_F(DotTest, FiltersOverTheCorpusKeepTheRowsShownAndThePathsToThem) {
    if (const std::string why = NoDot(); !why.empty()) GTEST_SKIP() << why;
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << fixtures::Corpus();
    std::size_t dropped = 0;
    for (const Args& mode : {Args{"--recursive"}, Args{"--as-game", "--recursive"}}) {
        for (const std::string& file : files) {
            const Drawn whole = Draw(tree, Check(mode, "dot", {file}).out);
            for (const Args& filter : {Args{"--missing-only"}, Args{"--custom-only"}}) {
                Args filtered = mode;
                filtered.insert(filtered.end(), filter.begin(), filter.end());
                SCOPED_TRACE(::testing::PrintToString(filtered) + " " + file);
                Labels shown;
                for (const JsonValue& row : Rows(filtered, file)) shown.insert(row.at("name").get<std::string>());
                const auto [nodes, edges] = KeptOf(whole, {file}, shown);
                const Drawn kept = Draw(tree, Check(filtered, "dot", {file}).out);
                EXPECT_EQ(kept.Nodes(), nodes);
                EXPECT_EQ(kept.edges, edges);
                dropped += whole.Nodes().size() - kept.Nodes().size();
            }
        }
    }
    EXPECT_GT(dropped, 0u);
}

// Names that DOT could misread, and a path with a quote, a backslash and a letter beyond ASCII,
// are drawn as themselves: a control character as the other formats show it (\t, \n, \xHH),
// everything else as it is.
TEST_F(DotTest, NamesAreDrawnAsThemselves) {
    if (const std::string why = NoDot(); !why.empty()) GTEST_SKIP() << why;
    // In code page 1252, as packages hold them, and shown as spelled.
    const std::vector<std::string> names = {"Say\"Hi\"", "Back\\Slash", "Ends\\", "Tab\tName", "Line\nBreak", "Bell\x07",
                                            "X\x81Y", "\xC4rger", "Caf\xC9", "&amp;", "\\N", "<b>&", "\x80uro"};
    const Labels shown = {"Say\"Hi\"", "Back\\Slash", "Ends\\", "Tab\\tName", "Line\\nBreak", "Bell\\x07", "X\\x81Y",
                          "\xC3\x84rger", "Caf\xC3\x89", "&amp;", "\\N", "<b>&", "\xE2\x82\xACuro"};
    const std::string map = tree.AddFile("maps/Q\"uote \\ \xC3\x84.ut2", PackageWith(names, kOtherGuid)).string();
    const RunResult r = Check({"--recursive"}, "dot", {map});
    EXPECT_EQ(r.status, 1);
    Labels expected = shown;
    expected.insert(map);
    EXPECT_EQ(Draw(tree, r.out).Nodes(), expected);
    // In the SVG, as XML writes them.
    const std::string svg = Contents(tree / "graph.svg");
    for (const char* text : {"Say&quot;Hi&quot;", "&lt;b&gt;&amp;<", ">&amp;amp;<", ">\xC3\x84rger<", ">Tab\\tName<", ">\\N<"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
}

// One graph whatever the number of packages: each package once, one that cannot be read too, with
// its error on standard error as in every format.
TEST_F(DotTest, OneGraphForAllThePackagesGiven) {
    const std::string map = tree.AddFile("Map.ut2", PackageWith({"Engine", "Gone"}, kOtherGuid)).string();
    // Other spells engine otherwise: the node is named as the first package given spells it.
    const std::string other = tree.AddFile("Other.ut2", PackageWith({"ENGINE", "XGame"}, kOtherGuid)).string();
    const std::string absent = (tree / "Absent.ut2").string();
    const RunResult r = Check({"--recursive"}, "dot", {map, absent, other, map});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, Check({"--recursive"}, "text", {map, absent, other, map}).err);
    EXPECT_EQ(r.err, "lintara-check: " + absent + ": cannot open: " + NoSuchFileText() + "\n");
    EXPECT_EQ(r.out.find("digraph", 1), std::string::npos);
    if (const std::string why = NoDot(); !why.empty()) GTEST_SKIP() << why;
    const Drawn drawn = Draw(tree, r.out);
    EXPECT_EQ(drawn.Nodes(), (Labels{map, absent, other, "Engine", "Gone", "Core", "XGame", "UnrealGame"}));
    EXPECT_EQ(drawn.classes.at(absent), "given unread");
    EXPECT_EQ(drawn.classes.at(map), "given");
    EXPECT_EQ(drawn.ImportsOf(absent), Labels{});
    EXPECT_EQ(drawn.ImportsOf(other), (Labels{"Engine", "XGame"}));
    EXPECT_EQ(drawn.stock, (Labels{"Engine", "Core", "XGame", "UnrealGame"}));
    // The legend has a sample of each style used, and only those.
    EXPECT_EQ(drawn.legend, (Labels{"a package given", "missing", "stock", "could not be read"}));
}

} // namespace
} // namespace lintara::clitest
