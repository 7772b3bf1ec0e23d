// The documents of one program, its bash completion and its manual page's options, made from its
// command-line table at build time: lintara_program() in cli/CMakeLists.txt builds this for each
// program with its name (LINTARA_PROGRAM), the function that declares its table on a command
// (LINTARA_TABLE) and the header that declares that function (LINTARA_TABLE_HEADER).
#include LINTARA_TABLE_HEADER
#include "cli/common/documents.h"

int main(int argc, char** argv) {
    return lintara::cli::DocumentsMain(LINTARA_PROGRAM, &lintara::cli::LINTARA_TABLE, argc, argv);
}
