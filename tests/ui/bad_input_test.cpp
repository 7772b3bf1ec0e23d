// The dialog on each kind of bad package of the README's bad-input table: what the list shows and
// whether a box comes up. A check changes neither the package nor the installation.
#include "lintara_dlg.h"
#include "tests/support/bad_packages.h"
#include "tests/support/tree_snapshot.h"
#include "tests/ui/ui_test_support.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using lintara::fixtures::BadPackages;

class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachKindGivesItsRowsOrItsBox_data();
    void eachKindGivesItsRowsOrItsBox();
    void checksChangeNeitherThePackagesNorTheInstallation();

private:
    std::unique_ptr<CLintaraDlg> OpenDialog() const;
    // Checks the package; returns the text of the box that came up, empty when none did.
    QString Check(CLintaraDlg& dialog, const std::string& path) const;

    std::unique_ptr<uitest::Sandbox> sandbox_;
    std::unique_ptr<BadPackages> bad_;
};

namespace {

const QStringList kGoodRows = {"core|System", "engine|Missing"};

} // namespace

void BadInputTest::initTestCase() {
    sandbox_ = std::make_unique<uitest::Sandbox>();
    bad_ = std::make_unique<BadPackages>();
    sandbox_->SetUserInstallDir(bad_->InstallDir());
}

void BadInputTest::cleanupTestCase() {
    bad_.reset();
    sandbox_.reset();
}

std::unique_ptr<CLintaraDlg> BadInputTest::OpenDialog() const {
    auto dialog = std::make_unique<CLintaraDlg>();
    if (dialog->InstallDir() != bad_->InstallDir()) qFatal("the dialog did not take the test's install directory");
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get())) qFatal("the dialog did not show");
    return dialog;
}

QString BadInputTest::Check(CLintaraDlg& dialog, const std::string& path) const {
    QString boxText;
    const auto driver = uitest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text();
        box->accept();
    }, 2000);
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameBox"))->setText(uitest::DisplayPath(path));
    // A box comes up inside the click, in a modal loop of its own, so it is over when this returns.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("goButton")), Qt::LeftButton);
    return boxText;
}

void BadInputTest::eachKindGivesItsRowsOrItsBox_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("box");
    const QString seekFailed = "Seek failed on an unnamed file.";
    // Inputs that give no set: the list is emptied and nothing is said.
    for (const char* kind : {"missing", "denied", "folder", "shorter than the header", "wrong tag", "zero name count",
                             "zero import count", "names beyond the table's limit"})
        QTest::newRow(kind) << kind << QStringList{} << QString();
    QTest::newRow("tables past the end") << "tables past the end" << QStringList{"rocks|Textures"} << QString();
    // A refused seek comes up in a box, and the rows of the check before stay.
    QTest::newRow("name offset 0x80000000") << "name offset 0x80000000" << kGoodRows << seekFailed;
    QTest::newRow("import offset 0xFFFFFFFF") << "import offset 0xFFFFFFFF" << kGoodRows << seekFailed;
    QTest::newRow("huge counts") << "huge counts" << QStringList{"package|Missing", "rocks|Textures"} << QString();
    QTest::newRow("odd names") << "odd names"
                               << QStringList{"co?e|System", "sub\\core|Missing",
                                              QString::fromUtf8("\xC3\xA9" "clair|Textures")}
                               << QString();
}

void BadInputTest::eachKindGivesItsRowsOrItsBox() {
    QFETCH(QString, kind);
    QFETCH(QStringList, rows);
    QFETCH(QString, box);
    const std::string path = bad_->Path(kind.toStdString());
    if (path.empty()) QSKIP("no such file can be had here");

    auto dialog = OpenDialog();
    QCOMPARE(Check(*dialog, bad_->Path("good")), QString());
    QCOMPARE(uitest::Rows(dialog.get()), kGoodRows);
    QCOMPARE(Check(*dialog, path), box);
    QCOMPARE(uitest::Rows(dialog.get()), rows);
}

void BadInputTest::checksChangeNeitherThePackagesNorTheInstallation() {
    const lintara::fixtures::TreeSnapshot before(bad_->Tree().Root());
    QVERIFY(before.Size() > 15);
    auto dialog = OpenDialog();
    for (const std::string& kind : BadPackages::Kinds())
        if (!bad_->Path(kind).empty()) Check(*dialog, bad_->Path(kind));
    QCOMPARE(QString::fromStdString(lintara::fixtures::TreeSnapshot(bad_->Tree().Root()).Changes(before)), QString());
}

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
