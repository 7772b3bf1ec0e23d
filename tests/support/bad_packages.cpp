#include "tests/support/bad_packages.h"

#include "tests/support/package_writer.h"

#include <stdexcept>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lintara::fixtures {

namespace {

std::string FileName(std::string_view kind) {
    std::string name;
    for (const char c : kind) name += c == ' ' ? '-' : c;
    return name + ".u";
}

#ifndef _WIN32
// Whether opening the path for reading is refused for want of permission.
bool ReadingIsDenied(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES;
}
#endif

} // namespace

const std::vector<std::string>& BadPackages::Kinds() {
    static const std::vector<std::string> kinds = {
        "missing", "denied", "folder", "shorter than the header", "wrong tag", "zero name count",
        "zero import count", "tables past the end", "name offset 0x80000000", "import offset 0xFFFFFFFF",
        "huge counts", "names beyond the table's limit", "odd names", "good",
    };
    return kinds;
}

BadPackages::BadPackages() {
    tree_.AddInstall("ut");
    tree_.AddFile("ut/System/Core.u", "");
    tree_.AddFile("ut/Textures/Rocks.utx", "");
    tree_.AddFile("ut/Textures/\xC3\x89" "clair.utx", "");

    PackageWriter good;
    good.AddPackageImport("Core");
    good.AddPackageImport("Engine");
    good.WriteTo(tree_ / "good.u");

    tree_.AddFolder("folder.u");
    tree_.AddFile(FileName("shorter than the header"), good.Bytes().substr(0, kPackageHeaderSize - 1));
    PackageWriter wrongTag = good;
    wrongTag.tag = 0xC1832A9E; // the tag's bytes in the wrong order
    wrongTag.WriteTo(tree_ / FileName("wrong tag"));
    PackageWriter zeroNames = good;
    zeroNames.nameCount = 0;
    zeroNames.WriteTo(tree_ / FileName("zero name count"));
    PackageWriter zeroImports = good;
    zeroImports.importCount = 0;
    zeroImports.WriteTo(tree_ / FileName("zero import count"));

    // The file ends after the first of three imports: the others read as all zeros.
    PackageWriter cut;
    for (const char* name : {"Rocks", "Engine", "Core"}) cut.AddPackageImport(name);
    cut.Truncate(cut.ImportTableOffset() + 7); // the first import: three one-byte indexes and the outer
    cut.WriteTo(tree_ / FileName("tables past the end"));

    PackageWriter nameOffset = good;
    nameOffset.nameOffset = 0x80000000u;
    nameOffset.WriteTo(tree_ / FileName("name offset 0x80000000"));
    PackageWriter importOffset = good;
    importOffset.importOffset = 0xFFFFFFFFu;
    importOffset.WriteTo(tree_ / FileName("import offset 0xFFFFFFFF"));

    HugeCountsPackage().WriteTo(tree_ / FileName("huge counts"));

    // A 200 MiB file of zeros (sparse where the file system can) whose header claims 0xFFFFFFFF
    // names: each five zero bytes an empty name, far more of them than the reader keeps.
    PackageWriter zeros;
    zeros.nameCount = 0xFFFFFFFFu;
    zeros.importCount = 1;
    zeros.importOffset = 0;
    const TreePath manyNames = zeros.WriteTo(tree_ / FileName("names beyond the table's limit"));
    std::filesystem::resize_file(manyNames, 200 * 1024 * 1024);

    PackageWriter odd;
    for (const char* name : {"Co?e", "Sub\\Core", "\xC9" "clair"}) odd.AddPackageImport(name);
    odd.WriteTo(tree_ / FileName("odd names"));

#ifndef _WIN32
    if (::geteuid() != 0) {
        denied_ = tree_.AddFile(FileName("denied"), good.Bytes()).string();
        ::chmod(denied_.c_str(), 0);
    } else {
        denied_ = "/proc/sys/vm/drop_caches"; // write-only, even for root
    }
    if (!ReadingIsDenied(denied_)) denied_.clear();
#endif // on Windows a file denied to its owner cannot be had without changing its access list
}

std::string BadPackages::Path(std::string_view kind) const {
    if (kind == "missing") return (tree_ / "missing.u").string();
    if (kind == "denied") return denied_;
    if (kind == "folder") return (tree_ / "folder.u").string();
    for (const std::string& known : Kinds())
        if (known == kind) return (tree_ / FileName(kind)).string();
    throw std::invalid_argument("no bad package of the kind " + std::string(kind));
}

} // namespace lintara::fixtures
