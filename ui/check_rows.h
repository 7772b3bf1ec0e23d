#pragma once

#include "install/package_lookup.h"

#include <string>
#include <vector>

namespace lintara {

// One row of the result list: the package's lower-cased name, its status word, and the position
// at which the dialog inserts it.
struct CheckRow {
    std::string name;
    std::string status;
    int position = 0;
};

// The check that Go! runs: reads the package and gives its rows, one per dependency in the set's
// order, each with its status word in the installation, found by the lookup (revalidated first, so
// that the check sees the installation as it is now): the content folder that holds it, or
// "Missing". With `missingOnly`, only the missing names get a row. A row's position is the name's
// place in the whole set, so it lies beyond the end of the list once a name has been left out; the
// list then adds the row at its end.
//
// A file that cannot be opened or is no package gives no rows. The reader's errors (a refused
// seek, a failed read, exhausted memory) pass through, before the dialog has touched its list.
std::vector<CheckRow> CheckRows(const std::string& fileName, PackageLookup& lookup, bool missingOnly);

} // namespace lintara
