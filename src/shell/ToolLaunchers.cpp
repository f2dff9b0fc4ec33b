#include "shell/ToolLaunchers.h"

#include "common/Shell.h"
#include "reportframe/LVPrint.h"
#include "platform/MessageService.h"

namespace cv::shell {

void StartCalculatorTool() { ShellOpenWithArgs(QStringLiteral("calc.exe"), QString(), QString()); }

void OpenSupportPage() { ShellOpen(QString::fromLatin1(SupportPageUrl), QStringLiteral("Open")); }

void PrintList(MainList* list, const QString& title, bool preview) {
    LVPrint printer;
    printer.LV = list;
    printer.ReportTitle = title;
    printer.PrintList(preview);
}

} // namespace cv::shell
