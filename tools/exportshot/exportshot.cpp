// Runs File > Export on a small ledger in a temporary folder with the real
// dialogs, to drive and look at under Xvfb: the save dialog with its file
// types, the confirmation and the status window.
//   DISPLAY=:N cv_exportshot
#include <QApplication>

#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "platform/ui/QtMessageService.h"
#include "shell/FrmStatus.h"
#include "support/DataFileFixture.h"
#include "support/ExportLedger.h"
#include "transfer/ui/ExportFiles.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cv::QtMessageService dialogs;
    cv::setMessageService(&dialogs);
    cv::setAppTitle(QStringLiteral("Corvanta Personal Finance"));
    cvtest::DataFileFixture file(false);
    const auto ledger = cvtest::exportledger::build();
    QDir::setCurrent(file.env().root());

    cv::ListView list;
    list.addColumn(QStringLiteral("Date"), 1200);
    list.addColumn(QStringLiteral("Payee"), 1800);
    list.addColumn(QStringLiteral("Amount"), 1200);
    list.addItem(QString(), QStringLiteral("31/01/2024"))->setSubItem(1, QStringLiteral("Grocer"));

    cv::ExportContext context;
    context.registerList = &list;
    context.registerShown = true;
    context.accountId = ledger.current;
    context.accountName = QStringLiteral("Current");
    context.showStatus = [](const QString& text) { cv::FrmStatus::showStatus(text); };
    cv::DoExportFiles(context);
    return 0;
}
