/*
 * Tests the rules that decide which import entries name a top-level package, and the set that
 * CollectDependencies fills from those entries. The IsTopLevelPackageImport cases build a name
 * table directly, while the other tests write whole packages with PackageWriter and read them from
 * memory. The set is expected to be cleared first, to hold each package once in lower case, and to
 * sort by unsigned bytes. Entries past the end of the file read as zeros and count like any other.
 */
#include "analysis/dependency_extractor.h"
#include "analysis/package_file.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace lintara {
namespace {

using fixtures::PackageWriter;
using fixtures::TempTree;

// Runs the extractor over bytes held in memory instead of a file, so no file has to be written;
// the outcome tells whether the bytes were a package.
ReadOutcome CollectFromBytes(const std::string& bytes, DependencySet& set) {
    BytesInput input(bytes);
    return CollectDependencies(input, set);
}

// The declared count equals the number of texts, so an index equal to texts.size() is already out
// of range; every name gets flags 0.
NameTable Table(const std::vector<std::string>& texts) {
    NameTable table(static_cast<std::uint32_t>(texts.size()));
    for (const auto& text : texts) table.Append(text, 0);
    return table;
}

// Names: 0 "Package", 1 "Rocks", 2 "Engine", 3 "" (N = 4), and variants for the outer cases.
struct ImportCase {
    // Lets gtest print a failing case by its label rather than by its raw fields.
    friend void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.what; }
    const char* what;
    std::vector<std::string> names;
    ImportEntry entry; // class package, class name, outer, object name
    // The answer IsTopLevelPackageImport must give for this entry.
    bool counts;
};

class ImportTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportTest, TellsATopLevelPackageImport) {
    EXPECT_EQ(IsTopLevelPackageImport(GetParam().entry, Table(GetParam().names)), GetParam().counts);
}

// Name 3 is empty, so an object index of 3 and an outer of -4 both reach an empty name.
const std::vector<std::string> kNames = {"Package", "Rocks", "Engine", ""};
// The same names shifted by one, so outer -1 reaches the empty name 0 and the class name "Package"
// moves to index 1.
const std::vector<std::string> kEmptyFirst = {"", "Package", "Rocks", "Engine"};

// The cases pin the rule down. The class name must be exactly "Package" and in range, and the
// object name must be in range and non-empty, while the class package is ignored. An outer of 0 or
// above counts. A negative outer o counts only when name -o-1 is empty or lies past the table: -3
// reaches name 2, and -5 reaches index 4, which equals N.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportTest,
    ::testing::Values(
        ImportCase{"PackageAtTheTop", kNames, {0, 0, 0, 1}, true},
        ImportCase{"ClassLowerCase", {"package", "Rocks"}, {0, 0, 0, 1}, false},
        ImportCase{"ClassUpperCase", {"PACKAGE", "Rocks"}, {0, 0, 0, 1}, false},
        ImportCase{"ClassPlural", {"Packages", "Rocks"}, {0, 0, 0, 1}, false},
        ImportCase{"ClassWithABlank", {"Package ", "Rocks"}, {0, 0, 0, 1}, false},
        ImportCase{"OtherClass", {"Texture", "Rocks"}, {0, 0, 0, 1}, false},
        ImportCase{"OtherClassAnyOuter", {"Texture", "Rocks", ""}, {0, 0, -3, 1}, false},
        ImportCase{"OuterMinus1NamesANonEmptyName", kNames, {0, 0, -1, 1}, false},
        ImportCase{"OuterMinus1NamesAnEmptyName", kEmptyFirst, {0, 1, -1, 2}, true},
        ImportCase{"OuterMinus3NamesANonEmptyName", kNames, {0, 0, -3, 1}, false},
        ImportCase{"OuterMinus3NamesAnEmptyName", {"Package", "Rocks", "", "Engine"}, {0, 0, -3, 1}, true},
        ImportCase{"OuterMinus4NamesTheEmptyLastName", kNames, {0, 0, -4, 1}, true},
        ImportCase{"OuterMinus5PastTheNameTable", kNames, {0, 0, -5, 1}, true},
        ImportCase{"OuterMostNegative", kNames, {0, 0, INT32_MIN, 1}, true},
        ImportCase{"OuterPositive", kNames, {0, 0, 3, 1}, true},
        ImportCase{"OuterLargestPositive", kNames, {0, 0, INT32_MAX, 1}, true},
        ImportCase{"ClassIndexMinus1", kNames, {0, -1, 0, 1}, false},
        ImportCase{"ClassIndexN", kNames, {0, 4, 0, 1}, false},
        ImportCase{"ClassIndexMostNegative", kNames, {0, INT32_MIN, 0, 1}, false},
        ImportCase{"ObjectIndexN", kNames, {0, 0, 0, 4}, false},
        ImportCase{"ObjectIndexNegative", kNames, {0, 0, 0, -2}, false},
        ImportCase{"ObjectNameEmpty", kNames, {0, 0, 0, 3}, false},
        ImportCase{"ObjectIsPackageItself", kNames, {0, 0, 0, 0}, true},
        ImportCase{"ClassPackageOutOfRange", kNames, {-77, 0, 0, 2}, true},
        ImportCase{"ClassPackageHuge", kNames, {INT32_MAX, 0, 0, 2}, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ImportTest, OuterNamesAnEntryOfTheNameTableNotOfTheImportTable) {
    // Outer -3 points at name 2; import 2 is itself a package import, which plays no part.
    for (const bool nameTwoEmpty : {false, true}) {
        PackageWriter w;
        w.AddName("Package");
        w.AddName("Rocks");
        w.AddName(nameTwoEmpty ? "" : "Stone");
        w.AddName("Engine");
        // Outer -3 reaches name 2, so Rocks counts only in the round where that name is the empty
        // text.
        w.AddImport({0, 0, -3, 1}); // Rocks, outer -3
        w.AddImport({0, 0, 0, 3});  // Engine
        w.AddImport({0, 0, 0, 3});  // import 2: Engine again
        DependencySet set;
        CollectFromBytes(w.Bytes(), set);
        // Engine is imported twice and appears once; rocks joins the set only when name 2 is
        // empty.
        EXPECT_EQ(set, (nameTwoEmpty ? DependencySet{"engine", "rocks"} : DependencySet{"engine"}));
    }
}

TEST(ImportTest, OuterPastTheNameTableCountsWhateverTheImportTableHolds) {
    PackageWriter w; // N = 4
    w.AddName("Package");
    w.AddName("Rocks");
    w.AddName("Texture");
    w.AddName("Stone");
    // These four imports have class name 2, "Texture", so none of them counts; they only fill
    // import indices 0 to 3.
    w.AddImport({0, 2, 0, 3});  // a texture
    w.AddImport({0, 2, 0, 3});
    w.AddImport({0, 2, 0, 3});
    w.AddImport({0, 2, 0, 3});
    // Outer -5 reaches index 4, which equals N = 4 and lies past the name table, so Rocks counts
    // even though import 4 is this very entry.
    w.AddImport({0, 0, -5, 1}); // k = 4
    DependencySet set;
    CollectFromBytes(w.Bytes(), set);
    EXPECT_EQ(set, DependencySet{"rocks"});
}

// One package import for each name, in the given order.
std::string PackageImports(const std::vector<std::string>& names) {
    PackageWriter w;
    for (const auto& name : names) w.AddPackageImport(name);
    return w.Bytes();
}

TEST(CollectDependencies, InsertsEachPackageOnceLowerCased) {
    DependencySet set;
    // Case is folded before the set removes duplicates, so the three spellings of Rocks give one
    // entry.
    CollectFromBytes(PackageImports({"Rocks", "ROCKS", "rocks", "Engine"}), set);
    EXPECT_EQ(set, (DependencySet{"engine", "rocks"}));
}

TEST(CollectDependencies, TheSetIsInByteOrder) {
    DependencySet set;
    // The expected order compares unsigned bytes: "rocks" comes before "rockset" as its prefix,
    // and '~' (0x7E) comes before the lowered 0xE4, which sorts last.
    CollectFromBytes(PackageImports({"\xC4rger", "Stone", "rockset", "Rocks", "Zebra", "~tilde"}), set);
    EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()),
              (std::vector<std::string>{"rocks", "rockset", "stone", "zebra", "~tilde", "\xE4rger"}));
}

TEST(CollectDependencies, LowerCasesInCodePage1252) {
    DependencySet set;
    // Bytes above 0x7F are lowered too: 0xC4 becomes 0xE4 and 0x8A becomes 0x9A, while 0xD7 and
    // 0xDF stay as they are; digits and punctuation are untouched.
    CollectFromBytes(PackageImports({"\xC4\xD6\xDC-2004_Pack!", "\x8A\x8C\x8E\x9F\xD7\xDF"}), set);
    EXPECT_EQ(set, (DependencySet{"\xE4\xF6\xFC-2004_pack!", "\x9A\x9C\x9E\xFF\xD7\xDF"}));
}

TEST(CollectDependencies, EmptiesTheSetFirstEvenWhenTheFileDoesNotOpen) {
    TempTree tree;
    DependencySet set{"left", "over"};
    // The set is cleared before the open is tried, so a missing file leaves it empty instead of
    // keeping the old entries.
    const ReadOutcome outcome = ReadDependencies((tree / "nothing.u").string(), set);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(outcome.kind, ReadOutcome::Kind::CannotOpen);

    set = {"left"};
    // Collecting from bytes clears the leftover entry as well.
    CollectFromBytes(PackageImports({"Rocks"}), set);
    EXPECT_EQ(set, DependencySet{"rocks"});
}

TEST(CollectDependencies, OtherClassesOnlyLeaveTheSetEmptyAsANonPackageDoes) {
    PackageWriter w;
    const std::int32_t texture = w.Name("Texture");
    const std::int32_t rocks = w.Name("Rocks");
    // An import of class Texture and an import whose class is "Class" both read fine, but neither
    // is a package import.
    w.AddImport({0, texture, 0, rocks});
    w.AddImport({0, w.Name("Class"), 0, w.Name("Package")});
    DependencySet set{"x"};
    EXPECT_EQ(CollectFromBytes(w.Bytes(), set).kind, ReadOutcome::Kind::Read);
    EXPECT_TRUE(set.empty());

    set = {"x"};
    // A hundred 'x' bytes carry the wrong tag, yet the set still ends empty: a non-package and a
    // package without package imports differ only in the outcome.
    EXPECT_EQ(CollectFromBytes(std::string(100, 'x'), set).kind, ReadOutcome::Kind::WrongTag);
    EXPECT_TRUE(set.empty());
}

TEST(CollectDependencies, TheEntriesPastTheEndCountOnceLikeAnyOther) {
    // Name 0 is "Package": an all-zero import (past the end of the file) is the package Package.
    PackageWriter w;
    w.AddName("Package");
    w.AddName("Rocks");
    w.AddImport({0, 0, 0, 1});
    // The count claims far more imports than the file holds. Each entry past the end reads as all
    // zeros: class name 0 "Package", outer 0 and object name 0 "Package", so it counts as the
    // package Package.
    w.importCount = 0xFFFFFFFF;
    DependencySet set;
    CollectFromBytes(w.Bytes(), set);
    // All those zero entries collapse into the single entry "package".
    EXPECT_EQ(set, (DependencySet{"package", "rocks"}));
}

// The name "Package" is the class of every package import, and may be a package's own name too:
// once it went into the set, it still makes the imports of its class count.
TEST(CollectDependencies, APackageNamedPackageLeavesItsClassAsItWas) {
    struct Case {
        const char* what;
        std::vector<ImportEntry> imports; // names: 0 Package, 1 Rocks, 2 Package
    };
    // In both cases a name "Package" enters the set and is later used as the class name of the
    // Rocks import, which must still count.
    const Case cases[] = {
        {"the class's own name imported first", {{0, 0, 0, 0}, {0, 0, 0, 1}}},
        {"another name Package imported, then used as the class", {{0, 0, 0, 2}, {0, 2, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackageWriter w;
        // Names 0 and 2 both read "Package", so either one can serve as the class or as the
        // object.
        for (const char* name : {"Package", "Rocks", "Package"}) w.AddName(name);
        for (const ImportEntry& entry : c.imports) w.AddImport(entry);
        DependencySet set;
        CollectFromBytes(w.Bytes(), set);
        EXPECT_EQ(set, (DependencySet{"package", "rocks"}));
    }
}

} // namespace
} // namespace lintara
