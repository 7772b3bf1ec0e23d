/*
 * Decides where each file of a download lands in a game installation. GameLayout is built from the
 * game's search folders, keeping only those inside the installation that are neither a cache,
 * Lintara's own folder nor Cache. ShapeOf looks once at every entry path of a source to find its
 * mod folders and a single wrapper folder. PlaceFile then uses that shape and the layout for each
 * file, trying name refusals, mods, package paths, kind rules, kept folders and help in that
 * order. PlaceByName runs the same rules on a bare name with an empty shape.
 */
#include "install/setup/placement.h"

#include "install/sources/source_kind.h"
#include "platform/text.h"

#include <algorithm>
#include <array>

namespace lintara {

namespace {

using Rule = Placement::Rule;
using Refusal = Placement::Refusal;

// Every table below is compared with ASCII case ignored, so each entry is listed once in one
// spelling.
constexpr std::array<std::string_view, 8> kLocalisation = {".int", ".det", ".est", ".frt",
                                                           ".itt", ".kot", ".smt", ".tmt"};
constexpr std::array<std::string_view, 3> kSystemFiles = {".ucl", ".upl", ".ini"};
constexpr std::array<std::string_view, 8> kPackageExtensions = {".u",   ".ut2", ".utx", ".uax",
                                                                ".umx", ".usx", ".ukx", ".uvx"};
constexpr std::array<std::string_view, 14> kExecutables = {".exe",   ".dll", ".bat", ".cmd", ".com", ".scr", ".so",
                                                           ".dylib", ".sh",  ".msi", ".vbs", ".ps1", ".lnk", ".pif"};
constexpr std::array<std::string_view, 20> kHelp = {".txt", ".htm", ".html", ".rtf", ".pdf", ".doc",  ".docx",
                                                    ".odt", ".md",  ".nfo",  ".diz", ".jpg", ".jpeg", ".png",
                                                    ".bmp", ".gif", ".tga",  ".pcx", ".url", ".css"};
// The game's own settings, and the kin it makes them from; cache.ini is the cache's.
constexpr std::array<std::string_view, 7> kGameInis = {"UT2004.ini", "User.ini",  "Default.ini",         "DefUser.ini",
                                                       "UT2003.ini", "cache.ini", "UnrealTournament.ini"};
// The game's folders besides those of its packages, where a file of a download stays as it lies.
constexpr std::array<std::string_view, 10> kKeptFolders = {
    "Help", "Web", "Speech", "KarmaData", "Music", "Demos", "Benchmark", "ForceFeedback", "Prefabs", "Manual"};
// Every folder of the game that marks a download's layout as the game's.
constexpr std::array<std::string_view, 9> kLayoutFolders = {"System",     "Maps",  "Textures", "Sounds", "StaticMeshes",
                                                            "Animations", "Saves", "Cache",    "Music"};

// The extension runs from the last dot and keeps the dot, so "DM-X.ut2.uz2" gives ".uz2". A name
// without a dot gives an empty view, which matches no table.
std::string_view ExtensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

template <std::size_t N>
bool OneOf(std::string_view text, const std::array<std::string_view, N>& set) {
    return std::any_of(set.begin(), set.end(),
                       [&](std::string_view item) { return SameIgnoringAsciiCase(text, item); });
}

// Unlike OneOf, this returns the table's own spelling, so "help" in a download becomes "Help" in
// the installation.
template <std::size_t N>
std::optional<std::string_view> Spelled(std::string_view text, const std::array<std::string_view, N>& set) {
    for (const std::string_view item : set)
        if (SameIgnoringAsciiCase(text, item)) return item;
    return std::nullopt;
}

// A Paths= folder such as "Textures/Sub" counts by its first folder only, so "Textures" matches
// it.
bool IsLayoutFolder(std::string_view name, const GameLayout& layout) {
    if (OneOf(name, kKeptFolders) || OneOf(name, kLayoutFolders)) return true;
    for (const GameLayout::PackageFolder& folder : layout.packageFolders)
        if (SameIgnoringAsciiCase(folder.folder.substr(0, folder.folder.find('/')), name)) return true;
    return false;
}

// The part before the first dot must be "Manifest" and a dot must follow. "Manifest.ini" and
// "manifest.det" match, but a bare "Manifest" does not.
bool IsManifest(std::string_view name) {
    return SameIgnoringAsciiCase(name.substr(0, name.find('.')), "Manifest") &&
           name.find('.') != std::string_view::npos;
}

Placement Refused(Refusal refusal, std::string detail = {}) {
    Placement placement;
    placement.kind = Placement::Kind::Refuse;
    placement.refusal = refusal;
    placement.detail = std::move(detail);
    return placement;
}

Placement Placed(Rule rule, std::string folder, std::string name) {
    Placement placement;
    placement.kind = Placement::Kind::Install;
    placement.rule = rule;
    placement.folder = std::move(folder);
    placement.name = std::move(name);
    return placement;
}

// The parts are joined with "/" and no leading slash. An empty range gives "".
std::string JoinedParts(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end) {
    std::string joined;
    for (auto it = begin; it != end; ++it) joined += (joined.empty() ? "" : "/") + *it;
    return joined;
}

// The prefix must be strictly shorter than the path, because the last part is the file's own name.
// An empty prefix matches every non-empty path, which is how a mod at the source's top takes every
// file.
bool StartsWith(const std::vector<std::string>& parts, const std::vector<std::string>& prefix) {
    if (prefix.size() >= parts.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!SameIgnoringAsciiCase(parts[i], prefix[i])) return false;
    return true;
}

// The refusals and the rules that go by the name alone: what is never installed, what is
// opened, and what goes to a folder whatever folder it lies in. None for the rest.
std::optional<Placement> ByNameFirst(std::string_view name, bool inMod) {
    // In a mod, the game-ini refusal is skipped, but manifests and executables are still refused
    // and archives are still opened.
    if (IsManifest(name)) return Refused(Refusal::InstallerFile);
    if (!inMod && IsGameIni(name)) return Refused(Refusal::GameIni);
    if (OneOf(ExtensionOf(name), kExecutables)) return Refused(Refusal::Executable, std::string(ExtensionOf(name)));
    // Anything that is not a plain file is opened as a source of its own instead of being placed.
    if (KindOfSource(name) != SourceKind::File) {
        Placement open;
        open.kind = Placement::Kind::Open;
        return open;
    }
    return std::nullopt;
}

// The download's own folder wins only when it matches one of the extension's Paths= folders in
// full. The layout's spelling is used in that case. For example, with folders {"Maps"}, an own
// folder of "maps" places the file in "Maps", while "maps/sub" falls back to the first folder.
Placement ByPackagePath(std::string_view extension, const std::vector<std::string>& folderParts,
                        const std::string& name, const GameLayout& layout) {
    const std::vector<std::string> folders = layout.FoldersFor(extension);
    // This is the case of a known package extension that no Paths= line looks for; the extension
    // is the detail.
    if (folders.empty()) return Refused(Refusal::NoSearchPath, std::string(extension));
    const std::string own = JoinedParts(folderParts.begin(), folderParts.end());
    for (const std::string& folder : folders)
        if (SameIgnoringAsciiCase(folder, own)) return Placed(Rule::PackagePath, folder, name);
    return Placed(Rule::PackagePath, folders.front(), name);
}

// The rules by kind for a file that is no package, kept folders aside.
std::optional<Placement> ByKind(std::string_view extension, const std::string& name) {
    if (OneOf(extension, kLocalisation)) return Placed(Rule::Localisation, "System", name);
    if (OneOf(extension, kSystemFiles)) return Placed(Rule::SystemFile, "System", name);
    if (SameIgnoringAsciiCase(extension, ".ogg")) return Placed(Rule::Music, "Music", name);
    if (SameIgnoringAsciiCase(extension, ".ka")) return Placed(Rule::Karma, "KarmaData", name);
    if (SameIgnoringAsciiCase(extension, ".demo4")) return Placed(Rule::Demo, "Demos", name);
    return std::nullopt;
}

} // namespace

// Names starting with ".." lie outside the installation and are skipped, as is ".". A cache is
// recognised by an exact match of its path.
GameLayout GameLayout::FromSearch(const GameSearch& search) {
    GameLayout layout;
    for (const GameSearch::Folder& folder : search.folders) {
        if (folder.name == "." || folder.name.starts_with("..")) continue;
        // A search path that is a cache, or Lintara's own folder, is never installed into.
        const bool cache = std::any_of(search.caches.begin(), search.caches.end(),
                                       [&](const GameSearch::Cache& c) { return c.path == folder.path; });
        const std::string top = folder.name.substr(0, folder.name.find('/'));
        if (cache || SameIgnoringAsciiCase(top, kLintaraFolder) || SameIgnoringAsciiCase(top, "Cache")) continue;
        layout.packageFolders.push_back({folder.name, folder.extension});
    }
    return layout;
}

GameLayout GameLayout::Default() {
    GameSearch search;
    for (const std::string& path : kDefaultGamePaths) {
        const std::size_t slash = path.find('/', 3);
        search.folders.push_back({{}, path.substr(3, slash - 3), path.substr(path.find('*') + 1)});
    }
    return FromSearch(search);
}

// Folders are returned in the layout's order. An extension may have several folders, or none.
std::vector<std::string> GameLayout::FoldersFor(std::string_view extension) const {
    std::vector<std::string> folders;
    for (const PackageFolder& folder : packageFolders)
        if (SameIgnoringAsciiCase(folder.extension, extension)) folders.push_back(folder.folder);
    return folders;
}

// The whole file name is compared with ASCII case ignored. No path is involved.
bool IsGameIni(std::string_view fileName) { return OneOf(fileName, kGameInis); }

// Each path ending in UT2k4Mod.ini marks a mod. The mod's location is the folders above that file,
// and it is named after the last of them, or after the stem for a mod at the top.
SourceShape ShapeOf(const std::vector<const std::vector<std::string>*>& paths, std::string stem,
                    const GameLayout& layout) {
    SourceShape shape;
    shape.stem = std::move(stem);
    for (const std::vector<std::string>* path : paths) {
        if (path->empty() || !SameIgnoringAsciiCase(path->back(), "UT2k4Mod.ini")) continue;
        SourceShape::Mod mod;
        mod.at.assign(path->begin(), path->end() - 1);
        mod.name = mod.at.empty() ? shape.stem : mod.at.back();
        // Never one of the game's folders, nor Lintara's own, which holds the install records.
        if (!IsLayoutFolder(mod.name, layout) && !SameIgnoringAsciiCase(mod.name, kLintaraFolder))
            shape.mods.push_back(std::move(mod));
    }
    // One folder that holds every entry, and that is neither a folder of the game nor a mod.
    bool one = !paths.empty();
    // Every path must have at least two parts and share the first part. A single file at the top
    // therefore rules out a wrapper. An empty list stops before front() is read.
    for (const std::vector<std::string>* path : paths)
        one = one && path->size() >= 2 && SameIgnoringAsciiCase((*path)[0], (*paths.front())[0]);
    // A top folder that is itself a mod at depth one is not treated as a wrapper. For example,
    // "MyPack/Maps/A.ut2" together with "MyPack/readme.txt" gives the wrapper {"MyPack"}.
    if (one && !IsLayoutFolder((*paths.front())[0], layout)) {
        const bool isMod = std::any_of(shape.mods.begin(), shape.mods.end(), [&](const SourceShape::Mod& mod) {
            return mod.at.size() == 1 && SameIgnoringAsciiCase(mod.at[0], (*paths.front())[0]);
        });
        if (!isMod) shape.wrapper = {(*paths.front())[0]};
    }
    return shape;
}

// A file with no parts cannot be placed.
Placement PlaceFile(const std::vector<std::string>& parts, const SourceShape& shape, const GameLayout& layout) {
    if (parts.empty()) return Refused(Refusal::CannotPlace);
    // A mod's files stay as they lie in its folder, but for what is never installed.
    for (const SourceShape::Mod& mod : shape.mods) {
        if (!StartsWith(parts, mod.at)) continue;
        if (std::optional<Placement> first = ByNameFirst(parts.back(), true)) return *first;
        std::vector<std::string> folder = {mod.name};
        folder.insert(folder.end(), parts.begin() + static_cast<std::ptrdiff_t>(mod.at.size()), parts.end() - 1);
        return Placed(Rule::ModFolder, JoinedParts(folder.begin(), folder.end()), parts.back());
    }
    // The wrapper is stripped only from paths that lie inside it.
    const std::size_t wrapped = !shape.wrapper.empty() && StartsWith(parts, shape.wrapper) ? shape.wrapper.size() : 0;
    const std::vector<std::string> rel(parts.begin() + static_cast<std::ptrdiff_t>(wrapped), parts.end());
    if (std::optional<Placement> first = ByNameFirst(rel.back(), false)) return *first;
    std::string name = rel.back();
    bool inflate = false;
    // "DM-X.ut2.uz2" becomes "DM-X.ut2" with inflate set. The size test keeps a name that is just
    // ".uz2" from becoming empty.
    if (name.size() > 4 && SameIgnoringAsciiCase(ExtensionOf(name), ".uz2")) {
        name.resize(name.size() - 4);
        inflate = true;
    }
    const std::string_view extension = ExtensionOf(name);
    // Where the game's layout starts: at the top, or below one more folder (UT2004/Maps/...).
    std::size_t root = rel.size();
    if (rel.size() >= 2 && IsLayoutFolder(rel[0], layout))
        root = 0;
    else if (rel.size() >= 3 && IsLayoutFolder(rel[1], layout))
        root = 1;
    const std::vector<std::string> under =
        root < rel.size() ? std::vector<std::string>(rel.begin() + static_cast<std::ptrdiff_t>(root), rel.end() - 1)
                          : std::vector<std::string>();

    Placement placement;
    // An extension also counts as a package when the game's Paths= names it, even if it is not in
    // kPackageExtensions.
    if (OneOf(extension, kPackageExtensions) || !layout.FoldersFor(extension).empty()) {
        placement = ByPackagePath(extension, under, name, layout);
    } else if (inflate) {
        // Only a package may come out of a .uz2. Anything else is refused, with the detail ".uz2".
        return Refused(Refusal::CannotPlace, std::string(ExtensionOf(rel.back())));
    } else if (std::optional<Placement> byKind = ByKind(extension, name);
               byKind && (byKind->rule == Rule::Localisation || byKind->rule == Rule::SystemFile)) {
        placement = *byKind;
    } else if (!under.empty() && Spelled(under[0], kKeptFolders)) {
        // Kept as it lies, the folder spelled as the game spells it, never twice over.
        std::vector<std::string> folder = {std::string(*Spelled(under[0], kKeptFolders))};
        // Repeats of the kept folder right after it are skipped. For example, under
        // {"Help","help","Doc"} gives "Help/Doc".
        std::size_t from = 1;
        while (from < under.size() && SameIgnoringAsciiCase(under[from], folder[0])) ++from;
        folder.insert(folder.end(), under.begin() + static_cast<std::ptrdiff_t>(from), under.end());
        placement = Placed(Rule::GameFolder, JoinedParts(folder.begin(), folder.end()), name);
    } else if (byKind) {
        placement = *byKind;
    } else if (OneOf(extension, kHelp)) {
        // Below Help/<stem>, as it lies below the game's folder that held it, or below the top.
        std::vector<std::string> folder = {"Help", shape.stem};
        // When root was found, under holds at least one folder, and that game folder is dropped.
        // Otherwise the whole folder path of rel is kept. With stem "Pack", "Maps/readme.txt"
        // gives "Help/Pack" and "Docs/readme.txt" gives "Help/Pack/Docs".
        const auto from = root < rel.size() ? under.begin() + 1 : rel.begin();
        const auto to = root < rel.size() ? under.end() : rel.end() - 1;
        if (from < to) folder.insert(folder.end(), from, to);
        placement = Placed(Rule::Help, JoinedParts(folder.begin(), folder.end()), name);
    } else {
        // The detail is the extension, which is empty for a name without a dot.
        return Refused(Refusal::CannotPlace, std::string(extension));
    }
    // Only a package placement can reach this line with inflate true, because any other .uz2
    // returned earlier.
    placement.inflate = inflate;
    return placement;
}

// With a single part and no mods or wrapper, only the name rules, the package path and the kind
// rules apply.
Placement PlaceByName(std::string_view fileName, const GameLayout& layout) {
    SourceShape shape;
    shape.stem = "";
    Placement placement = PlaceFile({std::string(fileName)}, shape, layout);
    // An empty stem makes the Help folder come out as "Help/", so it is reset to "Help".
    if (placement.rule == Rule::Help) placement.folder = "Help";
    return placement;
}

} // namespace lintara
