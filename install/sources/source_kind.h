#pragma once

#include <string>
#include <string_view>

namespace lintara {

// What a file of a download is by its name: an archive that is opened (.zip, .7z, .rar, .tar,
// .tgz, .tar.gz, .tbz2, .tar.bz2, .txz, .tar.xz), the game's installer file (.ut4mod, .ut2mod,
// .umod), or a file like any other. Letter case does not count.
enum class SourceKind { Archive, Installer, File };
SourceKind KindOfSource(std::string_view fileName);

// The name of a download without the extension that makes it one ("MyPack" of "MyPack.zip" and
// of "MyPack.tar.gz", "DM-Foo" of "DM-Foo.ut2" and of "DM-Foo.ut2.uz2"): the name that its install
// is recorded under, and its readmes' folder in Help.
std::string StemOfSource(std::string_view fileName);

} // namespace lintara
