#include "analysis/dependency_extractor.h"

#include "platform/code_page.h"

#include <vector>

namespace lintara {

bool IsTopLevelPackageImport(const ImportEntry& entry, const NameTable& names) {
    const std::uint32_t count = names.Count();
    // Indexes are taken as unsigned, so a negative one is out of range too.
    const auto className = static_cast<std::uint32_t>(entry.className);
    const auto objectName = static_cast<std::uint32_t>(entry.objectName);
    if (className >= count || objectName >= count) return false;
    if (names.Text(className) != "Package") return false;
    if (entry.outer < 0) {
        // A negative outer refers to name k = -outer - 1; one that names a non-empty name means
        // the package sits inside another object.
        const auto k = static_cast<std::uint32_t>(~entry.outer);
        if (k < count && !names.Text(k).empty()) return false;
    }
    return !names.Text(objectName).empty();
}

namespace {

// The import test of IsTopLevelPackageImport, with what it needs to know of each stored name
// (whether its text is empty, whether it is "Package") worked out once, the first time an import
// refers to it, and with the names already inserted passed over. A package's imports name few
// classes and repeat the same packages and groups, so most imports are settled by two lookups.
class ImportMemo {
public:
    // Whether the import is a top-level package import whose name is not in the set yet.
    bool IsNewPackage(const ImportEntry& entry, const NameTable& names) {
        // Indexes are taken as unsigned, so a negative one is out of range too; a name past the
        // stored ones is empty, and so neither "Package" nor a package's name.
        const auto className = static_cast<std::uint32_t>(entry.className);
        const auto objectName = static_cast<std::uint32_t>(entry.objectName);
        if (className >= stored_ || objectName >= stored_) [[unlikely]] {
            if (!known_.empty()) return false;
            // The first import: the table is complete now.
            stored_ = names.StoredCount();
            known_.resize(std::size_t{stored_} + 1);
            return IsNewPackage(entry, names);
        }
        if ((Facts(className, names) & kPackage) == 0) return false;
        if (entry.outer < 0) {
            // Name k past the stored ones is empty or past the table: either way it lets the
            // import pass.
            const auto k = static_cast<std::uint32_t>(~entry.outer);
            if (k < stored_ && (Facts(k, names) & kEmpty) == 0) return false;
        }
        // Last, as what is known of the object's name is the least likely to be at hand: the
        // outers of a package's groups are a few names, their own names many.
        return (Facts(objectName, names) & (kEmpty | kInserted)) == 0;
    }
    void MarkInserted(std::uint32_t objectName) { known_[objectName] |= kInserted; }

private:
    // What is known of a name. One name can be both: "Package" is the class of package imports
    // and may itself be imported as a package.
    enum : std::uint8_t { kKnown = 1, kEmpty = 2, kPackage = 4, kInserted = 8 };

    std::uint8_t Facts(std::uint32_t index, const NameTable& names) {
        std::uint8_t facts = known_[index];
        if ((facts & kKnown) == 0) [[unlikely]] {
            const std::string_view text = names.Text(index);
            facts = known_[index] |= kKnown | (text.empty() ? kEmpty : 0) | (text == "Package" ? kPackage : 0);
        }
        return facts;
    }

    std::uint32_t stored_ = 0;
    std::vector<std::uint8_t> known_;
};

// Over a file name or an opened input, which ReadPackage both takes.
template <class Source>
ReadOutcome Collect(Source& source, DependencySet& dependencies) {
    dependencies.clear();
    ImportMemo memo;
    std::string name;
    const auto add = [&](std::uint32_t objectName, const NameTable& names) {
        memo.MarkInserted(objectName);
        name.assign(names.Text(objectName));
        LowerCaseAnsi(name);
        dependencies.insert(name);
    };
    return ReadPackage(source, [&](const ImportEntry& entry, std::uint32_t, const NameTable& names) {
        if (memo.IsNewPackage(entry, names)) [[unlikely]] add(static_cast<std::uint32_t>(entry.objectName), names);
    });
}

} // namespace

ReadOutcome CollectDependencies(const std::string& fileName, DependencySet& dependencies) {
    return Collect(fileName, dependencies);
}

ReadOutcome CollectDependencies(PackageInput& input, DependencySet& dependencies) {
    return Collect(input, dependencies);
}

} // namespace lintara
