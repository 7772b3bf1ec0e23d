/*
 * Sorts a download into an archive, an installer file or another file by the end of its name, and
 * cuts that end off to give its stem. Both functions match ends through EndOf, which ignores ASCII
 * letter case and needs at least one character before the end.
 */
#include "install/sources/source_kind.h"

#include "platform/text.h"

#include <array>

namespace lintara {

namespace {

constexpr std::array<std::string_view, 10> kArchiveEnds = {".tar.gz", ".tar.bz2", ".tar.xz", ".zip",  ".7z",
                                                           ".rar",    ".tar",     ".tgz",    ".tbz2", ".txz"};
constexpr std::array<std::string_view, 3> kInstallerEnds = {".ut4mod", ".ut2mod", ".umod"};

bool EndsWith(std::string_view name, std::string_view end) {
    // The name must be strictly longer than the end, so a name that is only ".zip" is no archive
    // and keeps ".zip" as its stem.
    return name.size() > end.size() && SameIgnoringAsciiCase(name.substr(name.size() - end.size()), end);
}

template <std::size_t N>
std::size_t EndOf(std::string_view name, const std::array<std::string_view, N>& ends) {
    for (const std::string_view end : ends)
        if (EndsWith(name, end)) return end.size();
    return 0;
}

} // namespace

SourceKind KindOfSource(std::string_view fileName) {
    if (EndOf(fileName, kArchiveEnds) > 0) return SourceKind::Archive;
    if (EndOf(fileName, kInstallerEnds) > 0) return SourceKind::Installer;
    return SourceKind::File;
}

std::string StemOfSource(std::string_view fileName) {
    // No name can end in both an archive end and an installer end, so the sum is the length of the
    // one that matched: "MyPack.tar.gz" gives 7 and the stem "MyPack".
    if (const std::size_t end = EndOf(fileName, kArchiveEnds) + EndOf(fileName, kInstallerEnds); end > 0)
        return std::string(fileName.substr(0, fileName.size() - end));
    // A compressed file keeps its inner extension for the next step: "DM-Foo.ut2.uz2" becomes
    // "DM-Foo.ut2", then "DM-Foo".
    if (EndsWith(fileName, ".uz2")) fileName.remove_suffix(4);
    const std::size_t dot = fileName.rfind('.');
    // Only the last extension is cut. A name whose only dot is its first character, such as
    // ".hidden", is kept whole.
    if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
    return std::string(fileName);
}

} // namespace lintara
