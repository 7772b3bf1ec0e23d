#include "lintara_dlg.h"

#include "about_dlg.h"
#include "resource.h"

#include "settings/load_install_dir.h"
#include "install/package_locator.h"
#include "ui/check_rows.h"
#include "ui/minimised_icon.h"
#include "ui/open_file_filter.h"
#include "ui/system_menu.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace {

// The whole text of a window.
std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A string resource of the program; empty when it is missing.
std::string LoadResourceString(UINT id) {
    char text[256] = "";
    const int length = LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void InsertColumn(HWND list, int index, const char* heading, int width) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<char*>(heading);
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

} // namespace

CLintaraDlg::CLintaraDlg(HWND parent)
    : ModalDialog(IDD_LINTARA_DIALOG, parent),
      m_hIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME))) {}

BOOL CLintaraDlg::OnInitDialog() {
    m_missingOnly = GetDlgItem(IDC_MISSING_ONLY);
    m_resultList = GetDlgItem(IDC_RESULT_LIST);
    m_fileName = GetDlgItem(IDC_FILE_NAME);
    m_go = GetDlgItem(IDC_GO);
    m_browse = GetDlgItem(IDC_BROWSE);

    if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE)) {
        const std::string aboutText = LoadResourceString(IDS_ABOUTBOX);
        if (!aboutText.empty()) {
            AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(systemMenu, MF_STRING, lintara::kAboutCommandId, aboutText.c_str());
        }
    }

    // The standard-size picture serves as the small icon too.
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // Its result makes no difference: the dialog opens with whatever the install directory holds.
    lintara::LoadInstallDirOnThisMachine(m_installDir, *this);

    RECT listClient{};
    GetClientRect(m_resultList, &listClient);
    const int columnWidth = listClient.right / 2;
    InsertColumn(m_resultList, 0, "FileName", columnWidth);
    InsertColumn(m_resultList, 1, "Status", columnWidth);
    return TRUE; // the focus goes to the first tab stop, the result list
}

bool CLintaraDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_SYSCOMMAND:
        *result = 0;
        return OnSysCommand(static_cast<UINT>(wParam), lParam);
    case WM_PAINT:
        *result = 0;
        return OnPaint();
    case WM_QUERYDRAGICON:
        *result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
        return true;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) return false; // also the code of a menu command
        *result = 0;
        switch (LOWORD(wParam)) {
        case IDC_BROWSE: OnBrowse(); return true;
        case IDC_GO: OnGo(); return true;
        case ID_HELP_ABOUT: OnAbout(); return true;
        case ID_FILE_EXIT: OnExit(); return true;
        case IDC_MISSING_ONLY: OnOnlyShowMissing(); return true;
        default: return false;
        }
    default:
        return false;
    }
}

bool CLintaraDlg::OnSysCommand(UINT commandId, LPARAM) {
    if (!lintara::IsAboutCommand(commandId)) return false; // move, close and the rest
    CAboutDlg about(m_hWnd);
    about.DoModal();
    return true;
}

bool CLintaraDlg::OnPaint() {
    if (!IsIconic(m_hWnd)) return false; // the dialog's own painting
    PAINTSTRUCT paint{};
    HDC surface = BeginPaint(m_hWnd, &paint);
    SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(surface), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const lintara::IconPoint origin =
        lintara::IconOrigin(client.right - client.left, client.bottom - client.top, iconWidth, iconHeight);
    DrawIcon(surface, origin.x, origin.y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return true;
}

void CLintaraDlg::OnGo() {
    const bool missingOnly = SendMessageA(m_missingOnly, BM_GETCHECK, 0, 0) == BST_CHECKED;
    lintara::PackageLocator locator(m_listings, m_installDir);
    const std::vector<lintara::CheckRow> rows = lintara::CheckRows(WindowText(m_fileName), locator, missingOnly);

    // Only now that reading is over: an error above leaves the previous rows in place.
    SendMessageA(m_resultList, LVM_DELETEALLITEMS, 0, 0);
    for (const lintara::CheckRow& row : rows) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row.position; // beyond the end, the list adds the row at its end
        item.pszText = const_cast<char*>(row.name.c_str());
        const auto index = static_cast<int>(SendMessageA(m_resultList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        if (index < 0) continue;
        LVITEMA status{};
        status.iSubItem = 1;
        status.pszText = const_cast<char*>(row.status.c_str());
        SendMessageA(m_resultList, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&status));
    }
}

void CLintaraDlg::OnBrowse() {
    static const std::string filters = lintara::FilterBlock();
    char path[260] = "";
    OPENFILENAMEA request{};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = m_hWnd;
    request.lpstrFilter = filters.c_str();
    request.nFilterIndex = 0;
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON;
    if (!GetOpenFileNameA(&request)) return; // cancelled, or the path does not fit
    SetWindowTextA(m_fileName, path);
    OnGo();
}

void CLintaraDlg::OnOnlyShowMissing() {
    // The check box has its new state already; the check runs once this notification is over.
    PostMessageA(m_go, BM_CLICK, 0, 0);
}

void CLintaraDlg::OnAbout() {
    CAboutDlg about(m_hWnd);
    about.DoModal();
}

void CLintaraDlg::OnExit() { EndDialog(0); }

lintara::DialogServices::FolderChoice CLintaraDlg::PromptForFolder(const std::string& title) {
    FolderChoice choice;
    IMalloc* allocator = nullptr;
    if (SHGetMalloc(&allocator) != S_OK || !allocator) {
        choice.result = FolderChoice::Result::Unavailable;
        return choice;
    }
    char displayName[MAX_PATH] = "";
    BROWSEINFOA browse{};
    browse.hwndOwner = m_hWnd;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    if (!chosen) {
        allocator->Release();
        choice.result = FolderChoice::Result::Cancelled;
        return choice;
    }
    char path[MAX_PATH] = "";
    SHGetPathFromIDListA(chosen, path);
    allocator->Free(chosen);
    allocator->Release();
    choice.result = FolderChoice::Result::Chosen;
    choice.path = path;
    return choice;
}

void CLintaraDlg::ShowMessage(const std::string& text, const std::string& caption) {
    MessageBoxA(m_hWnd, text.c_str(), caption.c_str(), MB_OK);
}
