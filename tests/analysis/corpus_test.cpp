/*
 * Checks the package reader and the dependency extractor against a corpus of real package files,
 * and skips when the corpus directory is absent. Every file must read without throwing. For files
 * of version 128 or below, the counts that the reader logs must match the file's row in
 * MANIFEST.tsv. Parameterized cases compare a few files' dependency sets with known sets, and one
 * large script package is checked for a plausible count of lower-case names.
 */
#include "analysis/dependency_extractor.h"
#include "analysis/package_file.h"
#include "platform/code_page.h"
#include "tests/support/corpus.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace lintara {
namespace {

const std::filesystem::path& kCorpus = fixtures::Corpus();

// The counts that MANIFEST.tsv gives for each file, by path relative to the corpus.
struct ManifestRow {
    unsigned version = 0;
    std::uint32_t nameCount = 0;
    std::uint32_t importCount = 0;
};

// Only the path, version, name count and import count of each tab-separated row are kept. A later
// row for the same path replaces an earlier one. A count field that is not a number makes
// std::stoul throw. A manifest that cannot be opened gives no rows.
std::map<std::string, ManifestRow> ReadManifest() {
    std::map<std::string, ManifestRow> rows;
    std::ifstream in(kCorpus / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line); // the column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, sha, size, version, licensee, names, imports;
        std::getline(fields, file, '\t');
        std::getline(fields, sha, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, licensee, '\t');
        std::getline(fields, names, '\t');
        std::getline(fields, imports, '\t');
        rows[file] = {static_cast<unsigned>(std::stoul(version)), static_cast<std::uint32_t>(std::stoul(names)),
                      static_cast<std::uint32_t>(std::stoul(imports))};
    }
    return rows;
}

class CorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the body of every CorpusTest test.
        if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    }
};

TEST_F(CorpusTest, EveryFileReadsWithoutError) {
    const auto manifest = ReadManifest();
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kCorpus)) {
        if (!entry.is_regular_file()) continue;
        // Paths use '/' separators on every platform, so they can be looked up among the
        // manifest's keys and compared with the two names skipped next.
        const std::string relative = std::filesystem::relative(entry.path(), kCorpus).generic_string();
        if (relative == "README.md" || relative == "MANIFEST.tsv") continue;
        ++files;
        SCOPED_TRACE(relative);
        fixtures::ReadLog log;
        // log is assigned inside the assertion so that a throw fails this file's check instead of
        // ending the test run.
        ASSERT_NO_THROW(log = fixtures::ReadAll(entry.path().string()));
        DependencySet set;
        ASSERT_NO_THROW(ReadDependencies(entry.path().string(), set));

        const auto row = manifest.find(relative);
        ASSERT_NE(row, manifest.end()) << "not in the manifest";
        if (row->second.version > 128) continue; // a later engine generation: another header layout
        // A file whose row gives no names must read as NoTables, and the count checks below are
        // left out for it.
        if (row->second.nameCount == 0) {
            EXPECT_EQ(log.kind, ReadOutcome::Kind::NoTables);
            continue;
        }
        EXPECT_EQ(log.kind, ReadOutcome::Kind::Read);
        EXPECT_EQ(log.nameCount, row->second.nameCount);
        // The whole import table lies inside the file: every entry read by itself.
        EXPECT_EQ(log.calls.size(), row->second.importCount);
        for (const auto& call : log.calls) EXPECT_EQ(call.repeat, 1u);
        // And so do the names: a real package names nothing with the empty text.
        for (const auto& name : log.names) EXPECT_FALSE(name.empty());
    }
    // A missing file already fails the lookup above, so this equality catches manifest rows that
    // no file matched.
    EXPECT_EQ(files, static_cast<int>(manifest.size()));
}

struct KnownSet {
    friend void PrintTo(const KnownSet& c, std::ostream* os) { *os << c.file; }
    const char* file;
    DependencySet dependencies;
};

class CorpusDependencies : public ::testing::TestWithParam<KnownSet> {};

TEST_P(CorpusDependencies, AreExactlyTheKnownSet) {
    // A TestWithParam fixture has no corpus SetUp, so the skip is repeated here.
    if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    // The set starts with an entry that no file gives, so the comparison also shows that
    // ReadDependencies replaces what it is handed instead of adding to it.
    DependencySet set{"left over"};
    ReadDependencies((kCorpus / GetParam().file).string(), set);
    EXPECT_EQ(set, GetParam().dependencies);
}

INSTANTIATE_TEST_SUITE_P(
    Readme, CorpusDependencies,
    ::testing::Values(
        KnownSet{"100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u", {"core", "engine", "unrealgame", "xgame", "xweapons"}},
        KnownSet{"GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2",
                 {"aw-2004particles", "engine", "epicparticles", "onslaught"}},
        KnownSet{"adrak0__ut99/Sounds/DMatch.uax", {"core", "engine"}},
        KnownSet{"HeffersonMan__UT2004/Textures/Animated.utx", {}}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character of the file's stem becomes '_'.
        std::string name = std::filesystem::path(info.param.file).stem().string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(CorpusTest, ALargeScriptPackageHasAboutSixtyDependencies) {
    DependencySet set;
    ReadDependencies((kCorpus / "supersonic1999__UT2004-Command-And-Conquer/compiled/CommandAndConquer.u").string(), set);
    EXPECT_GE(set.size(), 50u);
    EXPECT_LE(set.size(), 70u);
    for (const char* expected : {"core", "engine", "xgame"}) EXPECT_EQ(set.count(expected), 1u) << expected;
    // Every name must already be in the form that LowerCaseAnsi gives.
    for (const auto& name : set) {
        std::string lower = name;
        LowerCaseAnsi(lower);
        EXPECT_EQ(name, lower);
    }
}

} // namespace
} // namespace lintara
