// Package names that a stranger's package may hold, each against a System folder of 20,000 files:
// 5,000 plain names beside 5,000 names with a separator ("d17/x", each a folder below System that
// does not exist) and 5,000 with a wildcard ("*q17"). Each name must cost about what a plain name
// costs: one check, in the checker, of each package.

#include "bench/folder_times.h"
#include "cli/check/check_run.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using lintara::fixtures::PackageWriter;
using lintara::fixtures::TempTree;

constexpr int kHostileNames = 5000;

struct HostileTree {
    TempTree tree;
    std::string dir = tree.AddInstall("UT2004").string();
    std::string plain, separated, wildcards;

    HostileTree() {
        for (int i = 0; i < 20000; ++i) tree.AddFile("UT2004/System/SystemFile" + std::to_string(i) + ".u");
        plain = Package("Plain.u", [](int i) { return "n" + std::to_string(i); });
        separated = Package("Separated.u", [](int i) { return "d" + std::to_string(i) + "/x"; });
        wildcards = Package("Wildcards.u", [](int i) { return "*q" + std::to_string(i); });
        lintara::bench::WaitUntilSettled();
    }

    template <typename Name>
    std::string Package(const char* file, Name name) {
        PackageWriter w;
        for (int i = 0; i < kHostileNames; ++i) w.AddPackageImport(name(i));
        return w.WriteTo(tree / file).string();
    }
};

const HostileTree& TheTree() {
    static const HostileTree tree;
    return tree;
}

void CheckOnce(benchmark::State& state, const std::string& package) {
    const HostileTree& tree = TheTree();
    const std::vector<std::string> arguments = {"--format", "tsv", "--ut-dir", tree.dir, package};
    for (auto _ : state) {
        std::ostringstream out, err;
        if (lintara::cli::Run(arguments, out, err) != 1) throw std::logic_error("check failed: " + err.str());
        benchmark::DoNotOptimize(out.str().size());
    }
}

void BM_HostileNames_Plain(benchmark::State& state) { CheckOnce(state, TheTree().plain); }
void BM_HostileNames_Separator(benchmark::State& state) { CheckOnce(state, TheTree().separated); }
void BM_HostileNames_Wildcard(benchmark::State& state) { CheckOnce(state, TheTree().wildcards); }
BENCHMARK(BM_HostileNames_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileNames_Separator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileNames_Wildcard)->Unit(benchmark::kMillisecond);

} // namespace
