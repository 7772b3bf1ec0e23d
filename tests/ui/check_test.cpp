// The check: Go!, the missing-only check box, Browse, dropping a file, and errors that escape the
// reader, against the real dialog, packages written here and the corpus.
#include "lintara_dlg.h"
#include "analysis/dependency_extractor.h"
#include "analysis/package_file.h"
#include "install/package_locator.h"
#include "tests/analysis/failure_injection.h"
#include "tests/support/files.h"
#include "tests/support/package_writer.h"
#include "tests/support/status_word.h"
#include "tests/support/uz2_writer.h"
#include "tests/ui/ui_test_support.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using lintara::fixtures::PackageWriter;

// Each private slot is one test, run in order by QTEST_MAIN, and each *_data slot feeds its
// namesake row by row. initTestCase builds one sandbox installation and the fixture packages for
// the whole run. Each test then opens a dialog of its own on them, and the test that changes the
// installation puts it back before its compare.
class CheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void goListsTheSetInOrder_data();
    void goListsTheSetInOrder();
    void goListsEveryOneOfManyDependencies();
    void goOnAnInputWithoutDependenciesEmptiesTheList_data();
    void goOnAnInputWithoutDependenciesEmptiesTheList();
    void editingTheBoxWithoutGoKeepsTheRows();
    void eachCheckSeesTheInstallationAsItIsThen();
    void eachChangeOfTheCheckBoxQueuesOneCheck();
    void browseChosenFillsTheBoxAndChecks();
    void browseCancelledChangesNothing();
    void droppedFileFillsTheBoxAndChecks();
    void errorsEscapingTheReaderAreReportedAndTheRowsStay_data();
    void errorsEscapingTheReaderAreReportedAndTheRowsStay();

private:
    // Opens a dialog, shown, with the sandbox's install directory.
    std::unique_ptr<CLintaraDlg> OpenDialog() const;
    // Types the path into the file name box and clicks Go!. Callers compare the rows right after,
    // so they count on the check being over when the click returns.
    void RunCheck(CLintaraDlg& dialog, const QString& path) const;
    // Path of a file in the sandbox tree, in the form the dialog shows in its box.
    QString Fixture(const char* name) const;

    // Owns the sandbox for the whole run; it is dropped only in cleanupTestCase.
    std::unique_ptr<uitest::Sandbox> sandbox_;
    // The installation made in initTestCase, which OpenDialog requires every new dialog to have
    // taken.
    fs::path install_;
};

namespace {

// Each lookup goes by object name; findChild gives null when no child of the dialog has that name.
QLineEdit* FileNameBox(QWidget& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameBox")); }
QPushButton* GoButton(QWidget& dialog) { return dialog.findChild<QPushButton*>(QStringLiteral("goButton")); }
QPushButton* BrowseButton(QWidget& dialog) { return dialog.findChild<QPushButton*>(QStringLiteral("browseButton")); }
QCheckBox* MissingOnly(QWidget& dialog) { return dialog.findChild<QCheckBox*>(QStringLiteral("missingOnlyCheckBox")); }

// A corpus package by its path under LINTARA_CORPUS_DIR, in the dialog's display form.
QString Corpus(const char* relative) {
    return uitest::DisplayPath(fs::path(LINTARA_CORPUS_DIR) / relative);
}

// Mixed.u's rows with no filter: names lower-cased and sorted, with CORE and both spellings of
// engine each giving one row, so seven imports give six rows. core, engine and xgame are in System
// and mytextures in Textures of the sandbox installation; the rest are missing.
const QStringList kMixedAll = {
    "core|System", "engine|System", "mytextures|Textures", "xgame|System", "zeta|Missing",
    QString::fromUtf8("\xC3\xA9" "clair|Missing"), // 0xC9 in the package, lower-cased to 0xE9: after z
};
// The missing rows of kMixedAll, in the same order.
const QStringList kMixedMissing = {"zeta|Missing", QString::fromUtf8("\xC3\xA9" "clair|Missing")};

} // namespace

// Runs once, before the first test; everything made here is shared by all the tests.
void CheckTest::initTestCase() {
    sandbox_ = std::make_unique<uitest::Sandbox>();
    const auto& tree = sandbox_->Tree();
    // EpicParticles.utx serves the corpus map rows, which expect epicparticles|Textures; Mixed.u
    // does not import it.
    install_ = uitest::MakeInstall(tree, "ut", {"System/Core.u", "System/Engine.u", "System/XGame.u",
                                                "Textures/MyTextures.utx", "Textures/EpicParticles.utx"});
    // Every dialog opened after this takes this directory as its installation.
    sandbox_->SetUserInstallDir(install_.string());

    // Imports in no particular order, in mixed case, one name twice and one in code page 1252.
    PackageWriter mixed;
    // Seven imports, of which Engine and engine name the same package.
    for (const char* name : {"XGame", "Engine", "Zeta", "CORE", "MyTextures", "engine", "\xC9" "clair"})
        mixed.AddPackageImport(name);
    mixed.WriteTo(tree / "Mixed.u");
    // The same package compressed for a redirect server: to the dialog, a file that is no package.
    tree.AddFile("Mixed.u.uz2", lintara::fixtures::Compressed(mixed.Bytes()));

    // A package with a name table but no import, which gives an empty list.
    PackageWriter noImports;
    noImports.AddName("None");
    noImports.WriteTo(tree / "NoImports.u");
    // A plain text file, which the reader finds to be no package.
    tree.AddFile("Readme.txt", "not a package at all\n");

    // The header sends the reader to an offset it cannot seek to.
    PackageWriter unseekable;
    unseekable.AddPackageImport("Core");
    unseekable.nameOffset = 0x80000000u;
    unseekable.WriteTo(tree / "Unseekable.u");
}

void CheckTest::cleanupTestCase() { sandbox_.reset(); }

// qFatal ends the whole run, not just one test, when the dialog misses the install directory or
// never shows.
std::unique_ptr<CLintaraDlg> CheckTest::OpenDialog() const {
    auto dialog = std::make_unique<CLintaraDlg>();
    if (dialog->InstallDir() != install_.string()) qFatal("the dialog did not take the sandbox's install directory");
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get())) qFatal("the dialog did not show");
    return dialog;
}

void CheckTest::RunCheck(CLintaraDlg& dialog, const QString& path) const {
    FileNameBox(dialog)->setText(path);
    QTest::mouseClick(GoButton(dialog), Qt::LeftButton);
}

QString CheckTest::Fixture(const char* name) const { return uitest::DisplayPath(sandbox_->Tree() / name); }

// Each row names a package relative to the sandbox tree or to the corpus, the check box's state
// before the check, and the rows expected. The corpus packages meet the same small sandbox
// installation, so HealLinkGun finds core, engine and xgame in System but not unrealgame or
// xweapons.
void CheckTest::goListsTheSetInOrder_data() {
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("missingOnly");
    QTest::addColumn<bool>("fromCorpus");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("fixture, all") << "Mixed.u" << false << false << kMixedAll;
    QTest::newRow("fixture, missing only") << "Mixed.u" << true << false << kMixedMissing;
    QTest::newRow("corpus script, all")
        << "100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u" << false << true
        << QStringList{"core|System", "engine|System", "unrealgame|Missing", "xgame|System", "xweapons|Missing"};
    QTest::newRow("corpus script, missing only")
        << "100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u" << true << true
        << QStringList{"unrealgame|Missing", "xweapons|Missing"};
    QTest::newRow("corpus map, all")
        << "GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2" << false << true
        << QStringList{"aw-2004particles|Missing", "engine|System", "epicparticles|Textures", "onslaught|Missing"};
    QTest::newRow("corpus map, missing only")
        << "GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2" << true << true
        << QStringList{"aw-2004particles|Missing", "onslaught|Missing"};
    // Every import of this sound package is found in the sandbox installation, so the filtered
    // list is empty.
    QTest::newRow("corpus old sound package, missing only: all present")
        << "adrak0__ut99/Sounds/DMatch.uax" << true << true << QStringList{};
}

void CheckTest::goListsTheSetInOrder() {
    QFETCH(QString, package);
    QFETCH(bool, missingOnly);
    QFETCH(bool, fromCorpus);
    QFETCH(QStringList, rows);
    // Only the corpus rows need the corpus; the fixture rows run everywhere.
    if (fromCorpus && !fs::exists(LINTARA_CORPUS_DIR))
        QSKIP("the corpus is not there: " LINTARA_CORPUS_DIR);

    auto dialog = OpenDialog();
    MissingOnly(*dialog)->setChecked(missingOnly); // set quietly: no check is queued
    // The package column becomes a path under the corpus or under the sandbox tree.
    RunCheck(*dialog, fromCorpus ? Corpus(package.toUtf8().constData()) : Fixture(package.toUtf8().constData()));
    QCOMPARE(uitest::Rows(dialog.get()), rows);
    // Nothing else is touched: no row selected, the columns as they were.
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("resultList"));
    QVERIFY(list->selectedItems().isEmpty());
    // With equal widths expected, a check that sized one column to its content would fail here.
    QCOMPARE(list->columnWidth(0), list->columnWidth(1));
}

// Builds the expected rows apart from the dialog, from the reader's set and a locator of its own
// on the same installation. Every one of the package's dependencies must then come out in set
// order, none dropped or merged.
void CheckTest::goListsEveryOneOfManyDependencies() {
    const fs::path package =
        fs::path(LINTARA_CORPUS_DIR) / "supersonic1999__UT2004-Command-And-Conquer/compiled/CommandAndConquer.u";
    if (!fs::exists(package)) QSKIP("the corpus is not there: " LINTARA_CORPUS_DIR);
    lintara::DependencySet set;
    lintara::ReadDependencies(package.string(), set);
    // At least 50 names, so a list that stopped early would show.
    QVERIFY(set.size() >= 50);
    QStringList expected;
    lintara::ListingStore store;
    lintara::PackageLocator locator(store, install_.string());
    // The set's own iteration order is the order the rows must have. StatusWord turns each Locate
    // result into the word the list shows after the bar.
    for (const std::string& name : set)
        expected << QString::fromStdString(name + "|" + lintara::fixtures::StatusWord(locator.Locate(name), locator));

    auto dialog = OpenDialog();
    RunCheck(*dialog, uitest::DisplayPath(package));
    QCOMPARE(uitest::Rows(dialog.get()), expected);
    // Guards against expected rows that are all missing, as a wrong installation would give.
    QVERIFY(expected.contains("core|System"));
}

// Every row must empty a list that held Mixed.u's rows, and must show no box. The last row is
// Mixed.u's own path with a blank after it, which must give no rows either.
void CheckTest::goOnAnInputWithoutDependenciesEmptiesTheList_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("empty box") << "";
    QTest::newRow("no such file") << Fixture("Absent.u");
    QTest::newRow("a folder") << uitest::DisplayPath(install_);
    QTest::newRow("not a package") << Fixture("Readme.txt");
    QTest::newRow("a package compressed for a redirect") << Fixture("Mixed.u.uz2");
    QTest::newRow("a package without imports") << Fixture("NoImports.u");
    QTest::newRow("the path with a blank after it") << Fixture("Mixed.u") + " ";
}

// The list is filled first, so an input that left it alone could not pass.
void CheckTest::goOnAnInputWithoutDependenciesEmptiesTheList() {
    QFETCH(QString, path);
    auto dialog = OpenDialog();
    RunCheck(*dialog, Fixture("Mixed.u"));
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll);

    bool boxShown = false;
    // Any box shown during the check or the wait after it sets boxShown and is closed, so the test
    // does not hang on it.
    const auto driver = uitest::WhenModal<QMessageBox>([&](QMessageBox* box) { boxShown = true; box->accept(); }, 300);
    RunCheck(*dialog, path);
    // A box posted after the click still comes up within this wait.
    QTest::qWait(400);
    QCOMPARE(uitest::Rows(dialog.get()), QStringList{});
    QVERIFY2(!boxShown, "a message was shown");
    QCOMPARE(FileNameBox(*dialog)->text(), path); // the box keeps what was typed
}

void CheckTest::editingTheBoxWithoutGoKeepsTheRows() {
    auto dialog = OpenDialog();
    RunCheck(*dialog, Fixture("Mixed.u"));
    // keyClicks adds to the text already in the box; neither typing nor deleting may start a
    // check.
    QTest::keyClicks(FileNameBox(*dialog), "something else");
    QTest::keyClick(FileNameBox(*dialog), Qt::Key_Backspace);
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll);
}

// Shows that the dialog reads the folders again on each check, rather than using what it listed
// the first time.
void CheckTest::eachCheckSeesTheInstallationAsItIsThen() {
    auto dialog = OpenDialog();
    RunCheck(*dialog, Fixture("Mixed.u"));
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll);

    // A package comes and one goes between two checks of the same dialog, each in a folder that
    // the first check listed.
    const fs::path added = install_ / "Sounds" / "Zeta.uax";
    const fs::path moved = install_ / "Textures" / "MyTextures.utx";
    // An empty file is enough: the expected row zeta|Sounds rests on the file's name alone.
    lintara::fixtures::WriteFile(added, "");
    // Once moved to the installation's root, MyTextures.utx is no longer found, so its row turns
    // to Missing.
    fs::rename(moved, install_ / "MyTextures.utx");
    RunCheck(*dialog, Fixture("Mixed.u"));
    // The rows are taken and the installation put back before the compare. A failing QCOMPARE
    // returns at once, and this order keeps that from leaving the shared installation changed for
    // later tests.
    const QStringList rows = uitest::Rows(dialog.get());
    fs::remove(added);
    fs::rename(install_ / "MyTextures.utx", moved);
    QCOMPARE(rows, (QStringList{"core|System", "engine|System", "mytextures|Missing", "xgame|System", "zeta|Sounds",
                                QString::fromUtf8("\xC3\xA9" "clair|Missing")}));
}

// Works on a copy of Mixed.u, since this test deletes the file it checks.
void CheckTest::eachChangeOfTheCheckBoxQueuesOneCheck() {
    const fs::path copy = sandbox_->Tree() / "Deleted.u";
    fs::copy_file(sandbox_->Tree() / "Mixed.u", copy, fs::copy_options::overwrite_existing);
    auto dialog = OpenDialog();
    RunCheck(*dialog, uitest::DisplayPath(copy));
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll);
    // A change of the check box shows up as a clicked signal of Go!, so each queued check adds one
    // to the count.
    QSignalSpy goClicks(GoButton(*dialog), &QPushButton::clicked);

    // On: the box has its new state at once, and the check runs once the click is over.
    QTest::mouseClick(MissingOnly(*dialog), Qt::LeftButton);
    QVERIFY(MissingOnly(*dialog)->isChecked());
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll);
    QCOMPARE(goClicks.count(), 0);
    // QTRY_COMPARE spins the event loop until the queued check has run.
    QTRY_COMPARE(goClicks.count(), 1);
    QCOMPARE(uitest::Rows(dialog.get()), kMixedMissing);

    // Off again, by keyboard, with the package gone in between: the check reads it again.
    fs::remove(copy);
    MissingOnly(*dialog)->setFocus();
    QTest::keyClick(MissingOnly(*dialog), Qt::Key_Space);
    QVERIFY(!MissingOnly(*dialog)->isChecked());
    QTRY_COMPARE(goClicks.count(), 2);
    QCOMPARE(uitest::Rows(dialog.get()), QStringList{});
    // Gives a stray second check time to run before the count is read again.
    QTest::qWait(100);
    QCOMPARE(goClicks.count(), 2); // one check per change
}

// While the file chooser is modal, the driver records how it is set up, then picks Mixed.u and
// accepts, as a user would.
void CheckTest::browseChosenFillsTheBoxAndChecks() {
    auto dialog = OpenDialog();
    // Text typed before Browse must give way to the chosen path.
    FileNameBox(*dialog)->setText("typed before");
    QStringList filters;
    QString selectedFilter;
    bool existingOnly = false;
    QWidget* owner = nullptr;
    const QString chosen = Fixture("Mixed.u");
    const auto driver = uitest::WhenModal<QFileDialog>([&](QFileDialog* chooser) {
        filters = chooser->nameFilters();
        selectedFilter = chooser->selectedNameFilter();
        // True only for a chooser that opens one existing file.
        existingOnly = chooser->fileMode() == QFileDialog::ExistingFile &&
                       chooser->acceptMode() == QFileDialog::AcceptOpen;
        owner = chooser->parentWidget();
        chooser->selectFile(chosen);
        // The cast reaches accept, which QFileDialog declares protected; since accept is virtual,
        // the call still runs QFileDialog's own version.
        static_cast<QDialog*>(chooser)->accept(); // as the Open button does
    });
    QTest::mouseClick(BrowseButton(*dialog), Qt::LeftButton);

    // Maps comes first and must be the filter chosen when the chooser opens.
    const QStringList expectedFilters = {
        "Maps (*.ut2)", "Textures (*.utx)", "System (*.u)", "Sounds (*.uax)",
        "Static Meshes (*.usx)", "Animations (*.ukx)", "Cache (*.uxx)", "All Files (*.*)"};
    QCOMPARE(filters, expectedFilters);
    QCOMPARE(selectedFilter, expectedFilters.first());
    QVERIFY(existingOnly);
    // The chooser's parent must be the dialog itself.
    QCOMPARE(owner, dialog.get());
    QCOMPARE(FileNameBox(*dialog)->text(), chosen);
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll); // checked at once, no click of Go! needed
}

// A cancelled Browse leaves both the box's text and the earlier rows, even with a file selected in
// the chooser before it closed.
void CheckTest::browseCancelledChangesNothing() {
    auto dialog = OpenDialog();
    RunCheck(*dialog, Fixture("Mixed.u"));
    FileNameBox(*dialog)->setText("not a file");
    bool opened = false;
    const auto driver = uitest::WhenModal<QFileDialog>([&](QFileDialog* chooser) {
        opened = true;
        chooser->selectFile(Fixture("NoImports.u"));
        chooser->reject();
    });
    QTest::mouseClick(BrowseButton(*dialog), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(FileNameBox(*dialog)->text(), QStringLiteral("not a file"));
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll);
}

// Sends the drag enter and the drop straight to the dialog with a local file URL, instead of
// making a real drag.
void CheckTest::droppedFileFillsTheBoxAndChecks() {
    auto dialog = OpenDialog();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((sandbox_->Tree() / "Mixed.u").string()))});
    const QPoint at = dialog->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(FileNameBox(*dialog)->text(), Fixture("Mixed.u"));
    // The box is filled by the time the drop returns, but the rows are waited for.
    QTRY_COMPARE(uitest::Rows(dialog.get()), kMixedAll);

    // Data without a local file is refused.
    QMimeData text;
    text.setText("Mixed.u");
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &refused);
    QVERIFY(!refused.isAccepted());
}

// Unseekable.u fails on its own. NoImports.u reads cleanly and gives no rows, so any box for it
// can only come from the injected read error.
void CheckTest::errorsEscapingTheReaderAreReportedAndTheRowsStay_data() {
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("failReads");
    QTest::addColumn<QString>("text");
    QTest::newRow("offset that cannot be sought") << "Unseekable.u" << false << "Seek failed on an unnamed file.";
    QTest::newRow("read error") << "NoImports.u" << true << "Input/output error while reading an unnamed file.";
}

void CheckTest::errorsEscapingTheReaderAreReportedAndTheRowsStay() {
    QFETCH(QString, package);
    QFETCH(bool, failReads);
    QFETCH(QString, text);
    auto dialog = OpenDialog();
    // The list holds Mixed.u's rows before the failing check, so the test can see that the error
    // leaves them.
    RunCheck(*dialog, Fixture("Mixed.u"));
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll);

    const fs::path path = sandbox_->Tree() / package.toStdString();
    std::unique_ptr<lintara::fixtures::ReadFailure> failure;
    // The injected EIO is made only for the read error row, and only for this path.
    if (failReads) failure = std::make_unique<lintara::fixtures::ReadFailure>(path.string(), EIO);
    struct {
        bool shown = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* owner = nullptr;
    } seen;
    // Copies what the box shows before accepting it, since the box is gone when the click returns.
    const auto driver = uitest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
        box->accept();
    });
    RunCheck(*dialog, uitest::DisplayPath(path));
    // Must end before the check below, which reads NoImports.u again and would fail again
    // otherwise.
    failure.reset();

    QVERIFY2(seen.shown, "no error box");
    // The title is the test program's base name, which the guard's own test ties to the
    // application file path.
    QCOMPARE(seen.title, QStringLiteral("ui_check_tests"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.owner, dialog.get());
    QCOMPARE(uitest::Rows(dialog.get()), kMixedAll); // the previous check's rows
    // The dialog goes on: the next check works.
    RunCheck(*dialog, Fixture("NoImports.u"));
    QCOMPARE(uitest::Rows(dialog.get()), QStringList{});
    QVERIFY(dialog->isVisible());
}

QTEST_MAIN(CheckTest)
#include "check_test.moc"
