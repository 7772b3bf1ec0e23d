// Packages compressed for a redirect server (.uz2), read as the packages they hold.
#include "analysis/package_file.h"

#include "analysis/dependency_extractor.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"
#include "tests/support/tree_snapshot.h"
#include "tests/cli/check/cli_test_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <zlib.h>

namespace lintara::cli {
namespace {

using namespace fixtures;

using fixtures::Compressed;
using fixtures::PackageImporting;
using clitest::RunInProcess;
using fixtures::Uz2Block;

std::string FileBytes(const std::filesystem::path& path) { return ReadFile(path).value_or(""); }

// The dependencies of a file, or the error that reading it gave.
std::string Read(const std::string& path, DependencySet& set) {
    const ReadOutcome outcome = ReadDependencies(path, set);
    return outcome.IsPackage() ? std::string() : Describe(outcome);
}

TEST(Uz2Test, CorpusPackagesReadAsThePackagesTheyHold) {
    const std::filesystem::path& corpus = fixtures::Corpus();
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    fixtures::TempTree tree;
    for (const char* file : {"100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u",
                             "GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2",
                             "supersonic1999__UT2004-Command-And-Conquer/compiled/CommandAndConquer.u",
                             "adrak0__ut99/Sounds/DMatch.uax", "HeffersonMan__UT2004/Textures/Animated.utx"}) {
        SCOPED_TRACE(file);
        const std::filesystem::path plain = corpus / file;
        const std::string packed = tree.AddFile(plain.filename().string() + ".uz2", Compressed(FileBytes(plain))).string();
        DependencySet expected, set{"left from before"};
        ASSERT_EQ(Read(plain.string(), expected), "");
        EXPECT_EQ(Read(packed, set), "");
        EXPECT_EQ(set, expected);
    }
}

// Blocks of any size up to the limit, empty ones among them, and tables that lie before the block
// at hand when the reader comes to them, and in another letter case of the extension.
TEST(Uz2Test, BlocksOfAnySizeAndTablesInAnyOrder) {
    fixtures::TempTree tree;
    fixtures::PackageWriter writer;
    for (const char* name : {"Engine", "Core", "XGame", "Rocks"}) writer.AddPackageImport(name);
    const std::string bytes = writer.Bytes();
    const std::string header = bytes.substr(0, kPackageHeaderSize);
    const std::string names = bytes.substr(kPackageHeaderSize, writer.ImportTableOffset() - kPackageHeaderSize);
    const std::string imports = bytes.substr(writer.ImportTableOffset());
    // The imports first, then 70,000 bytes, then the names: the reader goes back two blocks.
    const std::size_t nameOffset = kPackageHeaderSize + imports.size() + 70000;
    std::string reordered = header + imports + std::string(70000, 'x') + names;
    reordered.replace(16, 4, fixtures::EncodeUInt32(static_cast<std::uint32_t>(nameOffset)));
    reordered.replace(32, 4, fixtures::EncodeUInt32(static_cast<std::uint32_t>(kPackageHeaderSize)));

    const std::string plain = tree.AddFile("Reordered.u", reordered).string();
    DependencySet expected;
    ASSERT_EQ(Read(plain, expected), "");
    ASSERT_EQ(expected, (DependencySet{"core", "engine", "rocks", "xgame"}));

    const std::string emptyBlock = Uz2Block(8, 0, std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)); // zlib of nothing
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"Whole.uz2", Compressed(reordered)},
        {"Small.UZ2", Compressed(reordered, 1000)},
        {"Odd.uz2", Compressed(reordered, 7)},
        {"WithEmpty.uz2", emptyBlock + Compressed(reordered.substr(0, 40000)) + emptyBlock + Compressed(reordered.substr(40000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DependencySet set;
        EXPECT_EQ(Read(tree.AddFile(c.name, c.file).string(), set), "");
        EXPECT_EQ(set, expected);
    }
}

// A zlib stream of stored blocks: the data in `blocks` pieces, each as it stands after a five-byte
// header, so that its length is exactly the data's plus 6 + 5 * blocks.
std::string StoredZlib(const std::string& data, std::size_t blocks) {
    std::string stream = "\x78\x01";
    const std::size_t piece = data.size() / blocks;
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::string part = data.substr(i * piece, i + 1 == blocks ? std::string::npos : piece);
        const auto length = static_cast<std::uint16_t>(part.size());
        stream += static_cast<char>(i + 1 == blocks ? 1 : 0);
        for (const std::uint16_t field : {length, static_cast<std::uint16_t>(~length)}) {
            stream += static_cast<char>(field & 0xFF);
            stream += static_cast<char>(field >> 8);
        }
        stream += part;
    }
    const uLong adler = ::adler32(::adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((adler >> shift) & 0xFF);
    return stream;
}

// The largest block there may be: 33,096 bytes of zlib data that inflate to a package.
TEST(Uz2Test, ABlockOfTheLargestSizeIsRead) {
    fixtures::TempTree tree;
    std::string package = PackageImporting({"Engine", "Core"});
    package.resize(33090 - 5 * 65, 'x'); // the file goes on past the tables
    const std::string data = StoredZlib(package, 65);
    ASSERT_EQ(data.size(), 33096u);
    DependencySet set;
    EXPECT_EQ(Read(tree.AddFile("Largest.uz2", Uz2Block(33096, static_cast<std::uint32_t>(package.size()), data)).string(), set), "");
    EXPECT_EQ(set, (DependencySet{"core", "engine"}));
}

// A small file of blocks that each inflate to 32,768 zero bytes, the first holding a header that
// claims 0xFFFFFFFF names: the inflated zeros are that many empty names. The reader keeps no more
// than its table's limit of them, and says so.
TEST(Uz2Test, ATableThatInflatesPastTheReadersLimitCannotBeChecked) {
    fixtures::TempTree tree;
    std::string first = PackageImporting({"Engine"}).substr(0, kPackageHeaderSize);
    first.replace(12, 4, fixtures::EncodeUInt32(0xFFFFFFFF));
    first.resize(32768, '\0');
    std::string file = Compressed(first);
    const std::string zeros = Compressed(std::string(32768, '\0'));
    for (int i = 0; i < 1000; ++i) file += zeros; // 32 MB inflated, in a file of about 50 KB
    ASSERT_LT(file.size(), 100'000u);
    DependencySet set;
    EXPECT_EQ(Read(tree.AddFile("Bomb.uz2", file).string(), set), "not read: its tables are larger than 16 MiB");
    EXPECT_TRUE(set.empty());
}

TEST(Uz2Test, BrokenFilesCannotBeCheckedAndSayWhy) {
    fixtures::TempTree tree;
    const std::string package = PackageImporting({"Engine", "Core"});
    const std::string good = Compressed(package);
    const std::string two = Compressed(package, package.size() / 2 + 1); // two blocks
    std::string data = good.substr(8);
    struct Case {
        const char* what;
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"compressed size over the limit", Uz2Block(33097, 100, std::string(33097, 'x')),
         "bad compressed package: block 1 is over the size limits: 33097 bytes compressed, 100 uncompressed (at most 33096 and 32768)"},
        {"uncompressed size over the limit", good + Uz2Block(10, 32769, std::string(10, 'x')),
         "bad compressed package: block 2 is over the size limits: 10 bytes compressed, 32769 uncompressed (at most 33096 and 32768)"},
        {"huge sizes", Uz2Block(0xFFFFFFFF, 0xFFFFFFFF, "abc"),
         "bad compressed package: block 1 is over the size limits: 4294967295 bytes compressed, 4294967295 uncompressed (at most 33096 and 32768)"},
        {"not zlib data", Uz2Block(10, 100, "0123456789"), "bad compressed package: block 1 does not inflate: its zlib data is corrupt or cut off"},
        {"zlib data cut off inside the block",
         Uz2Block(static_cast<std::uint32_t>(data.size() - 4), static_cast<std::uint32_t>(package.size()), data.substr(0, data.size() - 4)),
         "bad compressed package: block 1 does not inflate: its zlib data is corrupt or cut off"},
        {"inflates to more than its size", Uz2Block(static_cast<std::uint32_t>(data.size()), 10, data),
         "bad compressed package: block 1 does not inflate: it inflates to more than its size"},
        {"inflates to less than its size", Uz2Block(static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(package.size() + 1), data),
         "bad compressed package: block 1 inflates to " + std::to_string(package.size()) + " bytes, not the " +
             std::to_string(package.size() + 1) + " its sizes give"},
        {"file cut off in a block's data", two.substr(0, two.size() - 1), "bad compressed package: block 2 is cut off"},
        {"file cut off in a block's sizes", good + "\x10\x00\x00", "bad compressed package: block 2 is cut off in its sizes"},
        {"empty file", "", "not a package: shorter than the 36-byte header"},
        {"holds no package", Compressed(std::string(100, 'x')), "not a package: wrong tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DependencySet set{"left from before"};
        EXPECT_EQ(Read(tree.AddFile("Broken.uz2", c.file).string(), set), c.error);
        EXPECT_TRUE(set.empty());
    }
}

// Through the whole checker: the rows of the package it holds, or one line that says why not;
// neither file is changed and nothing is written beside them.
TEST(Uz2Test, TheCheckerReadsThemAsPackages) {
    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
    fixtures::AddPackage(tree, "ut/System/Core.u", {});
    const std::string map = tree.AddFile("redirect/Map.ut2.uz2", Compressed(PackageImporting({"Core", "Engine"}))).string();
    const std::string broken = tree.AddFile("redirect/Broken.ut2.uz2", Uz2Block(10, 100, "0123456789")).string();
    const fixtures::TreeSnapshot before(tree.Root());

    clitest::RunResult r = RunInProcess({"--format", "tsv", "--ut-dir", ut, map});
    EXPECT_EQ(r.out, map + "\tCore\tSystem\n" + map + "\tEngine\tMissing\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);

    r = RunInProcess({"--format", "tsv", "--ut-dir", ut, broken});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lintara-check: " + broken + ": bad compressed package: block 1 does not inflate: its zlib data is corrupt or cut off\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(fixtures::TreeSnapshot(tree.Root()).Changes(before), "");
}

} // namespace
} // namespace lintara::cli
