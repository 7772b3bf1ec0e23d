// Start-up: the install directory from each of its sources, through the real registry of the
// Wine prefix, the folder prompt chosen and cancelled, and the message when nothing can save it.
#include "dialog_fixture.h"

#include "settings/install_dir_settings.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"

#include <shlobj.h>

#include <filesystem>

namespace win32test {
namespace {

class StartupTest : public DialogFixture {
protected:
    StartupTest() {
        tree.AddInstall("ut");
        tree.AddFile("ut/System/Core.u");
        lintara::fixtures::PackageWriter package;
        package.AddPackageImport("Core");
        package.WriteTo(tree / "UsesCore.u");
    }

    std::string Install() const { return (tree / "ut").string(); }
    // The status the dialog gives Core: System when it took the test's installation.
    std::string CoreStatus() const {
        Check((tree / "UsesCore.u").string());
        const auto rows = Rows(List());
        return rows.size() == 1 ? rows[0] : "no row";
    }
    // The folder prompt, before the main dialog shows.
    HWND WaitForPrompt() const {
        return thread->WaitForDialog([](HWND window) { return Text(window) != "Lintara"; });
    }
    // Selects the folder in the prompt, once the prompt has filled its tree, and confirms it.
    void Choose(HWND prompt, const std::string& folder) const {
        HWND tree = FindWindowExA(prompt, nullptr, WC_TREEVIEWA, nullptr);
        ASSERT_NE(tree, nullptr);
        const std::string name = folder.substr(folder.find_last_of('\\') + 1);
        EXPECT_TRUE(WaitUntil([&] {
            SendMessageA(prompt, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            char text[MAX_PATH] = "";
            TVITEMA item{};
            item.mask = TVIF_TEXT;
            item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            item.pszText = text;
            item.cchTextMax = sizeof text;
            return item.hItem && SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) && name == text;
        }));
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    }
};

TEST_F(StartupTest, EachSourceInItsOrderAndWhatIsSaved) {
    // The user key: taken as it is, nothing else tried or saved.
    settings.SetUserValue(Install());
    settings.SetGameValue("D:\\from\\game\\key");
    ASSERT_TRUE(Open());
    EXPECT_EQ(CoreStatus(), "core|System");
    thread.reset();
    EXPECT_EQ(settings.UserValue(), Install());

    // The game key, with no user key and no settings file: taken and saved as UTPath.
    {
        MachineSettings fresh; // UTPath and Folder absent again
        fresh.SetGameValue(Install());
        ASSERT_TRUE(Open());
        EXPECT_EQ(CoreStatus(), "core|System");
        thread.reset();
        EXPECT_EQ(fresh.UserValue(), Install());
        EXPECT_FALSE(std::filesystem::exists(fresh.WorkDir() / lintara::kSettingsFileName));
    }
    {
        MachineSettings fresh; // the settings file, which is not copied into the user key
        lintara::fixtures::WriteFile(fresh.WorkDir() / lintara::kSettingsFileName, "ut_dir=" + Install() + "\r\n");
        fresh.SetGameValue("D:\\from\\game\\key");
        ASSERT_TRUE(Open());
        EXPECT_EQ(CoreStatus(), "core|System");
        thread.reset();
        EXPECT_EQ(fresh.UserValue(), std::nullopt);
    }
}

TEST_F(StartupTest, TheDefaultLocationIsTakenInLowerCase) {
    const std::filesystem::path place = "C:\\UT2004";
    if (std::filesystem::exists(place)) GTEST_SKIP() << "C:\\UT2004 exists on this machine";
    std::filesystem::create_directories(place / "System");
    lintara::fixtures::WriteFile(place / "System" / "Core.u", "");
    ASSERT_TRUE(Open());
    EXPECT_EQ(CoreStatus(), "core|System");
    thread.reset();
    EXPECT_EQ(settings.UserValue(), "C:\\ut2004");
    std::filesystem::remove_all(place);
}

TEST_F(StartupTest, TheFolderPromptChosenAndCancelled) {
    if (std::filesystem::exists("C:\\UT2004")) GTEST_SKIP() << "C:\\UT2004 exists on this machine";
    // Chosen: the folder is taken and saved, without a word.
    Start();
    HWND prompt = WaitForPrompt();
    ASSERT_NE(prompt, nullptr) << "no folder prompt";
    const std::string chosen = Install();
    Choose(prompt, chosen);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(thread->Dialogs(), std::vector<HWND>{main});
    EXPECT_EQ(CoreStatus(), "core|System");
    thread.reset();
    EXPECT_EQ(settings.UserValue(), chosen);

    // Cancelled: nothing saved, no message, and the dialog opens all the same.
    MachineSettings fresh;
    Start();
    prompt = WaitForPrompt();
    ASSERT_NE(prompt, nullptr) << "no folder prompt";
    PostMessageA(prompt, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(thread->Dialogs(), std::vector<HWND>{main});
    EXPECT_EQ(CoreStatus(), "core|Missing");
    thread.reset();
    EXPECT_EQ(fresh.UserValue(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(fresh.WorkDir() / lintara::kSettingsFileName));
}

TEST_F(StartupTest, AChosenFolderThatNothingCanSaveBringsUpTheMessage) {
    if (std::filesystem::exists("C:\\UT2004")) GTEST_SKIP() << "C:\\UT2004 exists on this machine";
    if (!settings.BreakBothStores()) GTEST_SKIP() << "HKEY_CURRENT_USER\\SOFTWARE\\Korvel exists on this machine";
    Start();
    HWND prompt = WaitForPrompt();
    ASSERT_NE(prompt, nullptr) << "no folder prompt";
    Choose(prompt, Install());
    HWND box = thread->WaitForDialog("Cannot Save Settings");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageText(box), lintara::kCannotSaveText);
    EXPECT_FALSE(ShowsIcon(box, IDI_HAND) || ShowsIcon(box, IDI_EXCLAMATION) || ShowsIcon(box, IDI_ASTERISK));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(CoreStatus(), "core|System"); // the folder serves this run
}

} // namespace
} // namespace win32test
