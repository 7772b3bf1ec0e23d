#include "bench/server_tree.h"

#include "bench/folder_times.h"
#include "bench/package_layout.h"
#include "tests/support/package_writer.h"

#include <cmath>
#include <filesystem>
#include <random>

namespace lintara::bench {

namespace {

// Each content folder with its files' extensions (spread evenly) and count.
struct ServerFolder {
    const char* name;
    int files;
    std::vector<const char*> extensions;
};
const ServerFolder kServerFolders[] = {
    {"System", 5000, {".u", ".int", ".ucl", ".dll"}},
    {"maps", 8000, {".ut2"}},
    {"Textures", 6000, {".utx"}},
    {"Sounds", 3000, {".uax"}},
    {"StaticMeshes", 3000, {".usx"}},
    {"Animations", 1200, {".ukx"}},
    {"Music", 800, {".ogg"}},
};

constexpr int kPackages = 300;

std::string AddFile(const std::filesystem::path& root, const std::string& relative, const std::string& bytes = {}) {
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    fixtures::WriteFile(path, bytes);
    return path.string();
}

} // namespace

ServerTree WriteServerTree(const std::string& rootText) {
    const std::filesystem::path root(rootText);
    ServerTree server;
    server.dir = (root / "UT2004").string();
    for (const ServerFolder& folder : kServerFolders) {
        for (int i = 0; i < folder.files; ++i) {
            const std::string stem = std::string(folder.name) + "Pack" + std::to_string(i);
            const char* extension = folder.extensions[i % folder.extensions.size()];
            AddFile(root, "UT2004/" + std::string(folder.name) + "/" + stem + extension);
            if (i % folder.extensions.size() == 0 && i % 7 == 0) server.present.push_back(stem);
            ++server.files;
        }
    }
    for (int i = 0; i < 2000; ++i) server.missing.push_back("MissingPack" + std::to_string(i));

    std::mt19937 random(2004);
    const auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
    for (int p = 0; p < kPackages; ++p) {
        // As in real sets, a few import no package at all (sounds, textures).
        const int count = p % 43 == 42 ? 0 : 20 + static_cast<int>(random() % 41);
        std::vector<std::string> imports;
        for (int i = 0; i < count; ++i) imports.push_back(i % 2 ? pick(server.present) : pick(server.missing));
        const std::string bytes = RealLikePackage(imports, random);
        server.packageBytes += bytes.size();
        server.packages.push_back(AddFile(root, "Packages/Package" + std::to_string(p) + ".u", bytes));
    }
    std::vector<std::string> imports;
    for (int i = 0; i < 1000; ++i)
        imports.push_back(i % 2 ? server.present[(i * 37) % server.present.size()] : server.missing[i]);
    server.thousand = AddFile(root, "Packages/Thousand.ut2", RealLikePackage(imports, random));
    WaitUntilSettled();
    return server;
}

} // namespace lintara::bench
