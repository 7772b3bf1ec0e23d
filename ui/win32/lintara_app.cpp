#include "lintara_app.h"

#include "lintara_dlg.h"

#include <commctrl.h>

bool CLintaraApp::InitInstance() {
    // The list view's window class.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    CLintaraDlg dialog;
    dialog.DoModal(); // how it ended makes no difference
    return false;
}
