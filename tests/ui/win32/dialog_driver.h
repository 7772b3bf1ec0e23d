#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace win32test {

using namespace std::chrono_literals;

// Runs a dialog on a thread of its own, as the program's one user-interface thread, while the
// test drives it from the test's thread with window messages, as a user's clicks would arrive.
// A message that opens a modal window must be posted: a sent one would wait for that window to
// close.
class DialogThread {
public:
    // Starts the thread, which runs `run` (building a dialog and running it modally) and keeps
    // the code that it returns.
    explicit DialogThread(std::function<INT_PTR()> run);
    // Ends every window that is still open with Cancel, and waits for the thread.
    ~DialogThread();
    DialogThread(const DialogThread&) = delete;
    DialogThread& operator=(const DialogThread&) = delete;

    DWORD ThreadId() const { return threadId_; }
    // The code that the dialog ended with; empty while it has not ended within the time.
    std::optional<INT_PTR> EndCode(std::chrono::milliseconds timeout = 10s);

    // The first visible top-level window of the thread, of the window class "#32770" (dialog
    // boxes), for which `match` holds, once there is one; null when none comes within the time.
    HWND WaitForDialog(const std::function<bool(HWND)>& match, std::chrono::milliseconds timeout = 10s) const;
    HWND WaitForDialog(const std::string& caption, std::chrono::milliseconds timeout = 10s) const;
    // The thread's visible dialog boxes now.
    std::vector<HWND> Dialogs() const;

private:
    std::promise<INT_PTR> code_;
    std::shared_future<INT_PTR> ended_;
    std::promise<DWORD> started_;
    std::thread thread_;
    DWORD threadId_ = 0;
};

// The work area of the primary screen: the screen less the task bar.
RECT WorkArea();

// The window's text.
std::string Text(HWND window);
std::string ClassName(HWND window);
// Waits until `done` holds, checking every few milliseconds; false when it does not within the time.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);

// The rows of a list view, each "name|status".
std::vector<std::string> Rows(HWND list);
// The text of a message box, and whether it shows the picture of the given system icon
// (IDI_HAND, IDI_EXCLAMATION, ...).
std::string MessageText(HWND box);
bool ShowsIcon(HWND box, LPCSTR systemIcon);

} // namespace win32test
