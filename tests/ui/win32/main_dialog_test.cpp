// The main dialog as it runs: its controls and their tab order, where it opens, its menu and
// system menu, the list's columns, the about box, and how it ends.
#include "dialog_fixture.h"

#include <commctrl.h>

#include <cstdlib>
#include <vector>

namespace win32test {
namespace {

using MainDialogTest = DialogFixture;

// Returns an empty string when there is no item at that position, since the buffer starts empty.
std::string MenuText(HMENU menu, UINT position) {
    char text[128] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(MainDialogTest, ControlsInTabOrderWithTheFocusOnTheList) {
    ASSERT_TRUE(OpenWith((tree / "ut").string()));
    struct Expected {
        int id;
        const char* windowClass;
        const char* text;
    };
    const std::vector<Expected> expected = {
        {1000, "SysListView32", "List1"}, {1001, "Edit", ""},   {0xFFFF, "Static", "Filename:"},
        {0xFFFF, "Static", "Dependancies:"}, {1002, "Button", "Browse"}, {1003, "Button", "Go!"},
        {1004, "Button", "Only Show Missing Packages"},
    };
    std::vector<HWND> children;
    // Walks the children in z-order, which is the order that GetNextDlgTabItem steps through.
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        // Masking to 16 bits lets a static's id compare equal to 0xFFFF whether it is read back as
        // 0xFFFF or as -1.
        EXPECT_EQ(GetDlgCtrlID(children[i]) & 0xFFFF, expected[i].id);
        EXPECT_STRCASEEQ(ClassName(children[i]).c_str(), expected[i].windowClass);
        if (expected[i].id != 1000) {
            EXPECT_EQ(Text(children[i]), expected[i].text);
        }
    }
    // The low four style bits hold the button's type.
    EXPECT_EQ(GetWindowLongA(Control(1004), GWL_STYLE) & 0xF, BS_AUTOCHECKBOX);
    EXPECT_EQ(SendMessageA(Control(1004), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(GetWindowLongA(List(), GWL_STYLE) & LVS_REPORT);
    EXPECT_TRUE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    // Tab goes 1000, 1001, 1002, 1003, 1004 and back; the focus starts on the list.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(thread->ThreadId(), &info));
    EXPECT_EQ(info.hwndFocus, List());
    std::vector<int> tabOrder;
    HWND stop = List();
    // Each step records the current stop and then moves on. Six steps from the list cover the five
    // controls and the wrap back to the list.
    for (int i = 0; i < 6; ++i, stop = GetNextDlgTabItem(main, stop, FALSE)) tabOrder.push_back(GetDlgCtrlID(stop));
    EXPECT_EQ(tabOrder, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1000}));

    // Two columns of half the list's client width.
    RECT client{};
    GetClientRect(List(), &client);
    // The expected width is halved with integer division, so a client width of 301 expects 150 per
    // column.
    EXPECT_EQ(SendMessageA(List(), LVM_GETCOLUMNWIDTH, 0, 0), client.right / 2);
    EXPECT_EQ(SendMessageA(List(), LVM_GETCOLUMNWIDTH, 1, 0), client.right / 2);
    HWND header = reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
}

// The system opens the dialog centred on the work area (its template's DS_CENTER).
TEST_F(MainDialogTest, OpensCentredOnTheWorkArea) {
    ASSERT_TRUE(OpenWith((tree / "ut").string()));
    const RECT work = WorkArea();
    RECT frame{};
    GetWindowRect(main, &frame);
    // Compares sums of the edges, which are twice the centres, so there is no halving. A frame of
    // 300..701 on a work area of 0..1000 gives 1001 against 1000, inside the tolerance of 2.
    EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 2);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 2);
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
}

TEST_F(MainDialogTest, TheMenuAndTheSystemMenuItem) {
    ASSERT_TRUE(OpenWith((tree / "ut").string()));
    HMENU menu = GetMenu(main);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(MenuText(menu, 0), "&File");
    EXPECT_EQ(MenuText(menu, 1), "&Help");
    EXPECT_EQ(MenuText(GetSubMenu(menu, 0), 0), "E&xit");
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 32772u);
    EXPECT_EQ(MenuText(GetSubMenu(menu, 1), 0), "&About...");
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 0), 32771u);

    HMENU systemMenu = GetSystemMenu(main, FALSE);
    const int count = GetMenuItemCount(systemMenu);
    ASSERT_GE(count, 2);
    // The second-to-last item must be a separator and the last the about item with id 16.
    EXPECT_EQ(GetMenuState(systemMenu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(MenuText(systemMenu, count - 1), "&About Lintara...");
    EXPECT_EQ(GetMenuItemID(systemMenu, count - 1), 16u);
}

TEST_F(MainDialogTest, SystemCommands16And31AndTheHelpMenuOpenTheAboutBoxAnd32DoesNot) {
    ASSERT_TRUE(OpenWith((tree / "ut").string()));
    const struct {
        UINT message;
        WPARAM command;
        bool opens;
    } cases[] = {{WM_SYSCOMMAND, 16, true}, {WM_SYSCOMMAND, 31, true}, {WM_COMMAND, 32771, true}, {WM_SYSCOMMAND, 32, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PostMessageA(main, c.message, c.command, 0);
        HWND about = thread->WaitForDialog("About Lintara!", c.opens ? 10s : 500ms);
        EXPECT_EQ(about != nullptr, c.opens);
        if (!about) continue;
        EXPECT_EQ(GetWindow(about, GW_OWNER), main);
        EXPECT_FALSE(IsWindowEnabled(main)); // modal
        PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about) && IsWindowEnabled(main); }));
    }
    // With a zero timeout, EndCode is empty unless the dialog has already ended.
    EXPECT_FALSE(thread->EndCode(0ms)); // the main dialog goes on
}

TEST_F(MainDialogTest, EnterEscapeTheCloseBoxAndExitEndTheDialogWithTheirCodes) {
    const struct {
        const char* how;
        int code;
    } cases[] = {{"Enter in the file-name box", 1}, {"Enter on the list", 1}, {"Escape", 2}, {"close box", 2}, {"Exit", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(OpenWith((tree / "ut").string()));
        const std::string how = c.how;
        if (how == "Enter in the file-name box") {
            // Sent rather than posted, so the focus is on the file-name box before the Enter key
            // is posted; TRUE marks wParam as the handle of the control to focus.
            SendMessageA(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(1001)), TRUE);
            PostMessageA(Control(1001), WM_KEYDOWN, VK_RETURN, 1);
        } else if (how == "Enter on the list") {
            PostMessageA(List(), WM_KEYDOWN, VK_RETURN, 1);
        } else if (how == "Escape") {
            PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1);
        } else if (how == "close box") {
            PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            PostMessageA(main, WM_COMMAND, 32772, 0);
        }
        EXPECT_EQ(thread->EndCode(), c.code);
        thread.reset();
    }
}

TEST_F(MainDialogTest, EnterOnAFocusedPushButtonPressesIt) {
    const auto install = tree.AddInstall("ut");
    ASSERT_TRUE(OpenWith(install));
    SendMessageA(Control(1001), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\no\\such\\file.u"));
    SendMessageA(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(1002)), TRUE);
    PostMessageA(Control(1002), WM_KEYDOWN, VK_RETURN, 1);
    HWND chooser = thread->WaitForDialog([&](HWND window) { return window != main; });
    ASSERT_NE(chooser, nullptr) << "Browse did not open the open-file dialog";
    PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }));
    // Cancelling the chooser must not end the main dialog: Enter pressed Browse and did not end
    // the dialog with code 1.
    EXPECT_FALSE(thread->EndCode(200ms));
}

} // namespace
} // namespace win32test
