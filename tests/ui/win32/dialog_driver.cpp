/*
 * Runs a modal dialog on its own thread and gives the test thread ways to watch it: the thread's
 * id, the code it ends with, its visible dialog boxes, and polling until a condition holds.
 * DialogThread's constructor blocks until the new thread reports its id, so every later call can
 * enumerate that thread's windows at once. The free functions read window text, class names,
 * list-view rows and message-box icons from the test thread. WaitUntil is the polling loop that
 * WaitForDialog and the tests build on.
 */
#include "dialog_driver.h"

#include <commctrl.h>

#include <cstdint>

namespace win32test {

// ended_ is built from code_'s future in the initialiser list; this works only because code_ is
// declared before ended_ and so exists first.
DialogThread::DialogThread(std::function<INT_PTR()> run) : ended_(code_.get_future()) {
    thread_ = std::thread([this, run] {
        started_.set_value(GetCurrentThreadId());
        code_.set_value(run());
    });
    // Blocks until the new thread has run its first line, so threadId_ is valid before any caller
    // can use ThreadId or Dialogs.
    threadId_ = started_.get_future().get();
}

DialogThread::~DialogThread() {
    // Up to 100 rounds of 50 ms, about 5 s, each posting Cancel to every visible dialog box, so
    // nested modal windows close one after another until run returns.
    for (int attempt = 0; attempt < 100 && ended_.wait_for(50ms) != std::future_status::ready; ++attempt)
        for (HWND window : Dialogs()) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    if (ended_.wait_for(5s) == std::future_status::ready)
        thread_.join();
    else
        thread_.detach(); // a window that never ends: the process ends with the test run
}

std::optional<INT_PTR> DialogThread::EndCode(std::chrono::milliseconds timeout) {
    if (ended_.wait_for(timeout) != std::future_status::ready) return std::nullopt;
    // A shared_future can be read more than once, so EndCode may be called again after the dialog
    // has ended.
    return ended_.get();
}

std::vector<HWND> DialogThread::Dialogs() const {
    std::vector<HWND> windows;
    EnumThreadWindows(
        threadId_,
        [](HWND window, LPARAM found) {
            // Only visible windows of the dialog class are kept; returning TRUE lets the
            // enumeration go on through every top-level window of the thread.
            if (IsWindowVisible(window) && ClassName(window) == "#32770")
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND DialogThread::WaitForDialog(const std::function<bool(HWND)>& match, std::chrono::milliseconds timeout) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : Dialogs())
                if (match(window)) return (found = window) != nullptr;
            return false;
        },
        timeout);
    return found;
}

HWND DialogThread::WaitForDialog(const std::string& caption, std::chrono::milliseconds timeout) const {
    return WaitForDialog([&](HWND window) { return Text(window) == caption; }, timeout);
}

RECT WorkArea() {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

std::string Text(HWND window) {
    char text[1024] = "";
    const int length = GetWindowTextA(window, text, sizeof text);
    // GetWindowTextA returns 0 for an empty text and for a failure, and both give an empty string;
    // longer texts are cut to 1023 characters.
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string ClassName(HWND window) {
    char name[256] = "";
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // done is checked before the deadline, so a condition that already holds returns true even
    // with a zero timeout. With the default 10 s there are about a thousand checks, 10 ms apart.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const auto count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::string shown;
        for (int column = 0; column < 2; ++column) {
            char text[512] = "";
            LVITEMA item{};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            // LVM_GETITEMTEXTA returns the number of characters copied into text, which bounds the
            // string taken from the buffer.
            const auto length = SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            shown += (column ? "|" : "") + std::string(text, static_cast<std::size_t>(length));
        }
        rows.push_back(shown);
    }
    return rows;
}

std::string MessageText(HWND box) { return Text(GetDlgItem(box, 0xFFFF)); }

namespace {

// The icon drawn at 32 x 32 pixels over white.
std::vector<std::uint32_t> Pixels(HICON icon) {
    constexpr int kSize = 32;
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, at 32 bits per pixel, with one uint32 per
    // pixel.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSize, -kSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(surface, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(surface, bitmap);
    RECT all{0, 0, kSize, kSize};
    // The white fill gives transparent parts of both icons the same colour, so the comparison sees
    // only what is drawn.
    FillRect(surface, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(surface, 0, 0, icon, kSize, kSize, 0, nullptr, DI_NORMAL);
    // Flushes the pending drawing so the bits read next hold the finished picture.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + kSize * kSize);
    // The previous object is put back before the bitmap is deleted, since a bitmap still selected
    // into a DC cannot be deleted.
    SelectObject(surface, previous);
    DeleteObject(bitmap);
    DeleteDC(surface);
    return pixels;
}

} // namespace

bool ShowsIcon(HWND box, LPCSTR systemIcon) {
    // The icon's control is 0x14 on Windows, 0x440 on Wine.
    for (int id : {0x14, 0x440}) {
        const auto shown = reinterpret_cast<HICON>(SendMessageA(GetDlgItem(box, id), STM_GETICON, 0, 0));
        // Compares the two icons as drawn, pixel by pixel, rather than by handle. The first id
        // whose control holds an icon decides the result.
        if (shown) return Pixels(shown) == Pixels(LoadIconA(nullptr, systemIcon));
    }
    return false;
}

} // namespace win32test
