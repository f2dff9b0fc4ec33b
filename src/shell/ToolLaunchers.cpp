/*
 * Thin launchers that hand a program or a web page to the desktop, and a print call that sets up a
 * fresh LVPrint for one job.
 */
#include "shell/ToolLaunchers.h"

#include "common/Shell.h"
#include "common/ui/LVPrint.h"
#include "platform/MessageService.h"

namespace cv::shell {

void StartCalculatorTool() { ShellOpenWithArgs(QStringLiteral("calc.exe"), QString(), QString()); }

void OpenSupportPage() {
    const QString page = QString::fromLatin1(SupportPageUrl);
    // As with the Windows ShellExecute, a result of 32 or less counts as a failure.
    if (ShellOpen(page, QStringLiteral("Open")) <= 32)
        MsgBox(QStringLiteral("The Corvanta website (%1) could not be opened: no web browser was found to show it.")
                   .arg(page),
               vbExclamation, appTitle());
}

bool PrintList(MainList* list, const QString& title, bool preview) {
    LVPrint printer;
    printer.LV = list;
    printer.ReportTitle = title;
    return printer.PrintList(preview);
}

} // namespace cv::shell
