#pragma once

#include "install/listing/listing_store.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lintara {

// The game's stock packages: the files that every player's installation holds, each with its
// GUID where it is known. A package is stock when the set holds a file of its name, without
// regard to letter case and whatever its extension.
class StockSet {
public:
    struct File {
        std::string file; // with its extension
        std::string guid; // 32 upper-case hex digits; empty when unknown
    };

    // The table that ships with the programs: a retail installation with its last patch and the
    // bonus packs (install/ut2004-stock.tsv).
    static const StockSet& Shipped();
    // The table's text: a header line, then folder<TAB>file<TAB>guid<TAB>... lines.
    static StockSet FromTable(std::string_view text);

    // Why a clean installation gives no stock set.
    struct NotClean {
        enum class Kind {
            NoGameFolder,  // the folder holds none of the game's folders
            IniUnreadable, // its ini or a cache.ini cannot be read: `why` ("PATH: REASON")
        };
        Kind kind = Kind::NoGameFolder;
        std::string why;
    };
    // Every package file of the search folders of a clean installation (as the game's ini there
    // names them), with the GUID its header gives (empty for a file that cannot be read). Empty,
    // with *whyNot, when the folder holds none of the game's folders or its ini cannot be read.
    static std::optional<StockSet> FromInstallation(ListingStore& store, const std::string& installDir,
                                                    NotClean* whyNot);

    // Whether a package of this name (lower-cased, in the ANSI code page) is stock.
    bool IsStock(std::string_view packageName) const;

    enum class Guid { NotStock, Unknown, Equal, Differs };
    // How the GUID of a file of this name (with its extension, any letter case) compares with the
    // stock file's; *stockGuid gets the stock one when it is known. A file without a GUID (empty)
    // is Unknown against it.
    Guid CompareGuid(std::string_view fileName, std::string_view guid, std::string* stockGuid = nullptr) const;

    // The stock GUID when a file of this name (with its extension) and GUID is a modified stock
    // package: its name is stock, and both GUIDs are known and differ. None otherwise.
    std::optional<std::string> ModifiedFrom(std::string_view fileName, std::string_view guid) const;

    const std::vector<File>& Files() const { return files_; }

private:
    void Add(File file);

    std::vector<File> files_;
    std::unordered_set<std::string> byName_;    // lower-cased name without extension
    std::map<std::string, std::size_t> byFile_; // lower-cased file name
};

// The table's text, compiled in.
extern const char* const kStockTable;

} // namespace lintara
