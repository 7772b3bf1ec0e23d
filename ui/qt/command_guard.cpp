#include "command_guard.h"

#include "ui/command_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>

#include <new>

namespace lintara {

namespace {

// The framework names the application, and so its error box, after the executable file.
QString ApplicationTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ShowErrorBox(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

void RunCommand(QWidget* owner, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& error) {
        ShowErrorBox(owner, QMessageBox::Critical, QString::fromLocal8Bit(CommandErrorText(error)));
    } catch (const std::bad_alloc&) {
        ShowErrorBox(owner, QMessageBox::Warning, QString::fromLatin1(kOutOfMemoryText));
    }
}

} // namespace lintara
