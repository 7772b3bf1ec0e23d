// The checker's dot report: the dependency graph of every package given, as one Graphviz digraph
// written once the last package is checked.
#include "cli/check/check_report.h"

#include "cli/common/display_text.h"
#include "platform/code_page.h"
#include "platform/text.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace lintara::cli {

namespace {

// The styles a node can have; a node has one fill (custom, cached, missing, stock or modified)
// or is a package given, and may also be one that could not be read.
enum Style : unsigned {
    kGiven = 1u << 0,
    kCustom = 1u << 1,
    kCached = 1u << 2,
    kMissing = 1u << 3,
    kStock = 1u << 4,
    kModified = 1u << 5,
    kUnread = 1u << 6,
};

struct StyleText {
    Style style;
    const char* className; // the SVG class, for a page that styles or picks the nodes
    const char* attributes;
    const char* meaning; // the legend's text
};

constexpr StyleText kStyles[] = {
    {kGiven, "given", "penwidth=2, fontname=\"Helvetica-Bold\"", "a package given"},
    {kCustom, "custom", "fillcolor=\"#a8d8f0\", color=\"#2878a8\"", "custom, installed"},
    {kCached, "cached", "fillcolor=\"#ffd080\", color=\"#b07800\"", "custom, only in the cache"},
    {kMissing, "missing", "fillcolor=\"#f08080\", color=\"#b00000\"", "missing"},
    {kStock, "stock", "fillcolor=\"#dddddd\", color=\"#909090\", fontcolor=\"#404040\"", "stock"},
    {kModified, "modified", "fillcolor=\"#dddddd\", color=\"#d00000\", fontcolor=\"#404040\", peripheries=2",
     "stock, but another GUID: modified"},
    {kUnread, "unread", "style=\"rounded,filled,dashed\"", "could not be read"},
};

// The text as a DOT string that shows it as the other formats show a name: a control character
// or a byte that is no UTF-8 as \t, \n, \r or \xHH, as EscapeForLine writes it, and everything
// else, a backslash and a quote too, as itself. Inside the quotes a backslash and a quote are
// escaped, and "&" is written "&amp;" since Graphviz reads entities in labels.
std::string DotString(std::string_view utf8) {
    std::string shown;
    for (std::size_t start = 0;;) {
        // Each backslash is kept as it is, whatever EscapeForLine does with it on this system.
        const std::size_t end = std::min(utf8.find('\\', start), utf8.size());
        shown += EscapeForLine(utf8.substr(start, end - start));
        if (end == utf8.size()) break;
        shown += '\\';
        start = end + 1;
    }
    std::string quoted = "\"";
    for (const char c : shown) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c == '&' ? std::string("&amp;") : std::string(1, c);
    }
    return quoted + '"';
}

// One package of the graph.
struct Node {
    std::string label;   // a DOT string
    std::string tooltip; // a DOT string: where it was found, or why it could not be read
    unsigned styles = 0;
    bool stock = false;  // drawn among the stock packages
    bool shown = false;  // kept by itself: a package given, or a row that the style shows
    std::set<std::size_t> imports;
};

// The styles of a dependency's node.
unsigned RowStyles(const DependencyRow& row, bool recursive) {
    unsigned styles = row.IsMissing()                            ? kMissing
                      : row.modified                             ? kModified
                      : row.stock                                ? kStock
                      : row.kind == PackageLocation::Kind::Cache ? kCached
                                                                 : kCustom;
    // When following, a package that the installation holds and that was not followed could not be read.
    if (recursive && !row.IsMissing() && !row.followed) styles |= kUnread;
    return styles;
}

// The attributes of a node of these styles.
std::string Attributes(unsigned styles) {
    std::string classes, attributes;
    for (const StyleText& style : kStyles) {
        if (!(styles & style.style)) continue;
        if (!classes.empty()) classes += ' ';
        classes += style.className;
        attributes += std::string(", ") + style.attributes;
    }
    return "class=\"" + classes + "\"" + attributes;
}

class DotReport final : public CheckReport {
public:
    DotReport(const ReportStyle& style, std::ostream& out) : style_(style), out_(out) {}

    void Add(const PackageReport& report) override {
        const std::size_t given = GivenNode(report);
        if (!report.read) return;
        std::set<const DependencyRow*> shown;
        for (const DependencyRow* row : ShownRows(report, style_)) shown.insert(row);
        for (const DependencyRow& row : report.rows) {
            const std::size_t node = RowNode(row);
            nodes_[node].shown = nodes_[node].shown || shown.count(&row);
            if (row.neededBy.empty()) nodes_[given].imports.insert(node);
        }
        for (const DependencyRow& row : report.rows) {
            Node& importer = nodes_[byName_.at(row.name)];
            for (const std::string& name : row.imports)
                if (const auto imported = byName_.find(name); imported != byName_.end()) importer.imports.insert(imported->second);
        }
    }

    // --info goes with no graph.
    void AddInfo(const std::string&, const PackageInfo&, const std::string&) override {}

    // --ship: the closure that the game loads, whose custom packages that the installation holds travel.
    void AddShip(const PackageReport& report, const ShipList&) override { Add(report); }

    void End() override { Write(); }

private:
    std::size_t GivenNode(const PackageReport& report) {
        const auto [at, added] = byPath_.emplace(report.path, nodes_.size());
        if (added) {
            Node node;
            node.label = DotString(report.path);
            node.tooltip = DotString(report.read ? "a package given" : Joined(ErrorTexts(report), "; "));
            node.styles = kGiven | (report.read ? 0u : kUnread);
            node.shown = true;
            nodes_.push_back(std::move(node));
        }
        return at->second;
    }

    std::size_t RowNode(const DependencyRow& row) {
        const auto [at, added] = byName_.emplace(row.name, nodes_.size());
        if (added) {
            Node node;
            node.label = DotString(AnsiToUtf8(row.spelled));
            node.tooltip = DotString(StatusText(row));
            node.styles = RowStyles(row, style_.recursive);
            node.stock = row.stock;
            nodes_.push_back(std::move(node));
        }
        return at->second;
    }

    // Which nodes the graph keeps: all of them; with --missing-only or --custom-only the packages
    // given, the rows shown and every package on a path from one to the other.
    std::vector<bool> Kept() const {
        std::vector<bool> kept(nodes_.size(), !style_.missingOnly && !style_.customOnly);
        if (!style_.missingOnly && !style_.customOnly) return kept;
        std::vector<std::vector<std::size_t>> importers(nodes_.size());
        for (std::size_t node = 0; node < nodes_.size(); ++node)
            for (const std::size_t imported : nodes_[node].imports) importers[imported].push_back(node);
        std::vector<std::size_t> todo;
        for (std::size_t node = 0; node < nodes_.size(); ++node)
            if (nodes_[node].shown) {
                kept[node] = true;
                todo.push_back(node);
            }
        while (!todo.empty()) {
            const std::size_t node = todo.back();
            todo.pop_back();
            for (const std::size_t importer : importers[node])
                if (!kept[importer]) {
                    kept[importer] = true;
                    todo.push_back(importer);
                }
        }
        return kept;
    }

    void WriteNode(std::size_t node, const char* indent) {
        const Node& n = nodes_[node];
        out_ << indent << 'n' << node << " [label=" << n.label << ", tooltip=" << n.tooltip << ", "
             << Attributes(n.styles) << "];\n";
    }

    // A sample node of each style that the graph uses, with what it means.
    void WriteLegend(unsigned used) {
        out_ << "  subgraph cluster_legend {\n"
                "    label=\"legend\"; style=rounded; color=\"#c0c0c0\"; fontsize=10;\n";
        for (std::size_t i = 0; i < std::size(kStyles); ++i)
            if (used & kStyles[i].style)
                out_ << "    legend" << i << " [label=\"" << kStyles[i].meaning << "\", tooltip=\"" << kStyles[i].meaning
                     << "\", " << Attributes(kStyles[i].style) << "];\n";
        out_ << "  }\n";
    }

    void Write() {
        const std::vector<bool> kept = Kept();
        out_ << "digraph closure {\n"
                "  graph [rankdir=LR, fontname=\"Helvetica\", fontsize=12];\n"
                "  node [shape=box, style=\"rounded,filled\", fillcolor=white, fontname=\"Helvetica\", fontsize=11];\n"
                "  edge [color=\"#606060\", arrowsize=0.6];\n";
        unsigned used = 0;
        bool anyStock = false;
        for (std::size_t node = 0; node < nodes_.size(); ++node) {
            if (!kept[node]) continue;
            used |= nodes_[node].styles;
            anyStock = anyStock || nodes_[node].stock;
            if (!nodes_[node].stock) WriteNode(node, "  ");
        }
        // The stock packages together, so that a map's many stock imports stand apart from its few custom ones.
        if (anyStock) {
            out_ << "  subgraph cluster_stock {\n"
                    "    label=\"stock\"; style=\"rounded,filled\"; fillcolor=\"#f6f6f6\"; color=\"#c8c8c8\";\n";
            for (std::size_t node = 0; node < nodes_.size(); ++node)
                if (kept[node] && nodes_[node].stock) WriteNode(node, "    ");
            out_ << "  }\n";
        }
        for (std::size_t node = 0; node < nodes_.size(); ++node)
            for (const std::size_t imported : nodes_[node].imports)
                if (kept[node] && kept[imported]) out_ << "  n" << node << " -> n" << imported << ";\n";
        WriteLegend(used);
        out_ << "}\n";
    }

    ReportStyle style_;
    std::ostream& out_;
    std::vector<Node> nodes_;
    std::map<std::string, std::size_t> byPath_; // the packages given
    std::map<std::string, std::size_t> byName_; // the packages of their closures
};

} // namespace

std::unique_ptr<CheckReport> MakeDotReport(const ReportStyle& style, std::ostream& out) {
    return std::make_unique<DotReport>(style, out);
}

} // namespace lintara::cli
