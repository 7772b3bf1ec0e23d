// Writes the seed inputs of the fuzz targets, one folder per target under the folder given:
// packages built as the unit tests build their fixtures, the real packages of the corpus cut
// down to their header and tables, some of each compressed as .uz2 (the .uz2 targets'), settings
// files, key files, name pairs, the game's ini files, Steam's libraryfolders.vdf, downloads'
// entries for the placement plan, and installer files (.ut4mod) and manifests with an ini. The
// packages also seed the .uz2 round trip.
//
//     make_seeds OUT_FOLDER [CORPUS_FOLDER]
#include "analysis/dependency_extractor.h"
#include "analysis/package_file.h"
#include "analysis/package_format.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"
#include "tests/support/umod_writer.h"
#include "tests/support/uz2_writer.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;
using lintara::fixtures::PackageWriter;

namespace {

void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    lintara::fixtures::WriteFile(folder / name, bytes);
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Field(const std::string& bytes, int index) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[4 * index + i]);
    return value;
}

// A package's header and its two tables (as far as `keep` bytes of each), laid one after the
// other and the offsets set to match: the tables of a real package in a few kilobytes.
std::string CutDown(const std::string& bytes) {
    constexpr std::size_t keep = 16 * 1024;
    const std::size_t nameOffset = Field(bytes, 4), importOffset = Field(bytes, 8);
    if (nameOffset >= bytes.size() || importOffset >= bytes.size()) return {};
    const std::string names = bytes.substr(nameOffset, keep);
    const std::string imports = bytes.substr(importOffset, keep);
    std::string cut = bytes.substr(0, lintara::kPackageHeaderSize);
    cut.replace(16, 4, lintara::fixtures::EncodeUInt32(static_cast<std::uint32_t>(cut.size())));
    cut.replace(32, 4, lintara::fixtures::EncodeUInt32(static_cast<std::uint32_t>(cut.size() + names.size())));
    return cut + names + imports;
}

void GameIniSeeds(const fs::path& out) {
    const std::pair<const char*, std::string> files[] = {
        {"default.ini", "[Core.System]\r\nPurgeCacheDays=30\r\nSavePath=../Save\r\nCachePath=../Cache\r\nCacheExt=.uxx\r\n"
                        "Paths=../System/*.u\r\nPaths=../Maps/*.ut2\r\nPaths=../Textures/*.utx\r\nPaths=../Sounds/*.uax\r\n"
                        "Paths=../Music/*.umx\r\nPaths=../StaticMeshes/*.usx\r\nPaths=../Animations/*.ukx\r\n"
                        "Paths=../Saves/*.uvx\r\n\r\n[Engine.Engine]\r\nRenderDevice=D3DDrv.D3DRenderDevice\r\n"
                        "\0[Cache]\r\n0123=Core.u\r\nABCD=Map.ut2\r\n"s},
        {"server.ini", "[core.system]\nPaths=../../Shared/*.u\nPaths=..\\Addons\\*.utx\nCachePath=../../Cache\nCacheExt=\n"
                       "\0[Cache]\n../Secret=Secret.u\n"s},
    };
    for (const auto& [name, bytes] : files) Write(out, name, bytes);
}

void PackageSeeds(const fs::path& out, const fs::path& compressed) {
    PackageWriter plain;
    for (const char* name : {"Engine", "Core", "XGame", "MyTextures", "engine"}) plain.AddPackageImport(name);
    Write(out, "plain.u", plain.Bytes());
    Write(compressed, "plain.uz2", lintara::fixtures::Compressed(plain.Bytes(), 32768));
    Write(compressed, "plain-small-blocks.uz2", lintara::fixtures::Compressed(plain.Bytes(), 16));
    // A small file that inflates to a large one: a header that claims 0xFFFFFFFF names, then zeros.
    std::string header = plain.Bytes().substr(0, lintara::kPackageHeaderSize);
    header.replace(12, 4, lintara::fixtures::EncodeUInt32(0xFFFFFFFFu));
    std::string bomb = lintara::fixtures::Compressed(header + std::string(32768 - header.size(), '\0'));
    for (int i = 0; i < 64; ++i) bomb += lintara::fixtures::Compressed(std::string(32768, '\0'));
    Write(compressed, "names-inflated-from-zeros.uz2", bomb);

    PackageWriter old = plain;
    old.version = 63; // names that end in a zero byte
    Write(out, "old-names.u", old.Bytes());

    PackageWriter nested;
    const std::int32_t package = nested.Name("Package");
    const std::int32_t outer = nested.Name("Outer");
    nested.AddImport({nested.Name("Core"), package, -outer - 1, nested.Name("Inner")});
    nested.AddImport({0, nested.Name("Texture"), 0, nested.Name("Rock")});
    nested.AddImport({0, package, 1000, nested.Name("Far")});
    nested.AddImport({-5, package, 0, 2000});
    Write(out, "nested-and-out-of-range.u", nested.Bytes());

    PackageWriter odd;
    for (const char* name : {"Wild*Card?", "Sub\\Folder", "Sub/Folder", "\xC9" "clair", "\x8A" "koda", "..", ""})
        odd.AddPackageImport(name);
    Write(out, "odd-names.u", odd.Bytes());

    Write(out, "huge-counts.u", lintara::fixtures::HugeCountsPackage().Bytes());

    PackageWriter seek = plain;
    seek.nameOffset = 0x80000000u;
    Write(out, "name-offset-2g.u", seek.Bytes());
    seek = plain;
    seek.importOffset = 0xFFFFFFFFu;
    Write(out, "import-offset-4g.u", seek.Bytes());

    PackageWriter past = plain;
    past.nameOffset = 0x7FFFFFFFu;
    Write(out, "name-offset-past-the-end.u", past.Bytes());

    PackageWriter cut = plain;
    cut.Truncate(plain.ImportTableOffset() + 3);
    Write(out, "tables-past-the-end.u", cut.Bytes());

    PackageWriter zero = plain;
    zero.importCount = 0;
    Write(out, "zero-imports.u", zero.Bytes());
    PackageWriter wrongTag = plain;
    wrongTag.tag = 0xC1832A9E;
    Write(out, "wrong-tag.u", wrongTag.Bytes());
    Write(out, "shorter-than-the-header.u", plain.Bytes().substr(0, 20));

    PackageWriter longIndex;
    longIndex.AddName("Package");
    longIndex.AddRawImports("\x40\x80\x80\x80\xFF" "\x7F\xFF\xFF\xFF\x1F" "\x00\x00\x00\x80" "\x41\x02"s, 1);
    Write(out, "five-byte-indexes.u", longIndex.Bytes());
}

void CorpusSeeds(const fs::path& corpus, const fs::path& packages, const fs::path& compressed, const fs::path& names) {
    std::error_code error;
    int count = 0;
    for (auto it = fs::recursive_directory_iterator(corpus, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::string bytes = ReadWhole(it->path());
        if (bytes.size() < lintara::kPackageHeaderSize || Field(bytes, 0) != lintara::kPackageTag) continue;
        const std::string tag = std::to_string(++count) + "-" + it->path().filename().string();
        if (const std::string cut = CutDown(bytes); !cut.empty()) {
            Write(packages, tag, cut);
            if (count % 4 == 0) Write(compressed, tag + ".uz2", lintara::fixtures::Compressed(cut, 4096));
        }

        // The names it depends on, each with the file an installation would hold.
        lintara::DependencySet set;
        try {
            lintara::ReadDependencies(it->path().string(), set);
        } catch (const std::exception&) {
            continue;
        }
        std::size_t n = 0;
        for (const std::string& name : set) {
            if (++n > 8) break;
            std::string file = name;
            if (!file.empty()) file[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[0])));
            Write(names, tag + "-" + std::to_string(n), name + std::string(1, '\0') + file + ".u");
        }
    }
}

void SettingsFileSeeds(const fs::path& out) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"one-line", "ut_dir=C:\\Games\\UT2004\r\n"},
        {"posix", "ut_dir=/home/me/UT2004\r\n"},
        {"other-key-first", "other=1\r\nut_dir=D:\\UT2004\r\n"},
        {"last-wins", "ut_dir=A\r\nut_dir=B\r\n"},
        {"no-cr-lf", "ut_dir=C:\\Games\\UT2004"},
        {"lf-only", "ut_dir=C:\\Games\\UT2004\n"},
        {"section", "[Settings]\r\nut_dir=D:\\UT2004\r\n"},
        {"zero-byte", "ut_dir=A\r\n\0ut_dir=B\r\n"s},
        {"utf16", "\xff\xfeu\0t\0_\0d\0i\0r\0=\0D\0:\0\r\0\n\0"s},
        {"utf8-bom", "\xef\xbb\xbfut_dir=D:\\UT2004\r\n"},
        {"high-bytes", "ut_dir=D:\\Spiele\\\xdc" "ber\r\n"},
    };
    for (const auto& [name, bytes] : files) Write(out, name, bytes);
}

void StoreSeeds(const fs::path& out) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"written", "UTPath=/home/me/UT2004\n"},
        {"by-hand", "# my settings\n  utpath = \"/games/ut 2004 \"  \r\nTheme=dark\n"},
        {"quoted", "UTPath=\"a\\tb\\\\c\\\"d\"\nOther=1\n"},
        {"long", "UTPath=/" + std::string(300, 'x') + "\n"},
        {"with-value", "UTPath=/old\nTheme=dark\n\0 leading blank"s},
        {"no-line-end", "Theme=dark\nUTPath=/old"s},
        {"comments", "; a comment\n#UTPath=/not\n=empty name\nUTPath\n"},
    };
    for (const auto& [name, bytes] : files) Write(out, name, bytes);
}

void NameSeeds(const fs::path& out) {
    const std::vector<std::pair<const char*, std::string>> pairs = {
        {"plain", "Engine\0engine.u"s},
        {"no-extension", "Engine\0Engine"s},
        {"other-name", "Engine\0Engines.u"s},
        {"wildcards", "X*?g\0XGame.u"s},
        {"separator", "Sub\\Core\0Core.u"s},
        {"code-page", "\xC9" "clair\0\xC3\xA9" "clair.utx"s},
        {"invalid-utf8", "abc\0ab\xFF" "c.u"s},
    };
    for (const auto& [name, bytes] : pairs) Write(out, name, bytes);
}

void LibraryFoldersSeeds(const fs::path& out) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"current",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n"
         "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4412006474958372410\"\n\t\t\"totalsize\"\t\t\"0\"\n"
         "\t\t\"update_clean_bytes_tally\"\t\t\"2342\"\n\t\t\"time_last_update_corruption\"\t\t\"0\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"13230\"\t\t\"3405891584\"\n\t\t\t\"228980\"\t\t\"0\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"\n\t\t\"apps\"\n\t\t{\n\t\t}\n\t}\n}\n"},
        {"linux", "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/me/.local/share/Steam\"\n\t}\n"
                  "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games/SteamLibrary\"\n\t}\n}\n"},
        {"old", "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1634567890\"\n"
                "\t\"ContentStatsID\"\t\t\"-4412006474958372410\"\n\t\"1\"\t\t\"D:\\\\Games\\\\Steam\"\n"
                "\t\"2\"\t\t\"E:\\\\SteamLibrary\"\n}\n"},
        {"escapes-comments", "\xEF\xBB\xBF// Steam\n\"libraryfolders\" { // list\n\"1\" \"D:\\a\\\\b \\\"c\\\" \\n\\t\\?\" }"},
        {"nested", "\"libraryfolders\"{\"1\"{\"a\"{\"b\"{\"c\"{\"d\"{}}}}\"path\"\"/x\"}}"},
        {"cut-off", "\"libraryfolders\"\n{\n\t\"1\"\t\t\"D:\\\\Steam"},
        {"unquoted", "libraryfolders\n{\n\t1 /mnt/games\n}\n"},
    };
    for (const auto& [name, bytes] : files) Write(out, name, bytes);
}

// Downloads as their entries' paths, one a line, in the shapes they come in, hostile ones too.
void PlacementSeeds(const fs::path& out) {
    const std::vector<std::pair<const char*, std::string>> downloads = {
        {"top", "dMaps\nfMaps/DM-Foo.ut2\nfTextures/Foo.utx\nfSystem/Foo.u\nfSystem/Foo.int\nfHelp/Foo.txt\n"},
        {"wrapper", "fUT2004/Maps/DM-Foo.ut2\nfUT2004/Sound/Boom.uax\nfUT2004/ReadMe.txt\nfUT2004/Maps/Maps/x.ut2\n"},
        {"flat", "fDM-Foo.ut2\nfDM-Foo.ut2.uz2\nfreadme.txt\nfshot.jpg\nfsetup.exe\nfManifest.ini\nfUT2004.ini\n"},
        {"mod", "fMyMod/UT2k4Mod.ini\nfMyMod/System/MyMod.u\nfMyMod/System/Default.ini\n#\nfUT2k4Mod.ini\nfx.u\n"},
        {"hostile", "f../evil.u\nf/etc/passwd\nfC:\\x.u\nfSystem/CON.u\nfMaps/a.ut2.\nlMaps\nfMaps/DM-Foo.ut2\n"},
        {"case", "fMaps/DM-Foo.ut2\nfmaps/dm-foo.ut2\nfDM-FOO.ut2\n@Addons/Textures .utx\nfAddons/Textures/A.utx\n"},
        {"lintara", "fLintara/UT2k4Mod.ini\nfLintara/Installs/x.json\n@Lintara .utx\nfA.utx\n"},
    };
    for (const auto& [name, text] : downloads) {
        std::string bytes = text;
        for (std::size_t at; (at = bytes.find("\\n")) != std::string::npos;) bytes.replace(at, 2, "\n");
        Write(out, name, bytes);
    }
}

// Installer files as the writer makes them, and broken ones; manifests, each followed by a zero
// byte and an ini for its ini lines to edit.
void UmodSeeds(const fs::path& out) {
    using lintara::fixtures::UmodMember;
    const std::string manifest =
        "[Setup]\r\nProduct=Rock Pack\r\nVersion=101\r\nRequires=UT2004Requirement\r\nGroup=SetupGroup\r\n"
        "Group=RockGroup\r\n[UT2004Requirement]\r\nProduct=UT2004\r\nVersion=3369\r\n[SetupGroup]\r\n"
        "Copy=(Src=System\\Manifest.*,Flags=3)\r\n[RockGroup]\r\nFile=(Src=Maps\\DM-Rock.ut2,Size=3)\r\n"
        "File=(Src=\"Textures\\Rock*.utx\")\r\nAddIni=UT2004.ini,Engine.GameEngine.ServerPackages=Rock\r\n"
        "Ini=UT2004.ini,Engine.Engine.RenderDevice=OpenGLDrv.OpenGLRenderDevice\r\n"
        "RemoveIni=UT2004.ini,Engine.GameEngine.CacheSizeMegs\r\n"
        "RemoveIniValue=UT2004.ini,Engine.GameEngine.ServerPackages=Old\r\nRemovePath=UT2004.ini,Paths=../Rock/*.u\r\n"
        "AddIni=UT2004.ini,Rock.Settings.Level=3\r\nGroup=Extras\r\n[Extras]\r\nShortcut=Rock\r\nOptional=True\r\n";
    const std::string ini =
        "[Engine.Engine]\r\nRenderDevice=D3DDrv.D3DRenderDevice\r\n\r\n[Core.System]\r\n"
        "Paths=../System/*.u\r\nPaths=../Rock/*.u\r\n\r\n[Engine.GameEngine]\r\nCacheSizeMegs=32\r\n"
        "ServerPackages=Core\r\nServerPackages=Old\r\nServerPackages=old";
    PackageWriter package;
    for (const char* name : {"Engine", "Core", "XGame"}) package.AddPackageImport(name);
    const std::vector<UmodMember> members = {{"System\\Manifest.ini", manifest, 3},
                                             {"System\\Manifest.int", "[Setup]\r\nLocalProduct=Rock Pack\r\n", 3},
                                             {"Maps\\DM-Rock.ut2", package.Bytes()},
                                             {"Textures\\Rock\xC4.utx", ""},
                                             {"Help\\Rock.txt", "Read me."}};
    const std::string umod = lintara::fixtures::UmodBytes(members);
    Write(out, "pack.ut4mod", umod);
    Write(out, "empty.ut4mod", lintara::fixtures::UmodBytes({}));
    Write(out, "cut-off.ut4mod", umod.substr(0, umod.size() - 7));
    std::string lying = umod;
    lying.replace(lying.size() - 16, 4, lintara::fixtures::EncodeUInt32(0xFFFFFFF0u));
    Write(out, "directory-past-the-end.ut4mod", lying);
    const std::string content(64, 'x');
    const std::string count = "\x7F\xFF\xFF\xFF\x0F";
    Write(out, "huge-count.ut4mod",
          content + count +
              lintara::fixtures::UmodTrailer(64, static_cast<std::uint32_t>(64 + count.size() + 20), 1, 0));
    Write(out, "manifest-and-ini", manifest + std::string(1, '\0') + ini);
    Write(out, "manifest-lf-utf8",
          "[setup]\nproduct=\xC3\x84rger\ngroup=g\n[g]\nADDINI=System\\User.ini,Engine.Input.F5=say hi\n"
          "removeini=User.ini,Engine.Input.F6\nGroup=g\n" +
              std::string(1, '\0') + "[Engine.Input]\nF6=jump\nF6=duck\n");
    Write(out, "record-line",
          std::string(1, '\0') + "unremove-value section=Core.System key=Paths value=../X/*.u "
                                 "removed=31,Paths=../X/*.u\\x0D\\x0A,Paths=../Maps/*.ut2 added-ending=\\x0A\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_seeds OUT_FOLDER [CORPUS_FOLDER]\n");
        return 2;
    }
    const fs::path out = argv[1];
    PackageSeeds(out / "package", out / "uz2");
    SettingsFileSeeds(out / "settings_file");
    StoreSeeds(out / "settings_store");
    NameSeeds(out / "name_match");
    GameIniSeeds(out / "game_ini");
    LibraryFoldersSeeds(out / "library_folders");
    PlacementSeeds(out / "placement");
    UmodSeeds(out / "umod");
    if (argc > 2 && fs::is_directory(argv[2])) CorpusSeeds(argv[2], out / "package", out / "uz2", out / "name_match");
    // The round trip starts from the packages, plain; lintara-uz2 -d from the .uz2 files.
    fs::copy(out / "package", out / "uz2_round_trip", fs::copy_options::recursive);
    fs::copy(out / "uz2", out / "uz2_unpack", fs::copy_options::recursive);
    return 0;
}
