// Writes what lintara-install is timed on, as a whole process, into a folder:
//   pack.zip  every file of the corpus of real packages, each in the game's folder for its kind
//             (deflated, as downloads are), with a readme
//   ut/       an empty game installation: the content folders, nothing in them
// Timed against unzip of the same zip into a copy of ut/ (see the README's "Installing downloads").
//
//     make_install_pack OUT_FOLDER [CORPUS_FOLDER]
#include "tests/support/archive_writer.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_install_pack OUT_FOLDER [CORPUS_FOLDER]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path corpus = argc > 2 ? fs::path(argv[2]) : fs::path(LINTARA_CORPUS_DIR);
    // The folder each extension is loaded from; what the game has no folder for goes to System.
    const std::map<std::string, std::string> folders = {{".ut2", "Maps"},         {".unr", "Maps"},    {".utx", "Textures"},
                                                        {".uax", "Sounds"},       {".umx", "Music"},   {".usx", "StaticMeshes"},
                                                        {".ukx", "Animations"},   {".u", "System"}};
    lintara::fixtures::ArchiveWriter pack;
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST.tsv" || entry.path().filename() == "README.md")
            continue;
        const auto folder = folders.find(entry.path().extension().string());
        // Two files of one name (Packages.md5) keep apart by their source's name.
        const std::string name = entry.path().filename() == "Packages.md5"
                                     ? entry.path().parent_path().parent_path().filename().string() + ".md5"
                                     : entry.path().filename().string();
        pack.FileFrom((folder == folders.end() ? std::string("System") : folder->second) + "/" + name, entry.path());
        ++files;
    }
    pack.File("ReadMe.txt", "The corpus's packages, as a map pack.\r\n");
    fs::create_directories(out);
    pack.WriteTo(out / "pack.zip");
    for (const char* folder : {"System", "Maps", "Textures", "Sounds", "StaticMeshes", "Animations", "Music"})
        fs::create_directories(out / "ut" / folder);
    std::printf("%s: %d files of %s and a readme\n", (out / "pack.zip").string().c_str(), files, corpus.string().c_str());
    return 0;
}
