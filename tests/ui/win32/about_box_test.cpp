// The about box: its size, where it opens, and the version text drawn over its picture in two
// passes.
#include "dialog_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace win32test {
namespace {

using AboutBoxTest = DialogFixture;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, top row first
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// What the window draws into its client area, drawn onto a surface of that size.
Image PrintClient(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    Image image{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(surface, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(surface, bitmap);
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface), PRF_CLIENT);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    image.pixels.assign(first, first + image.width * image.height);
    SelectObject(surface, previous);
    DeleteObject(bitmap);
    DeleteDC(surface);
    for (auto& pixel : image.pixels) pixel &= 0xFFFFFF;
    return image;
}

// The inclusive bounds of the white ink of the text drawn alone on black, onto a surface of the
// given size, with its top-right corner at (right, top), in the surface's default font.
RECT InkOf(const std::string& text, int width, int height, int right, int top) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC surface = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(surface, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(surface, bitmap);
    RECT all{0, 0, width, height};
    FillRect(surface, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(surface, TRANSPARENT);
    SetTextAlign(surface, TA_RIGHT);
    SetTextColor(surface, RGB(255, 255, 255));
    ExtTextOutA(surface, right, top, ETO_CLIPPED, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    RECT ink{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[y * width + x] & 0xFFFFFF) == 0xFFFFFF) {
                ink.left = std::min<LONG>(ink.left, x), ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x), ink.bottom = std::max<LONG>(ink.bottom, y);
            }
    SelectObject(surface, previous);
    DeleteObject(bitmap);
    DeleteDC(surface);
    return ink;
}

// The about picture as the program holds it.
Image Picture() {
    HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(130));
    BITMAP info{};
    GetObjectA(picture, sizeof info, &info);
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(source, picture);
    Image image{info.bmWidth, info.bmHeight, {}};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = GetPixel(source, x, y);
            image.pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    SelectObject(source, previous);
    DeleteDC(source);
    ReleaseDC(nullptr, screen);
    DeleteObject(picture);
    return image;
}

TEST_F(AboutBoxTest, ThePicturesSizeCentredOverTheMainDialogTwiceAlike) {
    ASSERT_TRUE(OpenWith((tree / "ut").string()));
    std::vector<Image> shown;
    for (int opening = 0; opening < 2; ++opening) {
        PostMessageA(main, WM_COMMAND, 32771, 0);
        HWND about = thread->WaitForDialog("About Lintara!");
        ASSERT_NE(about, nullptr);
        RECT client{};
        GetClientRect(about, &client);
        EXPECT_EQ(client.right, 332);
        EXPECT_EQ(client.bottom, 263);
        RECT box{}, owner{};
        GetWindowRect(about, &box);
        GetWindowRect(main, &owner);
        EXPECT_LE(std::abs((box.left + box.right) - (owner.left + owner.right)), 2);
        EXPECT_LE(std::abs((box.top + box.bottom) - (owner.top + owner.bottom)), 2);
        shown.push_back(PrintClient(about));
        PostMessageA(about, WM_KEYDOWN, VK_RETURN, 1); // Enter: OK
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about) && IsWindowEnabled(main); }));
    }
    EXPECT_EQ(shown[0].pixels, shown[1].pixels);
}

// Away from the main dialog's centre: on the work area while the main dialog is minimised, and
// pushed inside the work area where the main dialog's centre would put part of it outside.
TEST_F(AboutBoxTest, OnTheWorkAreaWhileTheMainDialogIsMinimisedAndAlwaysInsideIt) {
    ASSERT_TRUE(OpenWith((tree / "ut").string()));
    const RECT work = WorkArea();
    RECT opened{};
    GetWindowRect(main, &opened);
    const LONG width = opened.right - opened.left;
    const LONG height = opened.bottom - opened.top;
    enum class Expect { TopLeftOfWorkArea, BottomRightOfWorkArea, CentredOnWorkArea };
    const struct {
        const char* mainDialog;
        POINT mainCentre; // where the main dialog is moved, by its centre; unused when minimised
        bool minimised;
        Expect where;
    } cases[] = {
        {"centred on the work area's top-left corner", {work.left, work.top}, false, Expect::TopLeftOfWorkArea},
        {"centred on the work area's bottom-right corner", {work.right, work.bottom}, false,
         Expect::BottomRightOfWorkArea},
        {"minimised", {}, true, Expect::CentredOnWorkArea},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainDialog);
        if (c.minimised) {
            PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }));
        } else {
            SetWindowPos(main, nullptr, c.mainCentre.x - width / 2, c.mainCentre.y - height / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        PostMessageA(main, WM_SYSCOMMAND, 16, 0); // the system menu's item, there while minimised too
        HWND about = thread->WaitForDialog("About Lintara!");
        ASSERT_NE(about, nullptr);
        RECT box{};
        GetWindowRect(about, &box);
        switch (c.where) {
        case Expect::TopLeftOfWorkArea:
            EXPECT_EQ(box.left, work.left);
            EXPECT_EQ(box.top, work.top);
            break;
        case Expect::BottomRightOfWorkArea:
            EXPECT_EQ(box.right, work.right);
            EXPECT_EQ(box.bottom, work.bottom);
            break;
        case Expect::CentredOnWorkArea:
            EXPECT_LE(std::abs((box.left + box.right) - (work.left + work.right)), 2);
            EXPECT_LE(std::abs((box.top + box.bottom) - (work.top + work.bottom)), 2);
            break;
        }
        PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about) && IsWindowEnabled(main); }));
    }
}

// The worked example: for a client area of 332 x 263, the black pass has its top-right corner at
// (324, 133) and the white one at (322, 131); elsewhere the picture shows as it is.
TEST_F(AboutBoxTest, TheVersionTextInWhiteOverABlackShadow) {
    ASSERT_TRUE(OpenWith((tree / "ut").string()));
    PostMessageA(main, WM_SYSCOMMAND, 16, 0);
    HWND about = thread->WaitForDialog("About Lintara!");
    ASSERT_NE(about, nullptr);
    const Image shown = PrintClient(about);
    const Image picture = Picture();
    ASSERT_EQ(picture.width, 332);
    ASSERT_EQ(picture.height, 263);
    ASSERT_EQ(shown.width, 332);
    ASSERT_EQ(shown.height, 263);

    RECT whites{332, 263, -1, -1}, blacks{332, 263, -1, -1}; // inclusive bounds of each ink
    const auto grow = [](RECT& r, int x, int y) {
        r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x), r.bottom = std::max<LONG>(r.bottom, y);
    };
    int changedOutside = 0;
    for (int y = 0; y < 263; ++y)
        for (int x = 0; x < 332; ++x) {
            const std::uint32_t c = shown.At(x, y);
            if (c == picture.At(x, y)) continue;
            if (c == 0xFFFFFF) grow(whites, x, y);
            else if (c == 0x000000) grow(blacks, x, y);
            if (x >= 324 || y < 131) ++changedOutside;
        }
    EXPECT_EQ(changedOutside, 0);
    ASSERT_GE(whites.right, 0) << "no white text";
    ASSERT_GE(blacks.right, 0) << "no black shadow";
    // The text ends just left of x = 322 (white) and 324 (black), and starts at or below its top.
    EXPECT_LE(whites.right, 321);
    EXPECT_GE(whites.right, 318);
    EXPECT_EQ(blacks.right, whites.right + 2);
    EXPECT_GE(whites.top, 131);
    EXPECT_EQ(blacks.top, whites.top + 2);
    EXPECT_EQ(blacks.bottom, whites.bottom + 2);
    // The text is "Version: " and the project's version: its white ink covers what that text's does.
    const RECT expected = InkOf("Version: " LINTARA_PROJECT_VERSION, 332, 263, 322, 131);
    EXPECT_EQ(whites.left, expected.left);
    EXPECT_EQ(whites.right, expected.right);
    EXPECT_EQ(whites.top, expected.top);
    EXPECT_EQ(whites.bottom, expected.bottom);
}

} // namespace
} // namespace win32test
