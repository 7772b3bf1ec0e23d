// Writes what lintara-install is timed on, as a whole process, into a folder:
//   pack.zip  every file of the corpus of real packages, each in the game's folder for its kind
//             (deflated, as downloads are), with a readme
//   pack.7z, pack.tar.xz, pack.tar.bz2, nested.zip (pack.zip inside a zip)
//             the same in the other shapes, for the installer's peak memory on each
//   ut/       an empty game installation: the content folders, nothing in them
// Timed against unzip of the same zip into a copy of ut/ (see the README's "Installing downloads").
//
//     make_install_pack OUT_FOLDER [CORPUS_FOLDER]
#include "tests/support/archive_writer.h"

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
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST.tsv" ||
            entry.path().filename() == "README.md")
            continue;
        const auto folder = folders.find(entry.path().extension().string());
        // Two files of one name (Packages.md5) keep apart by their source's name.
        const std::string name = entry.path().filename() == "Packages.md5"
                                     ? entry.path().parent_path().parent_path().filename().string() + ".md5"
                                     : entry.path().filename().string();
        for (ArchiveWriter& pack : packs)
            pack.FileFrom((folder == folders.end() ? std::string("System") : folder->second) + "/" + name,
                          entry.path());
        ++files;
    }
    for (ArchiveWriter& pack : packs) pack.File("ReadMe.txt", "The corpus's packages, as a map pack.\r\n");
    fs::create_directories(out);
    const char* names[] = {"pack.zip", "pack.7z", "pack.tar.xz", "pack.tar.bz2"};
    for (std::size_t i = 0; i < packs.size(); ++i) packs[i].WriteTo(out / names[i]);
    ArchiveWriter().FileFrom("MapPack/pack.zip", out / "pack.zip").WriteTo(out / "nested.zip");
    for (const char* folder : {"System", "Maps", "Textures", "Sounds", "StaticMeshes", "Animations", "Music"})
        fs::create_directories(out / "ut" / folder);
    std::printf("%s: %d files of %s and a readme\n", (out / "pack.zip").string().c_str(), files,
                corpus.string().c_str());
    return 0;
}
