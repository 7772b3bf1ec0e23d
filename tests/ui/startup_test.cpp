// Finding the install directory while the dialog initialises, through the dialog's real folder
// prompt and message boxes, with this machine's settings layer pointed at a sandbox.
#include "lintara_dlg.h"
#include "settings/install_dir_settings.h"
#include "tests/support/package_writer.h"
#include "tests/ui/ui_test_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The dialog looks for its install directory while it is being constructed, so every responder
// (answering the prompt or watching for boxes) is armed before CLintaraDlg is built, and acts from
// inside the modal loops that construction opens.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void userKeyIsTakenWithoutPrompt();
    void settingsFileIsTakenAndNotCopied();
    void gameKeyIsTakenAndSaved();
    void defaultPlaceIsTakenAndSaved();
    void folderChosenInThePromptIsTakenAndSaved();
    void promptCancelledStillOpensTheDialog();
    void choiceThatCannotBeSavedIsReported();

private:
    // The folder prompt that opens during initialisation, as the test saw it.
    struct Prompt {
        // Set only when a folder prompt was answered.
        bool shown = false;
        QString title;
        // True only when the chooser is in Directory mode and also shows directories only.
        bool foldersOnly = false;
        // True when the parent is a CLintaraDlg that is not yet visible, that is, the prompt came
        // during construction.
        bool ownerIsTheHiddenDialog = false;
    };
    // Answers the next folder prompt with the folder, or cancels it when the folder is empty.
    // Each lasts as long as the timer it returns.
    [[nodiscard]] static std::unique_ptr<QTimer> AnswerPrompt(Prompt& seen, const fs::path& folder);
    // Records whether any modal QDialog opens within 300 ms, and rejects it so construction goes
    // on.
    [[nodiscard]] static std::unique_ptr<QTimer> ExpectNoBox(bool& shown);

    std::unique_ptr<uitest::Sandbox> sandbox_;
    fs::path install_;
};

void StartupTest::initTestCase() {
    // The second default place is outside any sandbox; the prompt cases need it absent.
    if (fs::exists("/usr/local/games/ut2004"))
        QSKIP("/usr/local/games/ut2004 exists on this machine, so no start-up reaches the folder prompt");
}

void StartupTest::init() {
    // Each test gets a fresh sandbox and an install at games/UT2004 holding System/Core.u, so keys
    // and settings files do not carry over from one test to the next.
    sandbox_ = std::make_unique<uitest::Sandbox>();
    install_ = uitest::MakeInstall(sandbox_->Tree(), "games/UT2004", {"System/Core.u"});
}

void StartupTest::cleanup() { sandbox_.reset(); }

std::unique_ptr<QTimer> StartupTest::AnswerPrompt(Prompt& seen, const fs::path& folder) {
    // The folder is captured by value because the callback runs after AnswerPrompt has returned;
    // seen is the caller's and outlives the timer.
    return uitest::WhenModal<QFileDialog>([&seen, folder](QFileDialog* chooser) {
        auto* owner = qobject_cast<CLintaraDlg*>(chooser->parentWidget());
        seen = {true, chooser->windowTitle(),
                chooser->fileMode() == QFileDialog::Directory && chooser->testOption(QFileDialog::ShowDirsOnly),
                owner && !owner->isVisible()};
        // An empty folder takes the cancel path.
        if (folder.empty()) {
            chooser->reject();
        } else {
            chooser->selectFile(uitest::DisplayPath(folder));
            static_cast<QDialog*>(chooser)->accept(); // as the Choose button does
        }
    });
}

std::unique_ptr<QTimer> StartupTest::ExpectNoBox(bool& shown) {
    return uitest::WhenModal<QDialog>([&shown](QDialog* box) {
        shown = true;
        box->reject();
    }, 300);
}

void StartupTest::userKeyIsTakenWithoutPrompt() {
    // Taken as it stands: a folder that does not exist is not checked.
    sandbox_->SetUserInstallDir("/no/such/folder");
    sandbox_->SetGameInstallDir(install_.string());
    bool boxShown = false;
    const auto noBox = ExpectNoBox(boxShown);
    CLintaraDlg dialog;
    // Waits past ExpectNoBox's 300 ms deadline before concluding that no box appeared.
    QTest::qWait(400);
    QVERIFY(!boxShown);
    QCOMPARE(dialog.InstallDir(), std::string("/no/such/folder"));
    QCOMPARE(sandbox_->UserInstallDir(), std::optional<std::string>("/no/such/folder"));
}

void StartupTest::settingsFileIsTakenAndNotCopied() {
    // CRLF line ends, with another key before ut_dir, still yield the directory.
    std::ofstream(sandbox_->WorkDir() / lintara::kSettingsFileName, std::ios::binary)
        << "other=1\r\nut_dir=" << install_.string() << "\r\n";
    bool boxShown = false;
    const auto noBox = ExpectNoBox(boxShown);
    CLintaraDlg dialog;
    QTest::qWait(400);
    QVERIFY(!boxShown);
    QCOMPARE(dialog.InstallDir(), install_.string());
    // A directory taken from the settings file is not written to the user key.
    QCOMPARE(sandbox_->UserInstallDir(), std::nullopt);
}

void StartupTest::gameKeyIsTakenAndSaved() {
    sandbox_->SetGameInstallDir(install_.string());
    bool boxShown = false;
    const auto noBox = ExpectNoBox(boxShown);
    CLintaraDlg dialog;
    QTest::qWait(400);
    QVERIFY(!boxShown);
    QCOMPARE(dialog.InstallDir(), install_.string());
    QCOMPARE(sandbox_->UserInstallDir(), std::optional<std::string>(install_.string()));
    // The game key's directory goes to the user key only, with no settings file written.
    QVERIFY(!fs::exists(sandbox_->WorkDir() / lintara::kSettingsFileName));
}

void StartupTest::defaultPlaceIsTakenAndSaved() {
    // A place under the sandbox home, found without any key set.
    const fs::path place = sandbox_->Tree().AddInstall("home/.local/share/OldUnreal/UT2004");
    bool boxShown = false;
    const auto noBox = ExpectNoBox(boxShown);
    CLintaraDlg dialog;
    QTest::qWait(400);
    QVERIFY(!boxShown);
    QCOMPARE(dialog.InstallDir(), place.string());
    QCOMPARE(sandbox_->UserInstallDir(), std::optional<std::string>(place.string()));
}

void StartupTest::folderChosenInThePromptIsTakenAndSaved() {
    Prompt prompt;
    const auto answer = AnswerPrompt(prompt, install_);
    CLintaraDlg dialog;
    // The prompt is answered inside construction, so by the time the constructor returns it has
    // been seen.
    QVERIFY2(prompt.shown, "no folder prompt");
    QCOMPARE(prompt.title, QStringLiteral("Please select your UT2004 install directory"));
    QVERIFY(prompt.foldersOnly);
    QVERIFY2(prompt.ownerIsTheHiddenDialog, "the prompt is not owned by the dialog, or came after it was shown");
    QCOMPARE(dialog.InstallDir(), install_.string());
    QCOMPARE(sandbox_->UserInstallDir(), std::optional<std::string>(install_.string()));

    // The check uses it.
    lintara::fixtures::PackageWriter package;
    package.AddPackageImport("Core");
    package.AddPackageImport("Gone");
    // The package imports Core, which System/Core.u provides, and Gone, which nothing provides;
    // the rows show them lowercased, as System and Missing.
    const fs::path path = package.WriteTo(sandbox_->Tree() / "Uses.u");
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameBox"))->setText(uitest::DisplayPath(path));
    dialog.findChild<QPushButton*>(QStringLiteral("goButton"))->click();
    QCOMPARE(uitest::Rows(&dialog), (QStringList{"core|System", "gone|Missing"}));
}

void StartupTest::promptCancelledStillOpensTheDialog() {
    Prompt prompt;
    const auto answer = AnswerPrompt(prompt, {});
    bool messageShown = false;
    // Allows 1500 ms for a message box to follow the cancelled prompt.
    const auto driver = uitest::WhenModal<QMessageBox>([&](QMessageBox* box) { messageShown = true; box->accept(); }, 1500);
    CLintaraDlg dialog;
    QTest::qWait(300);
    QVERIFY(prompt.shown);
    QVERIFY2(!messageShown, "a message followed the cancelled prompt");
    // A cancelled prompt leaves the directory empty and saves nothing anywhere.
    QCOMPARE(dialog.InstallDir(), std::string());
    QCOMPARE(sandbox_->UserInstallDir(), std::nullopt);
    QVERIFY(!fs::exists(sandbox_->WorkDir() / lintara::kSettingsFileName));

    // It opens with its columns and every command works; every name is missing.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QTreeWidget*>(QStringLiteral("resultList"))->columnCount(), 2);
    lintara::fixtures::PackageWriter package;
    package.AddPackageImport("Core");
    const fs::path path = package.WriteTo(sandbox_->Tree() / "Uses.u");
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameBox"))->setText(uitest::DisplayPath(path));
    dialog.findChild<QPushButton*>(QStringLiteral("goButton"))->click();
    // With no install directory, even Core is reported missing.
    QCOMPARE(uitest::Rows(&dialog), QStringList{"core|Missing"});
}

void StartupTest::choiceThatCannotBeSavedIsReported() {
    // Blocks both places a choice could be saved: the user key's root is under a file, and a
    // directory sits where the settings file would go.
    sandbox_->BreakUserRoot();
    fs::create_directory(sandbox_->WorkDir() / lintara::kSettingsFileName); // no file can take its place
    Prompt prompt;
    const auto answer = AnswerPrompt(prompt, install_);
    struct {
        bool shown = false;
        QString text, caption;
        QMessageBox::Icon icon = QMessageBox::Critical;
        int buttons = 0;
        bool ownerIsTheHiddenDialog = false;
    } message;
    const auto driver = uitest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        auto* owner = qobject_cast<CLintaraDlg*>(box->parentWidget());
        message = {true, box->text(), box->windowTitle(), box->icon(), int(box->standardButtons()),
                   owner && !owner->isVisible()};
        box->accept();
    });
    CLintaraDlg dialog;
    QVERIFY(prompt.shown);
    QVERIFY2(message.shown, "no message box");
    QCOMPARE(message.caption, QString::fromLatin1(lintara::kCannotSaveCaption));
    QCOMPARE(message.caption, QStringLiteral("Cannot Save Settings"));
    QCOMPARE(message.text, QString::fromLatin1(lintara::kCannotSaveText));
    // A plain message with no icon and only an OK button.
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    QCOMPARE(message.buttons, int(QMessageBox::Ok));
    QVERIFY(message.ownerIsTheHiddenDialog);
    // The directory serves this run all the same.
    QCOMPARE(dialog.InstallDir(), install_.string());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
