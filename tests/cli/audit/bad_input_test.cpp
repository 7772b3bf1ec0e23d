// Hostile installations: packages that import themselves or one another down a long chain, and
// ini, cache.ini and file names that would lead a read out of their folders. Each is audited to
// a clear outcome, and nothing is written.
#include "install/audit/audit.h"

#include "tests/support/audit_fixture.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/uz2_writer.h"

#include <gtest/gtest.h>

namespace lintara::audittest {
namespace {

class BadInputTest : public AuditFixture, public ::testing::Test {};

TEST_F(BadInputTest, APackageThatImportsItselfIsNeitherMissingNorFollowedForever) {
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "[Engine.GameEngine]", "ServerPackages=Loop"});
    Put("ut/System/Loop.u", {"Loop", "Other"});
    Put("ut/System/Other.u", {"Loop"});
    Put("ut/Maps/DM-Loop.ut2", {"DM-Loop", "Loop"});
    tree.AddFolder("www");

    const AuditResult result = Audit(Options(nullptr, (tree / "www").string()));
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(Of(result, FindingKind::MissingDependency).empty()) << Shown(result.findings);
    EXPECT_TRUE(Of(result, FindingKind::Unused).empty()) << Shown(result.findings);
    // Each of the three is needed once.
    EXPECT_EQ(Of(result, FindingKind::Redirect).size(), 3u) << Shown(result.findings);
}

TEST_F(BadInputTest, AChainOfTwoThousandPackagesIsAuditedEachOnce) {
    constexpr int kChain = 2000;
    Ini({"[Core.System]", "Paths=../Maps/*.ut2", "Paths=../System/*.u"});
    Put("ut/Maps/DM-Chain.ut2", {"Link0"});
    for (int i = 0; i < kChain; ++i)
        Put("ut/System/Link" + std::to_string(i) + ".u", {"Link" + std::to_string(i + 1)}, static_cast<std::uint32_t>(i));
    tree.AddFolder("www");

    const AuditResult result = Audit(Options(nullptr, (tree / "www").string()));
    EXPECT_EQ(result.filesRead, kChain + 1u);
    const std::vector<Finding> missing = Of(result, FindingKind::MissingDependency);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].package, "Link2000");
    EXPECT_EQ(missing[0].files, std::vector<std::string>{"System/Link1999.u"});
    EXPECT_TRUE(Of(result, FindingKind::Unused).empty());
    // The map and the whole chain are needed on the redirect.
    EXPECT_EQ(Of(result, FindingKind::Redirect).size(), kChain + 1u);
}

TEST_F(BadInputTest, NoIniOrCacheLineOrFileNameLeadsAReadOutOfItsFolder) {
    // Beside the installation, broken files that would be unreadable findings if they were read.
    tree.AddFile("secret.u", "not a package");
    tree.AddFile("secret.uxx", "not a package");
    tree.AddFile("secret.ut2.uz2", "not a .uz2");
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=/*.u", "Paths=" + (tree / "*.u").string(), "Paths=../Maps/*.ut2",
         "Paths=../Textures/*.utx", "CacheExt=.uxx", "[Engine.GameEngine]", "ServerPackages=../../secret",
         "ServerPackages=..\\..\\secret", "ServerPackages=*"});
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n../../secret=Secret.utx\r\n..\\..\\secret=Secret2.utx\r\n*=Any.utx\r\n");
    Put("ut/Maps/DM-Climb.ut2", {"..\\..\\secret", "../../secret", "*"});
    tree.AddFolder("www");
#ifndef _WIN32
    // A map whose file name holds backslashes, which clients would be sent: its copy is looked for
    // inside the redirect folder only.
    Put("ut/Maps/..\\secret.ut2", {}, 3);
#endif

    const AuditResult result = Audit(Options(nullptr, (tree / "www").string()));
    ASSERT_EQ(result.error, "");
    for (const Finding& finding : result.findings) {
        for (const std::string& file : finding.files)
            EXPECT_TRUE(!file.starts_with((tree / "secret").string()) && !file.starts_with("../"))
                << "read outside its folder: " << Shown(finding);
        EXPECT_NE(finding.kind, FindingKind::Unreadable) << Shown(finding);
        if (finding.kind == FindingKind::Redirect) {
            EXPECT_NE(Explained(finding).find("holds neither"), std::string::npos) << Shown(finding);
        }
    }
    // What they name is missing, or a line that names no file.
    EXPECT_EQ(Of(result, FindingKind::ServerPackage).size(), 3u) << Shown(result.findings);
    EXPECT_EQ(Of(result, FindingKind::Cache).size(), 3u) << Shown(result.findings);
    EXPECT_EQ(Of(result, FindingKind::MissingDependency).size(), 3u) << Shown(result.findings);
}

TEST_F(BadInputTest, NothingIsWrittenDeletedOrMoved) {
    Ini({"[Core.System]", "Paths=../System/*.u", "Paths=../Maps/*.ut2", "Paths=../Textures/*.utx", "[Engine.GameEngine]",
         "ServerPackages=Gone"});
    Put("ut/Maps/DM-A.ut2", {"Core", "Rocks", "Missing"});
    Put("ut/System/Core.u");
    Put("ut/Textures/Rocks.utx");
    tree.AddFile("ut/Textures/Broken.utx", "junk");
    tree.AddFile("ut/Cache/cache.ini", "[Cache]\r\n12345678123456781234567812345678=Gone.utx\r\n");
    tree.AddFile("ut/Cache/87654321876543218765432187654321.uxx", "junk");
    tree.AddFile("www/DM-A.ut2.uz2", "broken");
    tree.AddFile("www/Unneeded.utx.uz2", fixtures::Compressed(Package({}, 1)));

    const fixtures::TreeSnapshot before(tree.Root());
    const AuditResult result = Audit(Options(nullptr, (tree / "www").string()));
    EXPECT_FALSE(result.findings.empty());
    EXPECT_EQ(fixtures::TreeSnapshot(tree.Root()).Changes(before), "");
}

} // namespace
} // namespace lintara::audittest
