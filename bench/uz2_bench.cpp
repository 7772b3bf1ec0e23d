// Compressing package bytes into .uz2 and inflating them back, on one thread and on every
// processor, at the default level and the smallest, beside zlib (the game's own deflate library)
// doing the same blocks at its best one after another with no pipeline around it. The compressed
// size is the counter "out", as a share of the bytes in.
// The bytes are the corpus's packages, one after another (10 MB), or package-like bytes made
// here when the corpus is absent. Nothing is written: the sink takes the bytes and drops them.

#include "analysis/uz2_block.h"
#include "analysis/uz2_codec.h"
#include "tests/support/corpus.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_support.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace lintara;

std::string PackageBytes() {
    std::string bytes;
    const fs::path& corpus = fixtures::Corpus();
    if (fs::is_directory(corpus)) {
        for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
            if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST.tsv" ||
                entry.path().filename() == "README.md")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return bytes;
    }
    // Names, a little structure, and texture-like noise, much as a package holds.
    std::mt19937 random(2004);
    bytes = fixtures::PackageImporting({"Engine", "Core", "XGame"});
    while (bytes.size() < 10'000'000) {
        bytes += "Texture" + std::to_string(random() % 5000) + "_Diffuse";
        for (int i = 0; i < 200; ++i) bytes += static_cast<char>((random() % 16) * (i % 3));
    }
    return bytes;
}

// The whole .uz2 of a file, in memory.
std::string CompressedFile(const std::string& path) {
    std::string out;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path);
    uz2::Compress(*file, [&](const std::uint8_t* data, std::size_t size) {
        out.append(reinterpret_cast<const char*>(data), size);
        return true;
    });
    return out;
}

// The files, written once for the whole run.
struct Files {
    fixtures::TempTree tree;
    std::string plain = PackageBytes();
    std::string plainPath = tree.AddFile("plain.bin", plain).string();
    std::string packed = CompressedFile(plainPath);
    std::string packedPath = tree.AddFile("packed.uz2", packed).string();
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

bool Drop(const std::uint8_t*, std::size_t) { return true; }

// Arguments: the threads, the level.
void BM_Uz2_Compress(benchmark::State& state) {
    const Files& files = TheFiles();
    std::uint64_t out = 0;
    for (auto _ : state) {
        std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(files.plainPath);
        out = 0;
        const uz2::PassOutcome outcome = uz2::Compress(
            *file,
            [&out](const std::uint8_t*, std::size_t size) {
                out += size;
                return true;
            },
            static_cast<unsigned>(state.range(0)), static_cast<int>(state.range(1)));
        if (outcome.kind != uz2::PassOutcome::Kind::Done) throw std::runtime_error(outcome.message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.plain.size()));
    state.counters["out"] = static_cast<double>(out) / static_cast<double>(files.plain.size());
}

void BM_Uz2_Decompress(benchmark::State& state) {
    const Files& files = TheFiles();
    for (auto _ : state) {
        std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(files.packedPath);
        const uz2::PassOutcome outcome = uz2::Decompress(*file, Drop, static_cast<unsigned>(state.range(0)));
        if (outcome.kind != uz2::PassOutcome::Kind::Done) throw std::runtime_error(outcome.message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.plain.size()));
}

// The baselines: zlib's compress2 and uncompress on each block in turn, from memory.
void BM_Uz2_ZlibBlocksOneByOne_Compress(benchmark::State& state) {
    const std::string& plain = TheFiles().plain;
    std::string out(::compressBound(uz2::kLargestUncompressedBlock), '\0');
    std::uint64_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (std::size_t at = 0; at < plain.size(); at += uz2::kLargestUncompressedBlock) {
            uLongf size = static_cast<uLongf>(out.size());
            const std::size_t n = std::min<std::size_t>(uz2::kLargestUncompressedBlock, plain.size() - at);
            ::compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data() + at),
                        static_cast<uLong>(n), Z_BEST_COMPRESSION);
            total += uz2::kBlockHeaderSize + size;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
    state.counters["out"] = static_cast<double>(total) / static_cast<double>(plain.size());
}

void BM_Uz2_ZlibBlocksOneByOne_Decompress(benchmark::State& state) {
    const Files& files = TheFiles();
    const std::string& packed = files.packed;
    std::string out(uz2::kLargestUncompressedBlock, '\0');
    for (auto _ : state) {
        for (std::size_t at = 0; at < packed.size();) {
            const uz2::BlockHeader header =
                uz2::DecodeBlockHeader(reinterpret_cast<const std::uint8_t*>(packed.data() + at));
            uLongf size = static_cast<uLongf>(out.size());
            ::uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data() + at + 8), header.compressed);
            benchmark::DoNotOptimize(size);
            at += 8 + header.compressed;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.plain.size()));
}

} // namespace

BENCHMARK(BM_Uz2_Compress)
    ->Args({1, lintara::uz2::kDefaultLevel})
    ->Args({2, lintara::uz2::kDefaultLevel})
    ->Args({2, lintara::uz2::kSmallestLevel})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Uz2_ZlibBlocksOneByOne_Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uz2_Decompress)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Uz2_ZlibBlocksOneByOne_Decompress)->Unit(benchmark::kMillisecond);
