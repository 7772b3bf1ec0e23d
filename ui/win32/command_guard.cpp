#include "command_guard.h"

#include "ui/command_error.h"

#include <new>
#include <string>

namespace {

// The framework names the application, and so its error box, after the executable file.
std::string ApplicationTitle() {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    name = name.substr(name.find_last_of("\\/:") + 1);
    return name.substr(0, name.rfind('.'));
}

} // namespace

bool RunCommand(HWND owner, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const lintara::FileError& error) {
        MessageBoxA(owner, lintara::CommandErrorText(error).c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONSTOP);
    } catch (const std::bad_alloc&) {
        MessageBoxA(owner, lintara::kOutOfMemoryText, ApplicationTitle().c_str(),
                    MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    }
    return false;
}
