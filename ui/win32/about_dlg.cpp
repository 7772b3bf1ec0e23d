#include "about_dlg.h"

#include "resource.h"

#include "ui/about_text.h"

#include <cstring>

CAboutDlg::CAboutDlg(HWND parent)
    : ModalDialog(IDD_ABOUTBOX, parent),
      m_picture(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_ABOUT))) {
    GetObjectA(m_picture, sizeof(BITMAP), &m_pictureInfo);
}

CAboutDlg::~CAboutDlg() { DeleteObject(m_picture); }

BOOL CAboutDlg::OnInitDialog() {
    const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    frame.right = frame.left + m_pictureInfo.bmWidth;
    frame.bottom = frame.top + m_pictureInfo.bmHeight;
    AdjustWindowRect(&frame, static_cast<DWORD>(style), FALSE);
    MoveWindow(m_hWnd, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    CenterWindow(m_hWnd);
    return TRUE;
}

bool CAboutDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return true;
    case WM_PRINTCLIENT: { // the client area drawn onto another surface, as it is painted
        RECT client{};
        GetClientRect(m_hWnd, &client);
        Draw(reinterpret_cast<HDC>(wParam), client);
        *result = 0;
        return true;
    }
    default:
        return false;
    }
}

void CAboutDlg::OnPaint() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    PAINTSTRUCT paint{};
    HDC surface = BeginPaint(m_hWnd, &paint);
    Draw(surface, client);
    EndPaint(m_hWnd, &paint);
}

void CAboutDlg::Draw(HDC surface, const RECT& client) const {
    HDC memory = CreateCompatibleDC(surface);
    HGDIOBJ previousBitmap = memory ? SelectObject(memory, m_picture) : nullptr;
    if (memory) BitBlt(surface, 0, 0, m_pictureInfo.bmWidth, m_pictureInfo.bmHeight, memory, 0, 0, SRCCOPY);

    const int previousMode = SetBkMode(surface, TRANSPARENT);
    const UINT previousAlign = SetTextAlign(surface, TA_RIGHT);
    const COLORREF previousColour = GetTextColor(surface);
    const UINT length = static_cast<UINT>(std::strlen(lintara::kVersionText));
    for (const lintara::TextPass& pass : lintara::VersionTextPasses(client.right, client.top, m_pictureInfo.bmHeight)) {
        // TextPass colours are 0xRRGGBB; a COLORREF is 0x00BBGGRR.
        SetTextColor(surface, RGB((pass.colour >> 16) & 0xFF, (pass.colour >> 8) & 0xFF, pass.colour & 0xFF));
        ExtTextOutA(surface, pass.right, pass.top, ETO_CLIPPED, &client, lintara::kVersionText, length, nullptr);
    }
    SetTextAlign(surface, previousAlign);
    SetBkMode(surface, previousMode);
    SetTextColor(surface, previousColour);
    if (memory) {
        SelectObject(memory, previousBitmap);
        DeleteDC(memory);
    }
}
