// Writes an installation for timing lintara-audit as a whole process:
//   make_audit_tree [--wide [PACKAGES]] DIR
// puts the install directory at DIR/UT2004 (see audit_tree.h) and the list of its package files,
// one a line, in DIR/packages.txt, for reading the same files another way.
#include "bench/audit_tree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const bool wide = (argc == 3 || argc == 4) && std::string(argv[1]) == "--wide";
    const int packages = argc == 4 ? std::atoi(argv[2]) : 200000;
    if ((argc != 2 && !wide) || packages <= 0) {
        std::cerr << "usage: make_audit_tree [--wide [PACKAGES]] DIR\n";
        return 2;
    }
    const std::string dir = argv[argc - 1];
    std::filesystem::create_directories(dir);
    const lintara::bench::AuditTree tree =
        wide ? lintara::bench::WriteWideAuditTree(dir, packages) : lintara::bench::WriteRealisticAuditTree(dir);
    std::ofstream list(std::filesystem::path(dir) / "packages.txt");
    for (const std::string& package : tree.packages) list << package << '\n';
    std::cout << tree.dir << ": " << tree.files << " files; " << tree.packages.size() << " packages, " << tree.packageBytes
              << " bytes\n";
    return list ? 0 : 1;
}
