// lintara-install: installs downloads into a UT2004 installation. See RunInstall and InstallHelpText.
#include "cli/common/utf8_console.h"
#include "cli/install/install_run.h"

#include <iostream>

int main(int argc, char** argv) {
#ifdef _WIN32
    const lintara::cli::Utf8Console console;
#endif
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return lintara::cli::RunInstall(arguments, std::cout, std::cerr);
}
