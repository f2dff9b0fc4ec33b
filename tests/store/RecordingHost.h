#pragma once
// A main window stand-in for data-access tests: records what the ledger
// asks of the status bar, progress bar and pane, and answers the password
// dialog from a script.
#include <QStringList>

#include "store/clsCorvanta.h"

namespace cvtest {

class RecordingHost : public cv::ILedgerHost {
public:
    RecordingHost() { cv::setLedgerHost(this); }
    ~RecordingHost() override { cv::clearLedgerHost(this); }

    QString panel1 = QStringLiteral("Ready");
    QStringList calls;           // "status:<text>", "show:<max>", "update:<v>", "hide", "refresh", "message:<text>"
    QStringList passwordsAsked;  // password and tag of each dialog
    bool acceptPassword = false;

    void setStatusBar(const QString& text) override { panel1 = text; calls << QStringLiteral("status:") + text; }
    QString statusBarText() const override { return panel1; }
    void showProgress(int maximum) override { panel1.clear(); calls << QStringLiteral("show:%1").arg(maximum); }
    void updateProgress(int value) override { calls << QStringLiteral("update:%1").arg(value); }
    void hideProgress() override { calls << QStringLiteral("hide"); }
    void refreshSelected() override { calls << QStringLiteral("refresh"); }
    void setProgressMessage(const QString& text) override { calls << QStringLiteral("message:") + text; }
    bool askAccountPassword(const QString& password, const QString& tag) override {
        passwordsAsked << password + QLatin1Char('|') + tag;
        return acceptPassword;
    }
};

} // namespace cvtest
