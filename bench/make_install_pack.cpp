// Writes what lintara-install is timed on, as a whole process, into a folder:
//   pack.zip  every file of the corpus of real packages, each in the game's folder for its kind
//             (deflated, as downloads are), with a readme
//   pack.7z, pack.tar.xz, pack.tar.bz2, nested.zip (pack.zip inside a zip)
//             the same in the other shapes, for the installer's peak memory on each
//   pack.ut4mod the same files as the game's installer file, with a Manifest.ini that copies each
//   files/    the same files as they lie in the game's folders, for timing against cp
//   ut/       an empty game installation: the content folders, nothing in them
// Timed against unzip of the same zip, and cp of files/, into a copy of ut/ (see the README's
// "Installing downloads").
//
//     make_install_pack OUT_FOLDER [CORPUS_FOLDER]
#include "tests/support/archive_writer.h"
#include "tests/support/files.h"
#include "tests/support/umod_writer.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_install_pack OUT_FOLDER [CORPUS_FOLDER]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path corpus = argc > 2 ? fs::path(argv[2]) : fs::path(LINTARA_CORPUS_DIR);
    // The folder each extension is loaded from; what the game has no folder for goes to System.
    const std::map<std::string, std::string> folders = {
        {".ut2", "Maps"},  {".unr", "Maps"},         {".utx", "Textures"},   {".uax", "Sounds"},
        {".umx", "Music"}, {".usx", "StaticMeshes"}, {".ukx", "Animations"}, {".u", "System"}};
    using lintara::fixtures::ArchiveWriter;
    std::vector<ArchiveWriter> packs = {ArchiveWriter(), ArchiveWriter(ArchiveWriter::Format::SevenZip),
                                        ArchiveWriter(ArchiveWriter::Format::TarXz),
                                        ArchiveWriter(ArchiveWriter::Format::TarBz2)};
    int files = 0;
    std::vector<lintara::fixtures::UmodMember> members = {{"System\\Manifest.ini", "", 3}};
    std::string manifest = "[Setup]\r\nProduct=Corpus Pack\r\nGroup=SetupGroup\r\nGroup=Content\r\n"
                           "[SetupGroup]\r\nCopy=(Src=System\\Manifest.ini,Flags=3)\r\n[Content]\r\n";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST.tsv" ||
            entry.path().filename() == "README.md")
            continue;
        const auto folder = folders.find(entry.path().extension().string());
        // Two files of one name (Packages.md5) keep apart by their source's name.
        const std::string name = entry.path().filename() == "Packages.md5"
                                     ? entry.path().parent_path().parent_path().filename().string() + ".md5"
                                     : entry.path().filename().string();
        const std::string where = folder == folders.end() ? std::string("System") : folder->second;
        for (ArchiveWriter& pack : packs) pack.FileFrom(where + "/" + name, entry.path());
        members.push_back({where + "\\" + name, lintara::fixtures::ReadFile(entry.path()).value()});
        manifest += "File=(Src=" + where + "\\" + name + ")\r\n";
        fs::create_directories(out / "files" / where);
        fs::copy_file(entry.path(), out / "files" / where / name, fs::copy_options::overwrite_existing);
        ++files;
    }
    for (ArchiveWriter& pack : packs) pack.File("ReadMe.txt", "The corpus's packages, as a map pack.\r\n");
    fs::create_directories(out);
    const char* names[] = {"pack.zip", "pack.7z", "pack.tar.xz", "pack.tar.bz2"};
    for (std::size_t i = 0; i < packs.size(); ++i) packs[i].WriteTo(out / names[i]);
    ArchiveWriter().FileFrom("MapPack/pack.zip", out / "pack.zip").WriteTo(out / "nested.zip");
    members.front().bytes = manifest;
    lintara::fixtures::WriteUmod(out / "pack.ut4mod", members);
    for (const char* folder : {"System", "Maps", "Textures", "Sounds", "StaticMeshes", "Animations", "Music"})
        fs::create_directories(out / "ut" / folder);
    std::printf("%s: %d files of %s and a readme\n", (out / "pack.zip").string().c_str(), files,
                corpus.string().c_str());
    return 0;
}
