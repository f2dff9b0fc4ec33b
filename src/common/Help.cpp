#include "common/Help.h"

#include "common/Shell.h"
#include "platform/Desktop.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFileInfo>

namespace cv {
namespace {

void showPage(const QString& name) {
    const QString page = QDir(programFolder()).filePath(QStringLiteral("help/") + name);
    if (!QFileInfo(page).isFile()) {
        MsgBox(QStringLiteral("The help page \"%1\" could not be found.").arg(QDir::toNativeSeparators(page)),
               vbExclamation, appTitle());
        return;
    }
    if (ShellOpen(page) <= 32)
        MsgBox(QStringLiteral("The help page \"%1\" could not be opened: no program to show it was found.")
                   .arg(QDir::toNativeSeparators(page)),
               vbExclamation, appTitle());
}

} // namespace

void ShowHelpContext(int contextId) { showPage(QString::number(contextId) + QLatin1String(".html")); }

void ShowHelpContents() { showPage(QStringLiteral("Contents.html")); }

} // namespace cv
