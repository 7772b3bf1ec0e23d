// Checks against the install tree of a game server, about 27,000 files: 300 packages in one
// checker run beside reading the same files whole, and one dialog check of a package with 1,000
// package imports, the first in a dialog's life and a later one.

#include "analysis/package_locator.h"
#include "bench/folder_times.h"
#include "bench/package_layout.h"
#include "cli/run.h"
#include "ui/check_rows.h"
#include "tests/analysis/package_writer.h"
#include "tests/analysis/temp_tree.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using lintara::fixtures::PackageWriter;
using lintara::fixtures::TempTree;

// Each content folder with its files' extensions (spread evenly) and count: a server's install,
// with its maps in a lower-case folder.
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

// A package shaped like a real one: its package imports, each with a few imports of objects
// inside it, and object data between the name table and the import table. The sizes spread
// evenly on a log scale from 64 KB to 4 MB (a server's maps and textures run to several MB, its
// scripts to a few hundred KB): about 280 MB for the 300, as much as 300 real packages that cat
// reads in 0.07 s.
std::string RealLikePackage(const std::vector<std::string>& imports, std::mt19937& random) {
    PackageWriter w;
    const std::int32_t package = w.Name("Package");
    const std::int32_t texture = w.Name("Texture");
    for (const std::string& name : imports) {
        const std::int32_t own = w.AddName(name);
        w.AddImport({0, package, 0, own});
    }
    // Objects inside the imported packages, pointing back at them.
    for (std::size_t i = 0; i < imports.size() * 4; ++i) {
        const std::int32_t object = w.AddName("Object" + std::to_string(random() % 100000));
        w.AddImport({0, texture, -static_cast<std::int32_t>(i % imports.size()) - 1, object});
    }
    const double logSize = std::log(64e3) + (std::log(4e6) - std::log(64e3)) * (random() % 1000) / 1000.0;
    const auto dataBytes = static_cast<std::size_t>(std::exp(logSize));
    return lintara::bench::LaidOutLikeARealPackage(w.Bytes(), dataBytes, dataBytes / 20, 100, static_cast<std::uint32_t>(random()));
}

struct Server {
    TempTree tree;
    std::string dir;
    std::vector<std::string> packages;        // the 300 packages' paths
    std::vector<std::string> present, missing; // the pool of names the packages import
    std::string thousand;                      // a package with 1,000 package imports
    int files = 0;
    std::size_t packageBytes = 0;

    Server() {
        dir = tree.AddFolder("UT2004").string();
        for (const ServerFolder& folder : kServerFolders) {
            for (int i = 0; i < folder.files; ++i) {
                const std::string stem = std::string(folder.name) + "Pack" + std::to_string(i);
                const char* extension = folder.extensions[i % folder.extensions.size()];
                tree.AddFile("UT2004/" + std::string(folder.name) + "/" + stem + extension);
                if (i % folder.extensions.size() == 0 && i % 7 == 0) present.push_back(stem);
                ++files;
            }
        }
        // As on a server that runs, the folders last changed long ago (a folder changed in the
        // last two seconds is listed again at every check).
        for (const ServerFolder& folder : kServerFolders) lintara::bench::SetChangedAnHourAgo(dir + "/" + folder.name);
        for (int i = 0; i < 2000; ++i) missing.push_back("MissingPack" + std::to_string(i));

        std::mt19937 random(2004);
        const auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
        for (int p = 0; p < kPackages; ++p) {
            const int count = 20 + static_cast<int>(random() % 41);
            std::vector<std::string> imports;
            for (int i = 0; i < count; ++i) imports.push_back(i % 2 ? pick(present) : pick(missing));
            const std::string bytes = RealLikePackage(imports, random);
            packageBytes += bytes.size();
            packages.push_back(tree.AddFile("Packages/Package" + std::to_string(p) + ".u", bytes).string());
        }
        std::vector<std::string> imports;
        for (int i = 0; i < 1000; ++i) imports.push_back(i % 2 ? present[(i * 37) % present.size()] : missing[i]);
        thousand = tree.AddFile("Packages/Thousand.ut2", RealLikePackage(imports, random)).string();
    }
};

const Server& TheServer() {
    static const Server server;
    return server;
}

// All 300 packages in one run of the checker, its report written to a string.
void BM_Server_CheckerRun300Packages(benchmark::State& state) {
    const Server& server = TheServer();
    std::vector<std::string> arguments = {"--format", "tsv", "--ut-dir", server.dir};
    arguments.insert(arguments.end(), server.packages.begin(), server.packages.end());
    std::size_t rows = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (lintara::cli::Run(arguments, out, err) != 1 || !err.str().empty()) throw std::logic_error("check failed: " + err.str());
        const std::string report = out.str();
        rows = static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n'));
    }
    state.counters["files_in_tree"] = server.files;
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * server.packageBytes));
}
BENCHMARK(BM_Server_CheckerRun300Packages)->Unit(benchmark::kMillisecond);

// The baseline: read the same 300 files whole, as cat does.
void BM_Server_PlainRead300Packages(benchmark::State& state) {
    const Server& server = TheServer();
    std::vector<std::uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : server.packages) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw std::runtime_error("cannot open " + path);
            ssize_t n;
            while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<std::size_t>(n);
            ::close(fd);
        }
        if (total != server.packageBytes) throw std::logic_error("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * server.packageBytes));
}
BENCHMARK(BM_Server_PlainRead300Packages)->Unit(benchmark::kMillisecond);

// One check as the dialog runs it, through the same code: the rows of a package, each name
// looked up in a new round of the dialog's locator.
std::size_t DialogCheck(lintara::PackageLocator& locator, const Server& server) {
    const std::vector<lintara::CheckRow> rows = lintara::CheckRows(server.thousand, server.dir, false, locator);
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

// The dialog's first check, which lists the folders it searches.
void BM_Server_DialogFirstCheck1000Imports(benchmark::State& state) {
    const Server& server = TheServer();
    for (auto _ : state) {
        lintara::PackageLocator locator;
        if (DialogCheck(locator, server) != 1000) throw std::logic_error("wrong row count");
    }
}
BENCHMARK(BM_Server_DialogFirstCheck1000Imports)->Unit(benchmark::kMillisecond);

// A later check, which finds the folders unchanged.
void BM_Server_DialogLaterCheck1000Imports(benchmark::State& state) {
    const Server& server = TheServer();
    lintara::PackageLocator locator;
    DialogCheck(locator, server);
    for (auto _ : state)
        if (DialogCheck(locator, server) != 1000) throw std::logic_error("wrong row count");
}
BENCHMARK(BM_Server_DialogLaterCheck1000Imports)->Unit(benchmark::kMillisecond);

} // namespace
