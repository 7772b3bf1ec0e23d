// The program's resources as the resource compiler laid them out: the two dialog templates, the
// menu, the strings, the icon's images, the about picture and the version, all in English (US).
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The bytes of a resource in English (US); empty when there is none.
std::string Resource(LPCSTR type, int id) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), kEnglishUs);
    if (!found) return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(bytes, SizeofResource(module, found));
}

// Reads a dialog template as the dialog manager does.
class TemplateReader {
public:
    explicit TemplateReader(std::string bytes) : bytes_(std::move(bytes)) {}
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return Take<short>(); }
    // A string, or an ordinal given as "#<number>".
    std::string SzOrOrd() {
        if (Peek() == 0xFFFF) {
            Word();
            return "#" + std::to_string(Word());
        }
        std::string text;
        for (WORD c = Word(); c; c = Word()) text += static_cast<char>(c);
        return text;
    }
    void AlignDword() { at_ = (at_ + 3) & ~std::size_t{3}; }
    bool AtEnd() const { return at_ >= bytes_.size(); }

private:
    WORD Peek() const { WORD w = 0; std::memcpy(&w, bytes_.data() + at_, 2); return w; }
    template <class T> T Take() {
        T value{};
        if (at_ + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::string bytes_;
    std::size_t at_ = 0;
};

struct Control {
    DWORD exStyle, style;
    short x, y, cx, cy;
    int id;
    std::string windowClass, text;
    WORD extra;
    bool operator==(const Control&) const = default;
};
void PrintTo(const Control& c, std::ostream* out) {
    *out << c.id << " " << c.windowClass << " \"" << c.text << "\" " << c.x << "," << c.y << " " << c.cx << "x" << c.cy
         << " style 0x" << std::hex << c.style << " ex 0x" << c.exStyle << std::dec << " extra " << c.extra;
}

TEST(ResourcesTest, MainDialogTemplate102) {
    TemplateReader dialog(Resource(RT_DIALOG, 102));
    ASSERT_EQ(dialog.Word(), 1);      // dlgVer: an extended template
    ASSERT_EQ(dialog.Word(), 0xFFFF); // signature
    EXPECT_EQ(dialog.Dword(), 0u);    // help context
    EXPECT_EQ(dialog.Dword(), 0x00040000u); // WS_EX_APPWINDOW
    // WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER (0x800: the system opens the
    // dialog centred on the work area) | DS_MODALFRAME | DS_SETFONT
    EXPECT_EQ(dialog.Dword(), 0x90C808C0u);
    const WORD controls = dialog.Word();
    EXPECT_EQ(dialog.Short(), 0);
    EXPECT_EQ(dialog.Short(), 0);
    EXPECT_EQ(dialog.Short(), 320);
    EXPECT_EQ(dialog.Short(), 200);
    EXPECT_EQ(dialog.SzOrOrd(), "#131"); // menu
    EXPECT_EQ(dialog.SzOrOrd(), "");     // the dialog class
    EXPECT_EQ(dialog.SzOrOrd(), "Lintara");
    EXPECT_EQ(dialog.Word(), 8);  // points
    EXPECT_EQ(dialog.Word(), 0);  // weight
    EXPECT_EQ(dialog.Word(), 0x100); // not italic (low byte), character set 1 (high byte)
    EXPECT_EQ(dialog.SzOrOrd(), "MS Sans Serif");

    const std::vector<Control> expected = {
        {0, 0x50818001, 7, 61, 248, 122, 1000, "syslistview32", "List1", 0},
        {0, 0x50810080, 7, 16, 248, 12, 1001, "#129", "", 0},
        {0, 0x50020000, 7, 7, 31, 8, -1, "#130", "Filename:", 0},
        {0, 0x50020000, 7, 51, 49, 8, -1, "#130", "Dependancies:", 0},
        {0, 0x50010000, 263, 16, 50, 12, 1002, "#128", "Browse", 0},
        {0, 0x50010000, 263, 60, 50, 14, 1003, "#128", "Go!", 0},
        {0, 0x50010003, 7, 31, 112, 10, 1004, "#128", "Only Show Missing Packages", 0},
    };
    std::vector<Control> read;
    for (WORD i = 0; i < controls; ++i) {
        dialog.AlignDword();
        Control c{};
        dialog.Dword(); // help context
        c.exStyle = dialog.Dword();
        c.style = dialog.Dword();
        c.x = dialog.Short(), c.y = dialog.Short(), c.cx = dialog.Short(), c.cy = dialog.Short();
        c.id = static_cast<int>(dialog.Dword());
        c.windowClass = dialog.SzOrOrd(); // a name in any case, or the ordinal of a system class
        for (char& letter : c.windowClass) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        c.text = dialog.SzOrOrd();
        c.extra = dialog.Word();
        read.push_back(c);
    }
    EXPECT_EQ(read, expected);
}

TEST(ResourcesTest, AboutBoxTemplate131) {
    TemplateReader dialog(Resource(RT_DIALOG, 131));
    EXPECT_EQ(dialog.Dword(), 0x80C800C0u); // a classic template: the style comes first
    EXPECT_EQ(dialog.Dword(), 0u);
    EXPECT_EQ(dialog.Word(), 0); // no controls
    EXPECT_EQ(dialog.Short(), 0);
    EXPECT_EQ(dialog.Short(), 0);
    EXPECT_EQ(dialog.Short(), 169);
    EXPECT_EQ(dialog.Short(), 82);
    EXPECT_EQ(dialog.SzOrOrd(), ""); // no menu
    EXPECT_EQ(dialog.SzOrOrd(), "");
    EXPECT_EQ(dialog.SzOrOrd(), "About Lintara!");
    EXPECT_EQ(dialog.Word(), 8);
    EXPECT_EQ(dialog.SzOrOrd(), "MS Sans Serif");
}

TEST(ResourcesTest, MenuStringsIconPictureAndVersion) {
    EXPECT_FALSE(Resource(RT_MENU, 131).empty());
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(131));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    DestroyMenu(menu);

    // Strings 101, 32771, 32772 lie in the blocks 7 and 2048 of the string table.
    EXPECT_FALSE(Resource(RT_STRING, 101 / 16 + 1).empty());
    EXPECT_FALSE(Resource(RT_STRING, 32771 / 16 + 1).empty());
    const auto load = [](UINT id) {
        char text[128] = "";
        return std::string(text, static_cast<std::size_t>(LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text)));
    };
    EXPECT_EQ(load(101), "&About Lintara...");
    EXPECT_EQ(load(32771), "Displays the About Dialog");
    EXPECT_EQ(load(32772), "Exits the program");

    // The icon's eight images: width, height and bits per pixel of each.
    const std::string group = Resource(RT_GROUP_ICON, 128);
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, 2);
    ASSERT_EQ(count, 8);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<std::string> images;
    for (WORD i = 0; i < count; ++i) {
        const char* entry = group.data() + 6 + 14 * i;
        WORD bits = 0;
        std::memcpy(&bits, entry + 6, 2);
        images.push_back(std::to_string(static_cast<unsigned char>(entry[0])) + "x" +
                         std::to_string(static_cast<unsigned char>(entry[1])) + "@" + std::to_string(bits));
    }
    EXPECT_EQ(images, (std::vector<std::string>{"48x48@4", "32x32@4", "16x16@4", "48x48@8", "32x32@8", "16x16@8",
                                                "48x48@32", "32x32@24"}));

    HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(130));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(Resource(RT_BITMAP, 130).empty());
    BITMAPINFOHEADER header{};
    const std::string bitmap = Resource(RT_BITMAP, 130);
    std::memcpy(&header, bitmap.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 332);
    EXPECT_EQ(header.biHeight, 263); // positive: rows stored bottom-up
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    DeleteObject(picture);

    const std::string version = Resource(RT_VERSION, 1);
    ASSERT_FALSE(version.empty());
    VS_FIXEDFILEINFO fixed{};
    const auto at = version.find(std::string("\xBD\x04\xEF\xFE", 4)); // the fixed part's signature
    ASSERT_NE(at, std::string::npos);
    std::memcpy(&fixed, version.data() + at, sizeof fixed);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
    // The project's version: four numbers, 0 for those that it lacks, and its text.
    DWORD numbers[4] = {};
    ASSERT_GE(std::sscanf(LINTARA_PROJECT_VERSION, "%lu.%lu.%lu.%lu", &numbers[0], &numbers[1], &numbers[2], &numbers[3]), 2);
    EXPECT_EQ(fixed.dwFileVersionMS, numbers[0] << 16 | numbers[1]);
    EXPECT_EQ(fixed.dwFileVersionLS, numbers[2] << 16 | numbers[3]);
    EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
    EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
    std::vector<char> block(version.begin(), version.end());
    const auto text = [&](const std::wstring& name) {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring path = L"\\StringFileInfo\\040904b0\\" + name;
        if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return std::string("(none)");
        std::string narrow;
        for (const wchar_t* c = static_cast<const wchar_t*>(value); *c; ++c) narrow += static_cast<char>(*c);
        return narrow;
    };
    EXPECT_EQ(text(L"FileVersion"), LINTARA_PROJECT_VERSION);
    EXPECT_EQ(text(L"ProductVersion"), LINTARA_PROJECT_VERSION);
    EXPECT_EQ(text(L"ProductName"), "Lintara");
}

} // namespace
