// The parse of an installer's Manifest.ini: what a real one holds, its encodings, and each
// malformed line a problem with its number while the rest is read.
#include "install/setup/umod_manifest.h"

#include <gtest/gtest.h>

namespace lintara {

// PrintTo makes gtest show a failing problem as "line: what". operator== lets EXPECT_EQ compare
// whole Problems vectors; both sit in lintara so that lookup by argument type finds them.
void PrintTo(const ManifestProblem& problem, std::ostream* os) { *os << problem.line << ": " << problem.what; }
bool operator==(const ManifestProblem& a, const ManifestProblem& b) { return a.line == b.line && a.what == b.what; }

namespace {

using namespace std::string_literals;
using Problems = std::vector<ManifestProblem>;

// This builds an expected IniEdit; the value defaults to empty for RemoveKey edits, which carry
// none.
IniEdit Ini(IniEdit::Kind kind, std::string section, std::string key, std::string value = {}) {
    IniEdit edit;
    edit.kind = kind;
    edit.section = std::move(section);
    edit.key = std::move(key);
    edit.value = std::move(value);
    return edit;
}

// A manifest as such files come: CR LF, keywords in several letter cases, quoting and wildcards,
// nested groups, ini lines of every kind and lines that only Windows' installer can carry out.
const char kManifest[] = "; made by hand\r\n"
                         "[Setup]\r\n"
                         "Product=Rock Pack\r\n"
                         "Version=101\r\n"
                         "Archive=RockPack.ut4mod\r\n"
                         "SrcPath=.\r\n"
                         "Requires=UT2004Requirement\r\n"
                         "Requires=BonusRequirement\r\n"
                         "Group=SetupGroup\r\n"
                         "group=RockGroup\r\n"
                         "\r\n"
                         "[UT2004Requirement]\r\n"
                         "Product=UT2004\r\n"
                         "Version=3369\r\n"
                         "[BonusRequirement]\r\n"
                         "Product=Bonus Pack\r\n"
                         "[SetupGroup]\r\n"
                         "Copy=(Src=System\\Manifest.*,Flags=3)\r\n"
                         "[RockGroup]\r\n"
                         "File=(Src=Maps\\DM-Rock.ut2,Size=123456)\r\n"
                         "FILE=(Src=\"Maps\\DM-[X]*.ut2\", Size=7)\r\n"
                         "File=(Src=System\\Rock.uz2,Dest=System\\Rock.u)\r\n"
                         "File=Help\\Rock.txt\r\n"
                         "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=Rock\r\n"
                         "ADDINI=System\\UT2004.ini, Engine.GameEngine.ServerActors = Rock.Actor,Extra\r\n"
                         "Ini=User.ini,Engine.Input.F5=say hi\r\n"
                         "RemoveIni=UT2004.ini,Engine.Engine.RenderDevice\r\n"
                         "RemoveIniValue=UT2004.ini,Editor.EditorEngine.EditPackages=OldRock\r\n"
                         "RemovePath=UT2004.ini,Paths=../Rock/*.u\r\n"
                         "Shortcut=Rock\r\n"
                         "WinRegistry=HKEY_LOCAL_MACHINE\\Software\\Rock=1\r\n"
                         "Optional=True\r\n"
                         "Group=RockExtras\r\n"
                         "[RockExtras]\r\n"
                         "Copy=(Src=Textures\\Rock.utx)\r\n"
                         "[Unread]\r\n"
                         "File=(Src=Never\\Read.u)\r\n";

TEST(ParseManifest, AManifestAsSuchFilesCome) {
    const Manifest manifest = ParseManifest(kManifest);
    // No problems here means the lines only Windows' installer can carry out (Shortcut=,
    // WinRegistry=) are accepted and recorded, not flagged.
    EXPECT_EQ(manifest.problems, Problems{});
    EXPECT_EQ(manifest.product, "Rock Pack");
    EXPECT_EQ(manifest.version, "101");

    ASSERT_EQ(manifest.requirements.size(), 2u);
    EXPECT_EQ(manifest.requirements[0].section, "UT2004Requirement");
    EXPECT_EQ(manifest.requirements[0].product, "UT2004");
    EXPECT_EQ(manifest.requirements[0].version, "3369");
    EXPECT_EQ(manifest.requirements[0].line, 7u);
    EXPECT_EQ(manifest.requirements[1].product, "Bonus Pack");
    // A requirement without Version= gives an empty version, not a problem.
    EXPECT_EQ(manifest.requirements[1].version, "");

    // [Unread] is named by no Group=, so neither it nor its File= is read; this is why three
    // groups and six files are expected.
    ASSERT_EQ(manifest.groups.size(), 3u);
    EXPECT_EQ(manifest.groups[0].name, "SetupGroup");
    EXPECT_EQ(manifest.groups[1].name, "RockGroup");
    EXPECT_EQ(manifest.groups[2].name, "RockExtras");
    EXPECT_EQ(manifest.groups[2].parent, "RockGroup");
    EXPECT_EQ(manifest.groups[2].line, 33u);

    using Kind = ManifestFile::Kind;
    // Backslashes become '/', quotes are dropped, '*' marks a wildcard, Size= and Flags= become
    // numbers, and Dest= stays apart from Src=. A bare File= with no parentheses is its Src, and a
    // space after a comma is allowed.
    const struct {
        Kind kind;
        const char* group;
        const char* src;
        bool wildcard;
        std::optional<std::string> dest;
        std::optional<std::uint64_t> size;
        std::optional<std::uint32_t> flags;
        std::size_t line;
    } files[] = {
        {Kind::Copy, "SetupGroup", "System/Manifest.*", true, {}, {}, 3, 18},
        {Kind::File, "RockGroup", "Maps/DM-Rock.ut2", false, {}, 123456, {}, 20},
        {Kind::File, "RockGroup", "Maps/DM-[X]*.ut2", true, {}, 7, {}, 21},
        {Kind::File, "RockGroup", "System/Rock.uz2", false, "System/Rock.u", {}, {}, 22},
        {Kind::File, "RockGroup", "Help/Rock.txt", false, {}, {}, {}, 23},
        {Kind::Copy, "RockExtras", "Textures/Rock.utx", false, {}, {}, {}, 35},
    };
    // This is an ASSERT so the loop below never indexes past the parsed files; each check names
    // its row by index.
    ASSERT_EQ(manifest.files.size(), std::size(files));
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const ManifestFile& file = manifest.files[i];
        EXPECT_EQ(file.kind, files[i].kind) << i;
        EXPECT_EQ(file.group, files[i].group) << i;
        EXPECT_EQ(file.src, files[i].src) << i;
        EXPECT_EQ(file.wildcard, files[i].wildcard) << i;
        EXPECT_EQ(file.dest, files[i].dest) << i;
        EXPECT_EQ(file.size, files[i].size) << i;
        EXPECT_EQ(file.flags, files[i].flags) << i;
        EXPECT_EQ(file.line, files[i].line) << i;
    }

    using Edit = IniEdit::Kind;
    // The keyword is kept as written (ADDINI). The file is kept as written, while iniPath keeps
    // only its name, so System\UT2004.ini becomes UT2004.ini. The last '.' before '=' splits
    // section from key, spaces around '=' are trimmed, and commas after the first stay in the
    // value.
    const struct {
        const char* keyword;
        const char* file;
        const char* iniPath;
        IniEdit edit;
        std::size_t line;
    } inis[] = {
        {"AddIni", "UT2004.ini", "UT2004.ini", Ini(Edit::Add, "Engine.GameEngine", "ServerPackages", "Rock"), 24},
        {"ADDINI", "System\\UT2004.ini", "UT2004.ini",
         Ini(Edit::Add, "Engine.GameEngine", "ServerActors", "Rock.Actor,Extra"), 25},
        {"Ini", "User.ini", "User.ini", Ini(Edit::Set, "Engine.Input", "F5", "say hi"), 26},
        {"RemoveIni", "UT2004.ini", "UT2004.ini", Ini(Edit::RemoveKey, "Engine.Engine", "RenderDevice"), 27},
        {"RemoveIniValue", "UT2004.ini", "UT2004.ini",
         Ini(Edit::RemoveValue, "Editor.EditorEngine", "EditPackages", "OldRock"), 28},
        {"RemovePath", "UT2004.ini", "UT2004.ini", Ini(Edit::RemoveValue, "Core.System", "Paths", "../Rock/*.u"), 29},
    };
    ASSERT_EQ(manifest.iniLines.size(), std::size(inis));
    for (std::size_t i = 0; i < std::size(inis); ++i) {
        const ManifestIniLine& ini = manifest.iniLines[i];
        EXPECT_EQ(ini.keyword, inis[i].keyword) << i;
        EXPECT_EQ(ini.group, "RockGroup") << i;
        EXPECT_EQ(ini.file, inis[i].file) << i;
        EXPECT_EQ(ini.iniPath, inis[i].iniPath) << i;
        // IniEditText is printed on failure because IniEdit has no printer of its own here.
        EXPECT_EQ(ini.edit, inis[i].edit) << i << ": " << IniEditText(ini.edit);
        EXPECT_EQ(ini.line, inis[i].line) << i;
    }
    // text keeps the line as written, without its CR LF.
    EXPECT_EQ(manifest.iniLines[0].text, "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=Rock");

    using Other = ManifestOther::Kind;
    // These are the lines the parser records without acting on them, in the order read, each with
    // its section. A value keeps any further '=', as WinRegistry's does.
    const struct {
        Other kind;
        const char* section;
        const char* keyword;
        const char* value;
        std::size_t line;
    } others[] = {
        {Other::Archive, "Setup", "Archive", "RockPack.ut4mod", 5},
        {Other::SrcPath, "Setup", "SrcPath", ".", 6},
        {Other::Shortcut, "RockGroup", "Shortcut", "Rock", 30},
        {Other::WinRegistry, "RockGroup", "WinRegistry", "HKEY_LOCAL_MACHINE\\Software\\Rock=1", 31},
        {Other::Optional, "RockGroup", "Optional", "True", 32},
    };
    ASSERT_EQ(manifest.others.size(), std::size(others));
    for (std::size_t i = 0; i < std::size(others); ++i) {
        EXPECT_EQ(manifest.others[i].kind, others[i].kind) << i;
        EXPECT_EQ(manifest.others[i].section, others[i].section) << i;
        EXPECT_EQ(manifest.others[i].keyword, others[i].keyword) << i;
        EXPECT_EQ(manifest.others[i].value, others[i].value) << i;
        EXPECT_EQ(manifest.others[i].line, others[i].line) << i;
    }
}

// The same manifest in each encoding reads the same: names and texts in UTF-8, ini edits in code
// page 1252 for the game's inis.
TEST(ParseManifest, EncodingsReadAlike) {
    // The same manifest comes as UTF-8, as UTF-8 after a byte order mark, as code page 1252, and
    // as UTF-16 little-endian after its byte order mark.
    const std::string utf8 = "[Setup]\nProduct=\xC3\x84rger Pack\n\nGroup=G\n[G]\nFile=(Src=Maps\\\xC3\x84rger.ut2)\n"
                             "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=\xC3\x84rger\xE2\x82\xAC\n";
    const std::string ansi = "[Setup]\nProduct=\xC4rger Pack\n\nGroup=G\n[G]\nFile=(Src=Maps\\\xC4rger.ut2)\n"
                             "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=\xC4rger\x80\n";
    const std::u16string units = u"[Setup]\nProduct=\u00C4rger Pack\n\nGroup=G\n[G]\nFile=(Src=Maps\\\u00C4rger.ut2)\n"
                                 u"AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=\u00C4rger\u20AC\n";
    std::string utf16 = "\xFF\xFE";
    // Each 16-bit unit is written low byte first.
    for (const char16_t unit : units)
        utf16 += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};

    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, ansi, utf16}) {
        const Manifest manifest = ParseManifest(bytes);
        EXPECT_EQ(manifest.problems, Problems{});
        EXPECT_EQ(manifest.product, "\xC3\x84rger Pack");
        ASSERT_EQ(manifest.files.size(), 1u);
        EXPECT_EQ(manifest.files[0].src, "Maps/\xC3\x84rger.ut2");
        ASSERT_EQ(manifest.iniLines.size(), 1u);
        EXPECT_EQ(manifest.iniLines[0].edit.value, "\xC4rger\x80");
        EXPECT_EQ(manifest.iniLines[0].line, 7u);
    }
}

// Each line's own number is in its trailing comment.
TEST(ParseManifest, EachMalformedLineIsAProblemAndTheRestIsRead) {
    const char text[] =
        "[Setup]\n"                                                     // 1
        "Product=P\n"                                                   // 2
        "no equals sign\n"                                              // 3
        "Requires=Missing\n"                                            // 4
        "Requires=NoProduct\n"                                          // 5
        "Group=G\n"                                                     // 6
        "Group=Nowhere\n"                                               // 7
        "Group=G\n"                                                     // 8
        "Group=\n"                                                      // 9
        "[NoProduct]\n"                                                 // 10
        "Version=1\n"                                                   // 11
        "[G]\n"                                                         // 12
        "File=(Size=3)\n"                                               // 13
        "File=(Src=A.u\n"                                               // 14
        "File=(Src=\"A.u,Size=3)\n"                                     // 15
        "File=(Src=A.u,Size=lots)\n"                                    // 16
        "Copy=(Src=A.u,Flags=-1)\n"                                     // 17
        "File=(Src=A.u,stray)\n"                                        // 18
        "AddIni=UT2004.ini\n"                                           // 19
        "AddIni=,Engine.GameEngine.ServerPackages=X\n"                  // 20
        "AddIni=UT2004.ini,ServerPackages=X\n"                          // 21
        "Ini=UT2004.ini,Engine.GameEngine.ServerPackages\n"             // 22
        "RemovePath=UT2004.ini,Core.System.CachePath=../Cache\n"        // 23
        "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=\xC4\x80\n" // 24: U+0100
        "AddIni=UT2004.ini,Engine.GameEngine.Server Packages=X\n"       // 25: fine, the key has a space inside
        "AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=A\x01"
        "B\n"                  // 26
        "Group=G\n"            // 27: a cycle
        "File=(Src=Good.u)\n"; // 28
    const Manifest manifest = ParseManifest(text);
    const Problems expected = {
        {3, "a line without \"=\""},
        {4, "Requires=Missing names no section"},
        {5, "the requirement [NoProduct] names no Product="},
        {13, "File= gives no Src="},
        {14, "File= opens \"(\" and does not close it"},
        {15, "File= leaves a quote open"},
        {16, "File= gives no number as Size="},
        {17, "Copy= gives no number as Flags="},
        {18, "File= holds \"stray\", which is no Name=Value"},
        {19, "AddIni= gives no \",\" after the ini file"},
        {20, "AddIni= names no ini file"},
        {21, "AddIni= gives no Section.Key"},
        {22, "Ini= gives no \"=\" and value after the key"},
        {23, "RemovePath= removes a Paths= value of [Core.System], not Core.System.CachePath"},
        {24, "AddIni= holds a character that code page 1252 lacks"},
        {26, "AddIni= cannot be written: a control character in the value"},
        {27, "[G] is named again: it is read once"},
        {7, "Group=Nowhere names no section"},
        {8, "[G] is named again: it is read once"},
        {9, "Group= names no group"},
    };
    EXPECT_EQ(manifest.problems, expected);
    // Product= is still read even though the line after it is malformed.
    EXPECT_EQ(manifest.product, "P");
    ASSERT_EQ(manifest.files.size(), 1u);
    EXPECT_EQ(manifest.files[0].src, "Good.u");
    ASSERT_EQ(manifest.iniLines.size(), 1u);
    EXPECT_EQ(manifest.iniLines[0].edit.key, "Server Packages");
}

TEST(ParseManifest, WhatCannotBeAManifest) {
    EXPECT_EQ(ParseManifest("").problems, (Problems{{0, "no [Setup] section"}}));
    EXPECT_EQ(ParseManifest("Product=P\n[Other]\nProduct=P\n").problems, (Problems{{0, "no [Setup] section"}}));
    // [setup] in lower case is still the Setup section, so only the missing Product= is reported.
    EXPECT_EQ(ParseManifest("[setup]\r\nVersion=1\r\n").problems, (Problems{{0, "no Product= in [Setup]"}}));
    // The s suffix keeps the embedded zero bytes in the string. The bad UTF-16 unit is one
    // problem, and [Setup] is still found, but its Product= is lost, which gives the second
    // problem.
    EXPECT_EQ(ParseManifest("\xFF\xFE[\0S\0e\0t\0u\0p\0]\0\n\0\x00\xD8P\0=\0x\0"s).problems,
              (Problems{{0, "UTF-16 text with a half of a surrogate pair that pairs with nothing"},
                        {0, "no Product= in [Setup]"}}));

    // Groups nested deeper than any manifest needs stop being read, at no cost to the stack.
    std::string deep = "[Setup]\nProduct=P\nGroup=G0\n";
    // This chains G0 to G1000, each group holding one file and naming the next group.
    for (int i = 0; i < 1000; ++i)
        deep += "[G" + std::to_string(i) + "]\nFile=(Src=F" + std::to_string(i) + ")\nGroup=G" + std::to_string(i + 1) +
                "\n";
    const Manifest manifest = ParseManifest(deep);
    EXPECT_EQ(manifest.files.size(), 32u);
    EXPECT_EQ(manifest.problems, (Problems{{3 + 32 * 3, "[G32] lies more than 32 groups deep: not read"}}));
}

} // namespace
} // namespace lintara
