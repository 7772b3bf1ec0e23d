/*
 * Holds a set of stock files, each a file name with a GUID text that may be empty, and answers
 * whether a package or a file is stock and whether its GUID differs. Add puts each file in files_
 * and indexes it by lower-cased file name in byFile_ and by package name in byName_. A set comes
 * either from the built-in table, read into a static on first use, or from a game installation's
 * search folders, where each package's header gives its GUID.
 */
#include "install/stock_set.h"

#include "analysis/package_file.h"
#include "install/game_lookup.h"
#include "install/install_dir.h"
#include "platform/code_page.h"
#include "platform/text.h"

#include <string>
#include <utility>

namespace lintara {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    LowerCaseAnsi(lower);
    return lower;
}

} // namespace

void StockSet::Add(File file) {
    // files_.size() before push_back is the index the new file takes, so the index must be taken
    // first.
    byFile_.emplace(Lower(file.file), files_.size());
    byName_.insert(CachedPackageName(file.file)); // the package a file stands for
    files_.push_back(std::move(file));
}

const StockSet& StockSet::Shipped() {
    // Built on the first call; C++ initialises a function-local static once, even across threads.
    static const StockSet shipped = FromTable(kStockTable);
    return shipped;
}

StockSet StockSet::FromTable(std::string_view text) {
    StockSet set;
    bool header = true;
    for (std::string_view line : Split(text, "\n")) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        // std::exchange skips the first line as the header, whatever it holds; blank lines are
        // skipped too.
        if (std::exchange(header, false) || line.empty()) continue;
        const std::vector<std::string_view> columns = Split(line, "\t");
        // Column 1 is the file name and column 2 its GUID text, and column 0 is not read. Lines
        // with fewer than three columns or no file name are dropped.
        if (columns.size() < 3 || columns[1].empty()) continue;
        set.Add({std::string(columns[1]), std::string(columns[2])});
    }
    return set;
}

std::optional<StockSet> StockSet::FromInstallation(ListingStore& store, const std::string& installDir,
                                                   NotClean* whyNot) {
    // Anything but a folder that checks as a game install gives NoGameFolder.
    if (CheckInstallDir(store, installDir, "").kind != InstallDirState::Kind::Game) {
        if (whyNot) *whyNot = {NotClean::Kind::NoGameFolder, {}};
        return std::nullopt;
    }
    std::string why;
    const std::optional<GameSearch> search = LoadGameSearch(store, installDir, "", &why);
    if (!search) {
        if (whyNot) *whyNot = {NotClean::Kind::IniUnreadable, std::move(why)};
        return std::nullopt;
    }
    StockSet set;
    for (const GameSearch::Folder& folder : search->folders) {
        const ListingStore::Folder* opened = store.Open(folder.path);
        // A search folder that cannot be opened is skipped, not a failure.
        if (!opened) continue;
        std::string pattern = "*";
        pattern += FileNameToUtf8(folder.extension);
        store.Search(*opened, NamePattern(std::move(pattern)), [&](const FoundEntry& entry) {
            // A file name already added from an earlier folder is not read again, so the first
            // folder listing it gives its GUID. Folders found are skipped.
            if (entry.isDirectory || set.byFile_.contains(Lower(entry.name))) return false;
            const ReadOutcome outcome = ReadHeaderOf(entry.path);
            // A file that does not read as a package is still added, with an empty GUID, which
            // CompareGuid answers with Unknown.
            set.Add({entry.name, outcome.IsPackage() ? GuidTextOf(outcome.header) : ""});
            return false;
        });
    }
    return set;
}

bool StockSet::IsStock(std::string_view packageName) const { return byName_.contains(Lower(packageName)); }

// Stock is decided by package name, but the GUID is looked up by the file's own name. A file whose
// package name matches but whose file name is not listed gives Unknown.
StockSet::Guid StockSet::CompareGuid(std::string_view fileName, std::string_view guid, std::string* stockGuid) const {
    if (!byName_.contains(CachedPackageName(fileName))) return Guid::NotStock;
    const auto found = byFile_.find(Lower(fileName));
    if (found == byFile_.end() || files_[found->second].guid.empty()) return Guid::Unknown;
    if (stockGuid) *stockGuid = files_[found->second].guid;
    // *stockGuid is already set here, so a caller without a GUID of its own still learns the stock
    // one.
    if (guid.empty()) return Guid::Unknown;
    return SameIgnoringAsciiCase(files_[found->second].guid, guid) ? Guid::Equal : Guid::Differs;
}

std::optional<std::string> StockSet::ModifiedFrom(std::string_view fileName, std::string_view guid) const {
    std::string stockGuid;
    // Equal, Unknown and NotStock all give nothing.
    if (CompareGuid(fileName, guid, &stockGuid) != Guid::Differs) return std::nullopt;
    return stockGuid;
}

} // namespace lintara
