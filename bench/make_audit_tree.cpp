// Writes an installation for timing lintara-audit as a whole process:
//   make_audit_tree [--wide] DIR
// puts the install directory at DIR/UT2004 (see audit_tree.h) and the list of its package files,
// one a line, in DIR/packages.txt, for reading the same files another way.
#include "bench/audit_tree.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const bool wide = argc == 3 && std::string(argv[1]) == "--wide";
    if (argc != 2 && !wide) {
        std::cerr << "usage: make_audit_tree [--wide] DIR\n";
        return 2;
    }
    const std::string dir = argv[argc - 1];
    std::filesystem::create_directories(dir);
    const lintara::bench::AuditTree tree =
        wide ? lintara::bench::WriteWideAuditTree(dir) : lintara::bench::WriteRealisticAuditTree(dir);
    std::ofstream list(std::filesystem::path(dir) / "packages.txt");
    for (const std::string& package : tree.packages) list << package << '\n';
    std::cout << tree.dir << ": " << tree.files << " files; " << tree.packages.size() << " packages, " << tree.packageBytes
              << " bytes\n";
    return list ? 0 : 1;
}
