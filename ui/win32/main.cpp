#include "lintara_app.h"

#include <windows.h>

namespace {

CLintaraApp theApp;

} // namespace

// The program reads no arguments.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    theApp.InitInstance();
    return 0;
}
