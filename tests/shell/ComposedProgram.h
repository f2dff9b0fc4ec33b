#pragma once
// The composed program with its real socket, started on a data file of the
// test's own, for tests of what arrives while it works: the update program's
// close request and a statement a second start hands over. What happens is
// logged in order (requests received, status and import windows, the end of
// the program); message boxes are scripted.
#include <QtTest>
#include <QLocalSocket>

#include <functional>
#include <memory>

#include "common/ModCorvanta.h"
#include "datafile/Backup.h"
#include "platform/CloseRequest.h"
#include "platform/ui/ModalDialog.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "transfer/ui/FrmImport.h"

namespace cvtest {

class ComposedProgram {
public:
    std::unique_ptr<DataFileFixture> fx;
    std::unique_ptr<ScriptedMessages> script;
    QStringList log;
    // Called for each status window before it is accepted.
    std::function<void(QDialog&)> onStatus;

    // Starts the program on a new data file; `context` owns the connections
    // to the program's socket listener. `dialogs` answers the test's own
    // windows (those that are neither status nor import windows).
    void start(QObject* context, std::unique_ptr<ScriptedMessages> messages = nullptr,
               std::function<void(QDialog&)> dialogs = {}) {
        m_context = context;
        fx = std::make_unique<DataFileFixture>(true);
        script = messages ? std::move(messages) : std::make_unique<ScriptedMessages>();
        log.clear();
        onStatus = nullptr;
        cv::shell::setProgramEndHandler([this] { log << QStringLiteral("end"); });
        cv::shell::setSplashWait([] {});
        putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        putSetting(QStringLiteral("DBPath"), fx->path());
        cv::mod::SkipAutoBackup = true;
        cv::setModalHook([this, dialogs](QDialog& d) {
            if (auto* status = qobject_cast<cv::FrmStatus*>(&d)) {
                log << QStringLiteral("status:")
                           + status->txtMessage->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed();
                if (onStatus) onStatus(d);
                status->accept();
            } else if (auto* import = qobject_cast<cv::FrmImport*>(&d); import && import->isVisible()) {
                log << QStringLiteral("import window");
                import->lstAccount->setCurrentRow(0); // <Import All Accounts Automatically>
                import->cmdAccept->click();
            } else if (dialogs) {
                dialogs(d);
            }
        });
        QVERIFY(cv::shell::RunStartApplication());
        QVERIFY(cv::FrmMain::exists());
        // The file is this run's, and its socket listens, as after a start.
        QCOMPARE(int(cv::shell::ClaimDataFileForRun(fx->path())), int(cv::DataFileClaimResult::Claimed));
        QVERIFY(cv::shell::closeRequestListener()->isListening());
        QObject::connect(cv::shell::closeRequestListener(), &cv::shell::CloseRequestListener::closeRequested,
                         context, [this] { log << QStringLiteral("close request"); });
        QObject::connect(cv::shell::closeRequestListener(), &cv::shell::CloseRequestListener::importRequested,
                         context, [this] { log << QStringLiteral("statement handed over"); });
    }

    void stop() {
        QObject::disconnect(cv::shell::closeRequestListener(), nullptr, m_context, nullptr);
        cv::setModalHook({});
        cv::setBackupWaitForTesting(0);
        cv::mod::SkipAutoBackup = true;
        if (cv::FrmMain::exists()) tearDownMainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A statement a test left untaken is not the next test's.
        cv::shell::refuseHandedStatements();
        cv::shell::ReleaseDataFileClaim();
        cv::shell::setSplashWait(nullptr);
        cv::shell::setProgramEndHandler(nullptr);
        script.reset();
        fx.reset();
    }

    // What was logged, then every box shown, for a failure's message.
    QString seen() const {
        QStringList out = log;
        for (const auto& b : script->boxes()) out << b.title + QLatin1Char(':') + b.text.left(120);
        return out.join(QLatin1String(" | "));
    }
    // Where the first entry starting with `start` stands in the log, or -1.
    int logged(const QString& start) const {
        for (int i = 0; i < log.size(); ++i)
            if (log.at(i).startsWith(start)) return i;
        return -1;
    }
    QList<RecordedBox> boxesTitled(const QString& title) const {
        QList<RecordedBox> out;
        for (const auto& b : script->boxes())
            if (b.kind == QLatin1String("msgbox") && b.title == title) out << b;
        return out;
    }
    // Sends one line over the program's socket, as the update program
    // (CloseRequestText) and a second start (importRequestLine) do; the
    // answer gathers in `answer` when one is given.
    void send(QLocalSocket& socket, const QByteArray& line, QByteArray* answer = nullptr) {
        if (answer)
            QObject::connect(&socket, &QLocalSocket::readyRead, m_context,
                             [&socket, answer] { *answer += socket.readAll(); });
        socket.connectToServer(cv::closeRequestServerName(fx->path()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(line);
        socket.flush();
    }

private:
    QObject* m_context = nullptr;
};

} // namespace cvtest
