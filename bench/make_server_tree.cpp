// Writes the benchmarks' server tree into a folder, for timing the programs as whole processes:
//   make_server_tree DIR
// puts the install directory at DIR/UT2004 and the packages to check under DIR/Packages.
#include "bench/server_tree.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_server_tree DIR\n";
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    const lintara::bench::ServerTree tree = lintara::bench::WriteServerTree(argv[1]);
    std::cout << tree.dir << ": " << tree.files << " files; " << tree.packages.size() << " packages, "
              << tree.packageBytes << " bytes\n";
    return 0;
}
