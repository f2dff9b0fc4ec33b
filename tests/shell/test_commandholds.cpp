// What arrives while a command of many rows has the ledger in hand: the
// composed program with its real socket, a statement file handed over as a
// second start hands it (its line on the socket), and the update program's
// close request. A command that
// changes many rows keeps one write transaction open and lets events in
// between its rows; a download waits for its reply with the window drawn.
// Whatever came meanwhile runs once the command has returned: the statement
// is imported whole after it (or refused and told), the command's rows are
// all in or all out, and a close request closes the program once, after the
// command, with its exit backup made.
#include <QtTest>
#include <QLocalSocket>

#include "ComposedProgram.h"
#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "datafile/Backup.h"
#include "entry/FrmAccountTransMulti.h"
#include "entry/FrmReconcile.h"
#include "invest/InvestPane.h"
#include "platform/CloseRequest.h"
#include "platform/UrlDownload.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "registers/RegisterCommon.h"
#include "registers/RegisterPane.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "shell/ShellToolWindows.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"
#include "support/WriteLockHolder.h"
#include "transfer/ui/FrmImport.h"

using namespace cv;

namespace {

// A query's first value, read through a connection of the test's own: what
// the data file holds, committed.
QVariant fileValue(const QString& path, const QString& password, const QString& sql) {
    db::Connection c;
    c.Open(db::connectionString(path, password));
    db::Recordset rs;
    rs.Open(sql, c, db::adOpenStatic, db::adLockReadOnly);
    return rs.Eof() ? QVariant() : QVariant(rs.Fields(0).Value().toString());
}
int fileCount(const QString& path, const QString& password, const QString& sql) {
    return fileValue(path, password, sql).toInt();
}

// A statement of two payments into the ledger's account; the second one's
// date does not read when it is to be refused at its second record.
QByteArray statementText(const QString& account, bool refusedAtSecond) {
    return "!Account\r\nN" + account.toLatin1() + "\r\nTBank\r\n^\r\n!Type:Bank\r\n"
           "D01/02/2024\r\nT-12.50\r\nPHeld payee one\r\n^\r\n"
           + QByteArray(refusedAtSecond ? "D02/xx/2024" : "D02/02/2024") + "\r\nT-7.25\r\nPHeld payee two\r\n^\r\n";
}

// Boxes are answered by what they ask: Yes to the command's and the
// import's questions, the default to anything else.
class AnsweringMessages : public cvtest::ScriptedMessages {
public:
    int msgBox(const QString& text, int style, const QString& title) override {
        if (text.startsWith(QLatin1String("Do you wish to"))) answer(vbYes);
        return ScriptedMessages::msgBox(text, style, title);
    }
};

enum class Command { RegisterDelete, RegisterClear, ReconcileApply, MultiSave, PayeeDelete };
enum class Outcome { Imports, RefusedAtSecond, LastStepFails };

} // namespace

class TestCommandHolds : public QObject {
    Q_OBJECT
    cvtest::ComposedProgram program;
    std::unique_ptr<cvtest::DataFileFixture>& fx = program.fx;
    std::unique_ptr<cvtest::ScriptedMessages>& script = program.script;
    // What happened, in order: requests received, the command's return,
    // import windows and the program's end.
    QStringList& log = program.log;

    int count(const QString& sql) const { return fileCount(fx->path(), fx->password(), sql); }

    FrmMain& mainWindow() {
        FrmMain& m = FrmMain::instance();
        m.show();
        if (!QTest::qWaitForWindowExposed(&m)) QTest::qFail("main window not exposed", __FILE__, __LINE__);
        return m;
    }
    // `n` uncleared payments described "Bulk" in the sample account, made by
    // doubling one row (4 096 rows take twelve statements).
    void addBulkRows(int doublings) {
        db::Connection& c = fx->connection();
        c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,TransferID,CategoryID,PaymentID,PayeeID,"
                                 "AllocatedItem,[Amount],Description,[Date],BankChk,BankRec,BankSch,[Action]) "
                                 "SELECT 1,0,9,3,1,0,-1.00,'Bulk',[Date],0,0,0,0 FROM tblTransactions "
                                 "WHERE TransactionID = 1"));
        for (int i = 0; i < doublings; ++i)
            c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,TransferID,CategoryID,PaymentID,PayeeID,"
                                     "AllocatedItem,[Amount],Description,[Date],BankChk,BankRec,BankSch,[Action]) "
                                     "SELECT AccountID,TransferID,CategoryID,PaymentID,PayeeID,AllocatedItem,[Amount],"
                                     "Description,[Date],BankChk,BankRec,BankSch,[Action] FROM tblTransactions "
                                     "WHERE Description = 'Bulk'"));
    }
    static QList<int> bulkIds(const QString& path, const QString& password) {
        db::Connection c;
        c.Open(db::connectionString(path, password));
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT TransactionID FROM tblTransactions WHERE Description = 'Bulk'"), c,
                db::adOpenStatic, db::adLockReadOnly);
        QList<int> ids;
        for (; !rs.Eof(); rs.MoveNext()) ids << rs.Fields(0).Value().toInt();
        return ids;
    }
    // The register of the sample account, shown, with the bulk rows selected.
    RegisterPane& registerWithBulkSelected(FrmMain& m) {
        mod::CurrentAccountID = 1;
        m.registers().TransactionShow();
        auto* reg = m.findChild<RegisterPane*>();
        reg->lvBank->clearSelection();
        const QList<int> ids = bulkIds(fx->path(), fx->password());
        reg->lvBank->setSelectedItem(reg->lvBank->findKey(QString::number(ids.first()) + QLatin1Char('*')));
        for (int id : ids)
            if (ListItem* it = reg->lvBank->findKey(QString::number(id) + QLatin1Char('*'))) it->setSelected(true);
        return *reg;
    }
    // Waits, inside whatever work lets events in now, until `done` holds:
    // the work stays on the stack meanwhile, as a slow step would keep it.
    static void spinUntil(const std::function<bool()>& done, int ms = 120000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The exit backup at the close: made in its own folder, without questions.
    QString dueExitBackup() {
        const QString folder = fx->env().path("exit");
        QDir().mkpath(folder);
        cvtest::putSetting(QStringLiteral("Backup"), folder);
        mod::SkipAutoBackup = false;
        mod::AutoBackupFrequency = 1;
        return folder + QStringLiteral("/Corvanta.dat");
    }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        program.start(this, std::make_unique<AnsweringMessages>(), [](QDialog& d) {
            if (auto* reconcile = qobject_cast<FrmReconcile*>(&d); reconcile && reconcile->isVisible()) {
                reconcile->cmdSelect->click();
                reconcile->cmdAccept->click();
                if (reconcile->isVisible()) reconcile->reject();
            } else if (auto* multi = qobject_cast<FrmAccountTransMulti*>(&d); multi && multi->isVisible()) {
                multi->opPayment[1]->setChecked(true); // Cleared
                multi->cmdAccept->click();
                if (multi->isVisible()) multi->reject();
            }
        });
    }
    void cleanup() { program.stop(); }

    // A statement handed over (the line a second start sends over the
    // program's socket) while a command changes many rows in one write
    // transaction (the hand-over lands between its first rows). The statement is imported after the command has
    // returned, whole, or refused and told with nothing of it written; the
    // command's rows are all changed, or, when its last step fails, none.
    void aStatementHandedOverDuringACommandOfManyRows_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Outcome>("outcome");
        const std::pair<const char*, Command> commands[] = {
            {"register Delete", Command::RegisterDelete}, {"register Clear", Command::RegisterClear},
            {"reconciliation Apply", Command::ReconcileApply}, {"multi-transaction Save", Command::MultiSave},
            {"payee list Delete", Command::PayeeDelete}};
        const std::pair<const char*, Outcome> outcomes[] = {{"a statement that imports", Outcome::Imports},
                                                            {"refused at its second record", Outcome::RefusedAtSecond},
                                                            {"the command's last step fails", Outcome::LastStepFails}};
        for (const auto& c : commands)
            for (const auto& o : outcomes) QTest::addRow("%s, %s", c.first, o.first) << c.second << o.second;
    }
    void aStatementHandedOverDuringACommandOfManyRows() {
        QFETCH(Command, command);
        QFETCH(Outcome, outcome);
        constexpr int Rows = 16;
        db::Connection& c = fx->connection();
        // Sixteen rows (or payees) for the command, made before the window loads them.
        const bool payees = command == Command::PayeeDelete;
        if (payees) {
            for (int i = 0; i < Rows; ++i)
                c.Execute(QStringLiteral("INSERT INTO tblPayees (Payee,Description,CurrencyID,DataID,Investment) "
                                         "VALUES ('Bulk payee %1','Bulk',0,0,0)").arg(i, 2, 10, QLatin1Char('0')));
        } else {
            addBulkRows(4);
        }
        // The command's last step fails: the row it meets last (whichever
        // that is) cannot be written.
        if (outcome == Outcome::LastStepFails) {
            QString trigger;
            switch (command) {
            case Command::RegisterDelete:
                trigger = "BEFORE DELETE ON tblTransactions WHEN OLD.Description = 'Bulk' AND "
                          "(SELECT Count(*) FROM tblTransactions WHERE Description = 'Bulk') = 1";
                break;
            case Command::PayeeDelete:
                trigger = "BEFORE DELETE ON tblPayees WHEN OLD.Description = 'Bulk' AND "
                          "(SELECT Count(*) FROM tblPayees WHERE Description = 'Bulk') = 1";
                break;
            case Command::RegisterClear:
            case Command::MultiSave:
                trigger = "BEFORE UPDATE ON tblTransactions WHEN NEW.Description = 'Bulk' AND NEW.BankChk = 1 AND "
                          "OLD.BankChk = 0 AND (SELECT Count(*) FROM tblTransactions WHERE Description = 'Bulk' "
                          "AND BankChk = 1) = 15";
                break;
            case Command::ReconcileApply:
                trigger = "BEFORE UPDATE ON tblTransactions WHEN NEW.Description = 'Bulk' AND NEW.BankRec = 1 AND "
                          "OLD.BankRec = 0 AND (SELECT Count(*) FROM tblTransactions WHERE Description = 'Bulk' "
                          "AND BankRec = 1) = 15";
                break;
            }
            c.Execute(QStringLiteral("CREATE TRIGGER trgLastStep %1 BEGIN SELECT RAISE(ABORT, 'the disk refused the "
                                     "last row'); END").arg(trigger));
        }
        const int transactions = count(QStringLiteral("SELECT Count(*) FROM tblTransactions"));
        const QString statement = fx->env().path("statements/handed.qif");
        cvtest::writeFile(statement, statementText(fx->text(QStringLiteral("SELECT Account FROM tblAccounts "
                                                                            "ORDER BY AccountID")),
                                                   outcome == Outcome::RefusedAtSecond));

        FrmMain& m = mainWindow();
        QLocalSocket second;
        QByteArray answer;
        bool during = false;
        QTimer driver;
        driver.setInterval(0); // at every turn of the command's yields
        connect(&driver, &QTimer::timeout, this, [&] {
            // Inside the command: its write transaction is open.
            if (during || !DataConnection().InTransaction()) return;
            during = true;
            program.send(second, importRequestLine(statement));
            spinUntil([&] {
                answer += second.readAll();
                return answer.endsWith('\n') && program.logged(QStringLiteral("statement handed over")) >= 0;
            });
        });
        driver.start();
        switch (command) {
        case Command::RegisterDelete: registerWithBulkSelected(m).mnuTransDel->trigger(); break;
        case Command::RegisterClear: {
            RegisterPane& reg = registerWithBulkSelected(m);
            reg.PreparePopupMenu(bulkIds(fx->path(), fx->password()).first());
            reg.mnuTransChk->trigger();
            break;
        }
        case Command::MultiSave: registerWithBulkSelected(m).mnuTransEdit->trigger(); break;
        case Command::ReconcileApply: {
            mod::CurrentAccountID = 1;
            m.registers().TransactionShow();
            m.findChild<RegisterPane*>()->cmdBalanceAccountT->click();
            break;
        }
        case Command::PayeeDelete: {
            m.menuItem(QStringLiteral("mnuPayees"))->trigger();
            auto* list = m.findChild<ListView*>(QStringLiteral("lvPayee"));
            QVERIFY(list && list->isVisible());
            list->clearSelection();
            bool first = true;
            for (int i = 1; i <= list->count(); ++i)
                if (list->item(i)->text().startsWith(QLatin1String("Bulk payee"))) {
                    if (std::exchange(first, false)) list->setSelectedItem(list->item(i));
                    list->item(i)->setSelected(true);
                }
            QCOMPARE(list->selectedCount(), Rows);
            m.menuItem(QStringLiteral("mnuPayeeDel"))->trigger();
            break;
        }
        }
        log << QStringLiteral("command returned");
        QVERIFY2(during, "the command ran no write transaction");
        QCOMPARE(answer, QByteArray(HandOffTaken));
        // The statement's import has run (and told its end), after the command.
        const auto importTold = [&] {
            return !shell::ShellToolWindows::importRunning()
                   && !(program.boxesTitled(QStringLiteral("File Import")).isEmpty()
                        && program.boxesTitled(QStringLiteral("Import Warning")).isEmpty());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(importTold(), qPrintable(program.seen()), 60000);
        driver.stop();
        QTest::qWait(100);
        QVERIFY2(program.logged(QStringLiteral("statement handed over")) < program.logged(QStringLiteral("command returned")),
                 qPrintable(program.seen()));
        QVERIFY2(program.logged(QStringLiteral("command returned")) < program.logged(QStringLiteral("import window")), qPrintable(program.seen()));
        QCOMPARE(log.count(QStringLiteral("import window")), 1);

        // The command: all rows or none, and a failure told.
        const bool commandDone = outcome != Outcome::LastStepFails;
        int failureTold = 0;
        for (const auto& b : script->boxes()) failureTold += b.text.contains(QLatin1String("the disk refused the last row"));
        QCOMPARE(failureTold, commandDone ? 0 : 1);
        switch (command) {
        case Command::RegisterDelete:
            QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE Description = 'Bulk'")),
                     commandDone ? 0 : Rows);
            break;
        case Command::PayeeDelete:
            QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblPayees WHERE Description = 'Bulk'")),
                     commandDone ? 0 : Rows);
            break;
        case Command::RegisterClear:
        case Command::MultiSave:
            QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE Description = 'Bulk' AND "
                                          "BankChk = 1")),
                     commandDone ? Rows : 0);
            break;
        case Command::ReconcileApply:
            QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE Description = 'Bulk' AND "
                                          "BankRec = 1")),
                     commandDone ? Rows : 0);
            break;
        }
        // The statement: whole, or nothing of it and told so.
        const int imported = count(QStringLiteral("SELECT Count(*) FROM tblTransactions t INNER JOIN tblPayees p ON "
                                                  "t.PayeeID = p.PayeeID WHERE p.Payee LIKE 'Held payee%'"));
        if (outcome == Outcome::RefusedAtSecond) {
            QCOMPARE(imported, 0);
            const QList<cvtest::RecordedBox> told = program.boxesTitled(QStringLiteral("Import Warning"));
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().text.endsWith(QStringLiteral("Nothing was imported.")), qPrintable(told.first().text));
        } else {
            QCOMPARE(imported, 2);
            QVERIFY2(!program.boxesTitled(QStringLiteral("File Import")).isEmpty()
                         && program.boxesTitled(QStringLiteral("File Import")).last().text.startsWith(
                             QStringLiteral("File Import Complete")),
                     qPrintable(program.seen()));
        }
        const int deleted = command == Command::RegisterDelete && commandDone ? Rows : 0;
        QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblTransactions")),
                 transactions - deleted + (outcome == Outcome::RefusedAtSecond ? 0 : 2));
        QCOMPARE(fileValue(fx->path(), fx->password(), QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QVERIFY(FrmMain::exists());
    }

    // The update program's close request while the register deletes four
    // thousand rows: the delete goes on to its end and keeps its change;
    // the program then closes once, with its exit backup made of the
    // ledger as the delete left it.
    void aCloseRequestDuringADeleteOfThousandsOfRows() {
        addBulkRows(12); // 4 096 rows
        const int left = count(QStringLiteral("SELECT Count(*) FROM tblTransactions")) - 4096;
        const QString exitBackup = dueExitBackup();
        // Were the exit backup to meet the delete's own transaction, it
        // would say so after this wait.
        setBackupWaitForTesting(2000);
        FrmMain& m = mainWindow();
        RegisterPane& reg = registerWithBulkSelected(m);
        QCOMPARE(reg.lvBank->selectedCount(), 4096);
        QLocalSocket updater;
        bool sent = false;
        QTimer driver;
        driver.setInterval(0);
        connect(&driver, &QTimer::timeout, this, [&] {
            if (sent || !DataConnection().InTransaction()) return;
            sent = true;
            program.send(updater, CloseRequestText);
            spinUntil([&] { return program.logged(QStringLiteral("close request")) >= 0; }, 30000);
        });
        driver.start();
        QPointer<QAction> item(reg.mnuTransDel);
        item->trigger();
        log << QStringLiteral("command returned");
        QVERIFY(sent);
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("end")), qPrintable(program.seen()), 120000);
        driver.stop();
        QTest::qWait(200); // a second end would come now
        QVERIFY(!FrmMain::exists());
        QCOMPARE(log.join(QLatin1String(", ")), QStringLiteral("close request, command returned, end"));
        QVERIFY2(program.boxesTitled(QStringLiteral("Backup Files")).isEmpty(), qPrintable(program.seen()));
        // The delete is in the data file, and in the exit backup.
        QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE Description = 'Bulk'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblTransactions")), left);
        QVERIFY(QFileInfo::exists(exitBackup));
        QCOMPARE(fileValue(exitBackup, fx->password(), QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(fileCount(exitBackup, fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")), left);
    }

    // The close request while Investments > Download waits for a quote
    // server that answers after seconds: the download goes on to its end
    // and stores its prices; the program then closes once, with its exit
    // backup holding them. Nothing touches the window after it has gone.
    void aCloseRequestDuringASlowPriceDownload() {
        cvtest::LocalQuoteServer server;
        QVERIFY(server.listening());
        db::Connection& c = fx->connection();
        c.Execute(QStringLiteral("UPDATE tblStockData SET URL = '%1/q?s=STOCK'").arg(server.base()));
        // Both sample investments are quoted in the ledger's currency by one source.
        c.Execute(QStringLiteral("UPDATE tblPayees SET InvestCurrencyID = CurrencyID, DataID = 2, [Conversion] = 1 "
                                 "WHERE Investment = 1"));
        db::Recordset symbols;
        symbols.Open(QStringLiteral("SELECT [Symbol] FROM tblPayees WHERE Investment = 1"), c, db::adOpenStatic,
                     db::adLockReadOnly);
        for (; !symbols.Eof(); symbols.MoveNext()) {
            const QString symbol = symbols.Fields(0).Value().toString();
            server.set(QStringLiteral("/q?s=") + QString::fromLatin1(QUrl::toPercentEncoding(symbol)),
                       "\"" + symbol.toLatin1() + "\",12.5,\"1/2/2024\"", 200, 2500);
        }
        symbols.Close();
        const int history = count(QStringLiteral("SELECT Count(*) FROM tblHistory"));
        const QString exitBackup = dueExitBackup();
        setBackupWaitForTesting(2000);
        const int timeout = downloadTimeout();
        setDownloadTimeout(20000);

        FrmMain& m = mainWindow();
        m.menuItem(QStringLiteral("mnuViewInvestment"))->trigger();
        auto* pane = m.findChild<InvestPane*>();
        QVERIFY(pane && pane->isVisible());
        QCOMPARE(pane->lvInvest->count(), 2);
        QLocalSocket updater;
        bool sent = false;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            // The first request is at the server, its reply seconds away.
            if (sent || server.requests().isEmpty()) return;
            sent = true;
            program.send(updater, CloseRequestText);
            spinUntil([&] { return program.logged(QStringLiteral("close request")) >= 0; }, 30000);
        });
        driver.start();
        QPointer<QPushButton> button(pane->cmdDownload);
        button->click();
        log << QStringLiteral("command returned");
        QVERIFY(sent);
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("end")), qPrintable(program.seen()), 120000);
        driver.stop();
        QTest::qWait(200);
        setDownloadTimeout(timeout);
        QVERIFY(!FrmMain::exists());
        QCOMPARE(log.join(QLatin1String(", ")), QStringLiteral("close request, command returned, end"));
        QCOMPARE(server.replied().size(), 2);
        QCOMPARE(script->countStartingWith(QStringLiteral("Downloading latest stock prices now complete")), 1);
        QVERIFY2(program.boxesTitled(QStringLiteral("Backup Files")).isEmpty(), qPrintable(program.seen()));
        QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblHistory")), history + 2);
        QCOMPARE(fileValue(exitBackup, fx->password(), QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(fileCount(exitBackup, fx->password(), QStringLiteral("SELECT Count(*) FROM tblHistory")), history + 2);
    }

    // The close request, and then a statement handed over (the line a
    // second start sends), while one menu backup waits for another
    // program's write lock: the program will close once the backup is
    // over, so the statement is not taken and the second start hears so
    // (it tells its user); nothing is dropped in silence. The backup is
    // made, and the program then closes once, with its exit backup.
    void aCloseRequestThenAStatementDuringOneBackupWait() {
        const int transactions = count(QStringLiteral("SELECT Count(*) FROM tblTransactions"));
        const QString statement = fx->env().path("statements/handed.qif");
        cvtest::writeFile(statement, statementText(fx->text(QStringLiteral("SELECT Account FROM tblAccounts "
                                                                            "ORDER BY AccountID")),
                                                   false));
        const QString menuTarget = fx->env().path("menu/Menu.dat");
        QVERIFY(QDir().mkpath(QFileInfo(menuTarget).absolutePath()));
        const QString exitBackup = dueExitBackup();
        script->answerFile(menuTarget);
        setBackupWaitForTesting(120000);

        cvtest::WriteLockHolder holder(fx->path(), fx->password());
        QVERIFY(cvtest::readRefused(fx->path(), fx->password()));
        QLocalSocket updater;
        QLocalSocket second;
        QByteArray answer;
        int ticks = 0;
        bool sent = false;
        bool handed = false;
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            ++ticks;
            if (ticks == 5 && !std::exchange(sent, true)) program.send(updater, CloseRequestText);
            if (program.logged(QStringLiteral("close request")) >= 0 && !std::exchange(handed, true)) {
                program.send(second, importRequestLine(statement));
            }
            if (handed) answer += second.readAll();
            if (answer.endsWith('\n') && holder.holding()) holder.letGo();
        });
        driver.start();
        FrmMain::instance().menuItem(QStringLiteral("mnuFileBackup"))->trigger();
        QVERIFY(handed);
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("end")), qPrintable(program.seen()), 120000);
        driver.stop();
        QTest::qWait(200);
        QVERIFY(!FrmMain::exists());
        QCOMPARE(answer, QByteArray(HandOffRefused));
        QCOMPARE(log.join(QLatin1String(", ")),
                 QStringLiteral("close request, status:Files have been backed up to, end"));
        QCOMPARE(count(QStringLiteral("SELECT Count(*) FROM tblTransactions")), transactions);
        QCOMPARE(fileCount(menuTarget, fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")),
                 transactions);
        QCOMPARE(fileCount(exitBackup, fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")),
                 transactions);
    }
};

QTEST_MAIN(TestCommandHolds)
#include "test_commandholds.moc"
