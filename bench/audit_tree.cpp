/*
 * Writes a fake UT2004 installation under a root folder and records its package paths, file count
 * and package bytes. WriteRealisticAuditTree fills the search folders with packages that import
 * one another, adds unrelated files, adds a download cache with its cache.ini, and writes an ini
 * that points at all of it. WriteWideAuditTree builds one very large Textures folder instead. Both
 * draw from a mt19937 with a fixed seed, so their choices repeat from run to run. Both wait for
 * the folders to settle before returning.
 */
#include "bench/audit_tree.h"

#include "bench/folder_times.h"
#include "bench/package_layout.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace lintara::bench {

namespace {

std::string AddFile(const std::filesystem::path& root, const std::string& relative, const std::string& bytes = {}) {
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    fixtures::WriteFile(path, bytes);
    return path.string();
}

// A search folder with the packages it holds and the other files beside them.
struct Folder {
    const char* name;
    const char* extension; // its packages'
    int packages;
    int others;
    std::vector<const char*> otherExtensions;
};
// Folder packages add up to 1,200, and with the 10 stock names that makes 1,210. The other files
// here (15,550), in kOtherFolders (10,138), the 100 cache files and the two ini files bring the
// total to 27,000.
const Folder kFolders[] = {
    {"System", ".u", 200, 7800, {".int", ".ucl", ".det_int", ".est_int", ".frt_int", ".itt_int", ".kot_int", ".dll"}},
    {"Maps", ".ut2", 450, 5550, {".ut2.uz2", ".txt", ".jpg"}},
    {"Textures", ".utx", 300, 700, {".txt"}},
    {"Sounds", ".uax", 100, 400, {".txt"}},
    {"StaticMeshes", ".usx", 100, 200, {".txt"}},
    {"Animations", ".ukx", 50, 100, {".txt"}},
    {"Music", ".umx", 0, 800, {".ogg"}},
};
// What no search path names.
const std::pair<const char*, int> kOtherFolders[] = {{"Web/ServerAdmin", 4638}, {"Help", 700}, {"Manual", 800},
                                                      {"Speech", 1000}, {"KarmaData", 500}, {"Benchmark", 1000},
                                                      {"ForceFeedback", 600}, {"Logs", 900}};
constexpr const char* kStockNames[] = {"Core", "Engine", "Editor", "UnrealGame", "XGame", "XEffects", "XWeapons",
                                       "Onslaught", "UT2k4Assault", "GamePlay"};

} // namespace

AuditTree WriteRealisticAuditTree(const std::string& rootText) {
    const std::filesystem::path root(rootText);
    AuditTree tree;
    tree.dir = (root / "UT2004").string();
    std::mt19937 random(2004);

    // The names first, so that each package can import those of the others.
    std::vector<std::pair<std::string, std::string>> packages; // relative path, name
    for (const Folder& folder : kFolders)
        for (int i = 0; i < folder.packages; ++i) {
            // Maps are named DM-Map0 and so on, and every other folder uses its own name plus
            // Pack, as in TexturesPack3. Music has no packages, so it gets none.
            const std::string name = (folder.extension == std::string(".ut2") ? "DM-Map" : std::string(folder.name) + "Pack") +
                                     std::to_string(i);
            packages.emplace_back("UT2004/" + std::string(folder.name) + "/" + name + folder.extension, name);
        }
    for (const char* stock : kStockNames) packages.emplace_back("UT2004/System/" + std::string(stock) + ".u", stock);

    for (const auto& [relative, name] : packages) {
        // A count of 20 to 60 imports, because random() % 41 gives 0 to 40.
        const int count = 20 + static_cast<int>(random() % 41);
        std::vector<std::string> imports;
        for (int i = 0; i < count; ++i) {
            // A pick of 0 to 29 takes a stock name, 30 to 98 takes any listed package (including
            // this one), and 99 takes one of MissingPack0 to MissingPack49, which no file
            // provides.
            const unsigned pick = random() % 100;
            if (pick < 30) imports.push_back(kStockNames[random() % std::size(kStockNames)]);
            else if (pick < 99) imports.push_back(packages[random() % packages.size()].second);
            else imports.push_back("MissingPack" + std::to_string(random() % 50));
        }
        const std::string bytes = RealLikePackage(imports, random);
        tree.packageBytes += bytes.size();
        tree.packages.push_back(AddFile(root, relative, bytes));
        ++tree.files;
    }
    for (const Folder& folder : kFolders)
        for (int i = 0; i < folder.others; ++i) {
            // Extensions cycle with i. In Maps, for example, file 4 gets index 4 % 3 = 1, which is
            // ".txt".
            const char* extension = folder.otherExtensions[i % folder.otherExtensions.size()];
            AddFile(root, "UT2004/" + std::string(folder.name) + "/" + folder.name + "Other" + std::to_string(i) + extension);
            ++tree.files;
        }
    for (const auto& [folder, count] : kOtherFolders)
        for (int i = 0; i < count; ++i) {
            AddFile(root, "UT2004/" + std::string(folder) + "/File" + std::to_string(i) + ".txt");
            ++tree.files;
        }

    // The cache: what clients downloaded, each file named by a line of cache.ini.
    std::string cacheIni = "[Cache]\r\n";
    for (int i = 0; i < 100; ++i) {
        // 32 hex digits plus the terminating null. The last eight digits are i, so the 100 cache
        // names stay distinct even if the random parts repeat.
        char guid[33];
        std::snprintf(guid, sizeof guid, "%08X%08X%08X%08X", static_cast<unsigned>(random()), static_cast<unsigned>(random()),
                      static_cast<unsigned>(random()), static_cast<unsigned>(i));
        cacheIni += std::string(guid) + "=Downloaded" + std::to_string(i) + ".utx\r\n";
        const std::string bytes = RealLikePackage({"Core", "Engine", packages[random() % packages.size()].second}, random);
        tree.packageBytes += bytes.size();
        // Cache files carry .uxx, the CacheExt that the ini names below.
        tree.packages.push_back(AddFile(root, "UT2004/Cache/" + std::string(guid) + ".uxx", bytes));
        ++tree.files;
    }
    AddFile(root, "UT2004/Cache/cache.ini", cacheIni);

    std::string ini = "[Engine.GameEngine]\r\n";
    for (int i = 0; i < 20; ++i) ini += "ServerPackages=SystemPack" + std::to_string(i) + "\r\n";
    // SystemPack20 is a Pack0-to-199 package of System, just past the twenty ServerPackages lines.
    // The cache path is relative to System.
    ini += "ServerActors=SystemPack20.Actor\r\n[Core.System]\r\nCachePath=../Cache\r\nCacheExt=.uxx\r\n";
    for (const Folder& folder : kFolders) ini += "Paths=../" + std::string(folder.name) + "/*" + folder.extension + "\r\n";
    AddFile(root, "UT2004/System/UT2004.ini", ini);
    // Counts cache.ini and UT2004.ini.
    tree.files += 2;
    WaitUntilSettled();
    return tree;
}

AuditTree WriteWideAuditTree(const std::string& rootText, int packages) {
    const std::filesystem::path root(rootText);
    AuditTree tree;
    tree.dir = (root / "UT2004").string();
    std::mt19937 random(2005);
    for (int i = 0; i < packages; ++i) {
        std::vector<std::string> imports;
        // Each name is Wide plus a number below `packages`, so every import names a package this
        // loop writes, and duplicates are possible.
        for (int k = 0; k < 5; ++k) imports.push_back("Wide" + std::to_string(random() % packages));
        fixtures::PackageWriter writer;
        for (const std::string& name : imports) writer.AddPackageImport(name);
        GiveSavedHeader(writer, 0, 2 + static_cast<std::uint32_t>(imports.size()), random);
        const std::string bytes = writer.Bytes();
        tree.packageBytes += bytes.size();
        tree.packages.push_back(AddFile(root, "UT2004/Textures/Wide" + std::to_string(i) + ".utx", bytes));
        ++tree.files;
    }
    // The System folder holds only this ini. The only packages are the Wide files in Textures.
    AddFile(root, "UT2004/System/UT2004.ini", "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Textures/*.utx\r\n");
    ++tree.files;
    WaitUntilSettled();
    return tree;
}

} // namespace lintara::bench
