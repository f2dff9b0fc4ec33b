#include "shell/ToolLaunchers.h"

#include "common/Shell.h"
#include "platform/MessageService.h"
#include "shell/Placeholders.h"

namespace cv::shell {

void StartCalculatorTool() { ShellOpenWithArgs(QStringLiteral("calc.exe"), QString(), QString()); }

void OpenSupportPage() { ShellOpen(QString::fromLatin1(SupportPageUrl), QStringLiteral("Open")); }

void PrintList(MainList* list, const QString& title, bool preview) {
    Q_UNUSED(list);
    Q_UNUSED(title);
    Q_UNUSED(preview);
    MsgBox(NotAvailableText(QStringLiteral("Printing")), vbInformation, appTitle());
}

void PrintClipboardPicture() {}

} // namespace cv::shell
