#pragma once

#include "dialog_driver.h"
#include "machine_settings.h"

#include "lintara_dlg.h"
#include "tests/support/temp_tree.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace win32test {

// The program's main dialog run as the program runs it, on its own thread, with the machine's
// settings cleared for the test; the main dialog's window and controls once it shows.
class DialogFixture : public ::testing::Test {
protected:
    // Starts the dialog, whose initialisation may first show the folder prompt and messages.
    void Start() {
        thread.emplace([] {
            INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
            InitCommonControlsEx(&controls);
            CLintaraDlg dialog;
            return dialog.DoModal();
        });
    }
    // Starts the dialog and waits until it shows; false when it does not.
    bool Open() {
        Start();
        return Shown();
    }
    // Waits until the main dialog shows; false when it does not.
    bool Shown() {
        main = thread->WaitForDialog("Lintara");
        return main != nullptr;
    }
    // Opens the dialog with the install directory in UTPath, as a user who ran it before.
    bool OpenWith(const std::string& installDir) {
        settings.SetUserValue(installDir);
        return Open();
    }

    HWND Control(int id) const { return GetDlgItem(main, id); }
    HWND List() const { return Control(1000); }
    // Types the path into the file-name box and clicks Go!, and waits for the check to end.
    void Check(const std::string& path) const {
        SendMessageA(Control(1001), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        SendMessageA(Control(1003), BM_CLICK, 0, 0);
    }

    lintara::fixtures::TempTree tree;
    MachineSettings settings;
    std::optional<DialogThread> thread; // ended before the settings are put back
    HWND main = nullptr;
};

} // namespace win32test
