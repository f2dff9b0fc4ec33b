// The accounts and register panes inside the main window, on the sample
// data file: what a user sees first; and the window's layout as it is
// maximised and restored.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "entry/FrmAccountAuto.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmSchedule.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/FrmBanks.h"
#include "reports/ReportGenerators.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterCommon.h"
#include "registers/RegisterPane.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"
#include "MainWindowParts.h"

using namespace cv;

namespace {
// Every visible cell text of a list, row by row.
QStringList cells(ListView* list) {
    QStringList out;
    for (int r = 1; r <= list->count(); ++r) {
        ListItem* it = list->item(r);
        QStringList row{it->text()};
        for (int c = 1; c < list->columnCount(); ++c) row << it->subItem(c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}
// Picks the item of that text, or the first real item when there is none.
void pick(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text);
    combo->setCurrentIndex(at >= 0 ? at : std::min(1, combo->count() - 1));
}

// Resizes the window the first time the watched widget is resized: a resize
// that arrives while the window lays itself out.
struct ResizeDuringLayout : QObject {
    QWidget* window;
    QSize to;
    bool done = false;
    ResizeDuringLayout(QWidget* watched, QWidget* window, QSize to) : window(window), to(to) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize && !done) {
            done = true;
            window->resize(to);
        }
        return QObject::eventFilter(watched, e);
    }
};

// The amount in a "Balance: 1,234.56" label.
double labelAmount(const QLabel* label) {
    QString t = label->text().section(QLatin1Char(':'), 1).trimmed();
    t.remove(QLatin1Char(','));
    return t.toDouble();
}
} // namespace

class TestMainWindowPanes : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;

private slots:
    void init() {
        // The sample account takes the currency of the user's locale.
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        shell::setProgramEndHandler([] {});
        mod::CurrentAccountID = 0;
    }
    void cleanup() {
        cvtest::tearDownMainWindow();
        shell::setProgramEndHandler(nullptr);
        mod::UseAutoFill = false;
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    void accountsPaneShowsTheSampleAccount_data() {
        QTest::addColumn<QString>("investment");
        QTest::addColumn<QString>("balance");
        // Opening balance and top-level rows; by default the holdings' value is added.
        QTest::newRow("cash only") << "0" << "314.49";
        QTest::newRow("with holdings") << "1" << "632.49";
    }
    void accountsPaneShowsTheSampleAccount() {
        QFETCH(QString, investment);
        QFETCH(QString, balance);
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Investment"), investment);
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().AccountShow();
        auto* pane = m.findChild<AccountsPane*>();
        QVERIFY(pane);
        QVERIFY(pane->isVisible());
        // The pane sits below the ribbon and above the status bar.
        QVERIFY(pane->geometry().top() >= cvtest::ui(m).QorRibbon1->geometry().bottom());
        QVERIFY(pane->geometry().bottom() <= cvtest::ui(m).sbStatusBar->geometry().top());
        const QStringList rows = cells(pane->lvAccounts);
        QVERIFY2(rows.contains("      Sample Bank Account - 12345678|" + balance + "   USD"), qPrintable(rows.join('\n')));
        // Every column can be seen.
        for (int c = 1; c <= pane->lvAccounts->columnCount(); ++c)
            QVERIFY2(pane->lvAccounts->column(c)->width() > 0, qPrintable(QString::number(c)));
        QVERIFY(script->boxes().isEmpty());
    }

    // The first start on a machine whose locale names no currency (the C
    // locale of minimal installations and containers, LANG=C.UTF-8): the
    // sample account is shown as under en_US, with its register.
    void sampleAccountAtAFirstStartUnderTheCLocale() {
        fx.reset();
        setTestLocale(QLocale::c());
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Investment"),
                     QStringLiteral("0"));
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().AccountShow();
        auto* accounts = m.findChild<AccountsPane*>();
        QVERIFY(accounts && accounts->isVisible());
        const QStringList rows = cells(accounts->lvAccounts);
        QVERIFY2(rows.contains("      Sample Bank Account - 12345678|314.49   USD"), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains("      Total (USD)|314.49   USD"), qPrintable(rows.join('\n')));

        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg && reg->isVisible());
        QCOMPARE(mod::CurrentAccountID, 1);
        QCOMPARE(labelAmount(reg->lblBalance), 314.49);
        QCOMPARE(reg->lvBank->count(),
                 int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE AllocatedItem = 0 AND AccountID = 1"))));
        QVERIFY2(script->boxes().isEmpty(), qPrintable(script->boxes().value(0).text));
    }

    // An account whose currency is not in the list (an older file, a
    // currency removed) stays in the accounts pane and its register, with
    // the same balance; only the currency code is blank.
    void accountWithAMissingCurrencyStaysInSight() {
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Investment"),
                     QStringLiteral("0"));
        fx->connection().Execute(QStringLiteral("UPDATE tblAccounts SET CurrencyId = 0 WHERE AccountID = 1"));
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().AccountShow();
        auto* accounts = m.findChild<AccountsPane*>();
        const QStringList rows = cells(accounts->lvAccounts);
        QVERIFY2(rows.contains("      Sample Bank Account - 12345678|314.49   "), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains("      Total ()|314.49   "), qPrintable(rows.join('\n')));

        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg && reg->isVisible());
        QCOMPARE(labelAmount(reg->lblBalance), 314.49);
        QCOMPARE(reg->lvBank->count(),
                 int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE AllocatedItem = 0 AND AccountID = 1"))));
        // Its transactions and schedules can still be opened.
        clsCorvanta data;
        QVERIFY(!data.GetTransaction(1)->Eof());
        QVERIFY(!data.GetSchedule(1)->Eof());
        QVERIFY2(script->boxes().isEmpty(), qPrintable(script->boxes().value(0).text));
    }

    void registerColumnsFitTheListAtTheFirstStart() {
        // The start-up account's register is built while the window is still hidden.
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Account"),
                     QStringLiteral("1"));
        FrmMain& m = FrmMain::instance();
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg);
        QVERIFY(!reg->isHidden());
        QVERIFY(reg->lvBank->count() > 0);
        const double listWidth = reg->lvBank->widthTwips();
        QVERIFY2(listWidth > 3000, qPrintable(QString::number(listWidth)));
        QVERIFY(reg->lvBank->column(1)->width() >= listWidth / 12); // the date column
    }

    // A transaction entered from the register: the register and the
    // account's balance follow at once, while the dialog stays open for the
    // next entry. With the AutoFill option on, the quick auto-fill dialog
    // takes the entry.
    void registerAndBalanceFollowAnEntry_data() {
        QTest::addColumn<bool>("autoFill");
        QTest::newRow("AutoFill off") << false;
        QTest::newRow("AutoFill on") << true;
    }
    void registerAndBalanceFollowAnEntry() {
        QFETCH(bool, autoFill);
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("AutoFill"),
                     autoFill ? QStringLiteral("1") : QStringLiteral("0"));
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Investment"),
                     QStringLiteral("0"));
        FrmMain& m = FrmMain::instance();
        QCOMPARE(mod::UseAutoFill, autoFill);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg && reg->isVisible());
        const int rowsBefore = reg->lvBank->count();
        const double balanceBefore = labelAmount(reg->lblBalance);
        QCOMPARE(balanceBefore, 314.49);

        int rowsWhileOpen = -1;
        setModalHook([&](QDialog& d) {
            if (auto* a = qobject_cast<FrmAccountAuto*>(&d); a && autoFill) {
                a->txtAmount->setText(QStringLiteral("25.50"));
                a->opType[0]->setChecked(true);
                pick(a->cmbPayee, QStringLiteral("Gas R US"));
                a->cmbCategory->setCurrentIndex(0);
                a->cmdAccept->click();
                rowsWhileOpen = reg->lvBank->count();
                a->cmdCancel->click();
                return;
            }
            auto* t = qobject_cast<FrmAccountTrans*>(&d);
            if (!t || autoFill) {
                d.reject();
                return;
            }
            pick(t->cmbType, QStringLiteral("Expense"));
            t->txtAmount->setText(QStringLiteral("25.50"));
            pick(t->cmbPayment, QStringLiteral("Cash"));
            pick(t->cmbPayee, QStringLiteral("Gas R US"));
            pick(t->cmbCategory, QStringLiteral("Bills"));
            t->cmdAccept->click();
            rowsWhileOpen = reg->lvBank->count();
            t->cmdCancel->click();
        });
        reg->cmdNewTrans->click();
        setModalHook({});
        QVERIFY2(script->boxes().isEmpty(), qPrintable(script->boxes().value(0).text));
        QCOMPARE(rowsWhileOpen, rowsBefore + 1);
        QCOMPARE(reg->lvBank->count(), rowsBefore + 1);
        QCOMPARE(labelAmount(reg->lblBalance), 288.99);

        m.registers().AccountShow();
        auto* accounts = m.findChild<AccountsPane*>();
        QVERIFY(cells(accounts->lvAccounts).contains(QStringLiteral("      Sample Bank Account - 12345678|288.99   USD")));
    }

    // With the AutoFill option on, Edit opens the quick auto-fill dialog on
    // the selected row, and the change shows in the register.
    void autoFillEditOpensTheQuickEntryDialog() {
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("AutoFill"),
                     QStringLiteral("1"));
        FrmMain& m = FrmMain::instance();
        QVERIFY(mod::UseAutoFill);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg && reg->isVisible());
        // A payee's row that is no transfer and no split item.
        const int id = int(fx->number(QStringLiteral(
            "SELECT Min(t.TransactionID) FROM tblTransactions t JOIN tblPayees p ON p.PayeeID = t.PayeeID "
            "WHERE t.AccountID = 1 AND t.AllocatedItem = 0 AND t.TransferID = 0 AND t.[Action] = 0 AND p.Investment = 0")));
        ListItem* row = reg->lvBank->findKey(QString::number(id) + QLatin1Char('*'));
        QVERIFY(row);
        reg->lvBank->clearSelection();
        reg->lvBank->setSelectedItem(row);
        row->setSelected(true);

        QString tag;
        int editing = -1;
        setModalHook([&](QDialog& d) {
            auto* a = qobject_cast<FrmAccountAuto*>(&d);
            if (!a) {
                d.reject();
                return;
            }
            tag = dialogModeWord(a->Tag);
            editing = a->mTransID;
            a->txtAmount->setText(QStringLiteral("99.99"));
            a->cmdAccept->click();
        });
        m.registers().TransactionEdit(false); // Edit as the menu gives it
        setModalHook({});
        QVERIFY2(script->boxes().isEmpty(), qPrintable(script->boxes().value(0).text));
        QCOMPARE(tag, QStringLiteral("EDIT"));
        QCOMPARE(editing, id);
        QCOMPARE(std::abs(fx->number(QStringLiteral("SELECT Amount FROM tblTransactions WHERE TransactionID = %1").arg(id))), 99.99);
        QVERIFY(cells(reg->lvBank).join(QLatin1Char('\n')).contains(QStringLiteral("99.99")));
    }

    void registerFollowsTheChosenAccount() {
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().AccountShow();
        auto* accounts = m.findChild<AccountsPane*>();
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(accounts && reg);
        // Picking the account from the Accounts menu opens its register.
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        QVERIFY(reg->isVisible());
        QVERIFY(!accounts->isVisible());
        const int rows = reg->lvBank->count();
        QVERIFY(rows > 0);
        QCOMPARE(rows, int(fx->number(QStringLiteral(
                            "SELECT Count(*) FROM tblTransactions WHERE AllocatedItem = 0 AND AccountID = %1").arg(mod::CurrentAccountID))) );
        QVERIFY(script->boxes().isEmpty());
    }

    // F5 in the register reads the register again, in place: it neither
    // jumps to the accounts pane nor records a view for Back.
    void refreshKeepsTheRegister() {
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        auto* accounts = m.findChild<AccountsPane*>();
        QVERIFY(reg && reg->isVisible());
        const bool back = m.navigation().BackEnabled();
        const int rows = reg->lvBank->count();
        QVERIFY(rows > 1);
        // A row goes behind the window's back.
        DataConnection().Execute(QStringLiteral(
            "DELETE FROM tblTransactions WHERE TransactionID = (SELECT Max(TransactionID) FROM tblTransactions "
            "WHERE AllocatedItem = 0 AND TransferID = 0 AND AccountID = %1)").arg(mod::CurrentAccountID));
        reg->lvBank->setFocus();
        QTest::keyClick(reg->lvBank, Qt::Key_F5);
        QVERIFY(reg->isVisible());
        QVERIFY(!accounts->isVisible());
        QCOMPARE(reg->lvBank->count(), rows - 1);
        QCOMPARE(m.navigation().BackEnabled(), back);
        QVERIFY(script->boxes().isEmpty());
    }

    // The main window's register commands act on the register pane's
    // selected row, and Edit Bank on the accounts pane's selected account.
    void registerCommandsReachTheLivePanes() {
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg && reg->isVisible());
        const int id = int(fx->number(QStringLiteral(
            "SELECT Min(TransactionID) FROM tblTransactions WHERE AllocatedItem = 0 AND AccountID = 1 "
            "AND BankChk = 0 AND BankRec = 0 AND TransferID = 0")));
        QVERIFY(id > 0);
        auto status = [&] {
            return fx->text(QStringLiteral("SELECT BankChk & '/' & BankRec FROM tblTransactions WHERE TransactionID = %1")
                                .arg(id));
        };
        auto select = [&] {
            ListItem* row = reg->lvBank->findKey(QString::number(id) + QLatin1Char('*'));
            QVERIFY(row);
            reg->lvBank->clearSelection();
            reg->lvBank->setSelectedItem(row);
            row->setSelected(true);
            reg->PreparePopupMenu(id);
        };
        select();
        m.registers().TransactionClear();
        QCOMPARE(status(), QStringLiteral("1/0"));
        select();
        m.registers().TransactionReconcile();
        QCOMPARE(status(), QStringLiteral("1/1"));
        select();
        m.registers().TransactionUnClear();
        QCOMPARE(status(), QStringLiteral("0/0"));

        // The schedule and the other side of a transfer open their dialogs
        // on the row the menu was prepared for.
        QStringList opened;
        setModalHook([&](QDialog& d) {
            if (auto* t = qobject_cast<FrmAccountTrans*>(&d)) opened << dialogModeWord(t->Tag) + QLatin1Char(' ') + QString::number(t->editTransID());
            if (auto* sch = qobject_cast<FrmSchedule*>(&d))
                opened << QStringLiteral("Schedule ") + dialogModeWord(sch->Tag) + QLatin1Char(' ') + QString::number(sch->mReminderScheduleID);
            d.reject();
        });
        reg->mnuTransSch->setData(5);
        m.registers().TransactionSchedule();
        reg->mnuTransTfr->setData(id);
        m.registers().TransactionTransfer();
        setModalHook({});
        QCOMPARE(opened, (QStringList{QStringLiteral("Schedule EDIT 5"), QStringLiteral("EDIT %1").arg(id)}));

        m.registers().AccountShow();
        auto* accounts = m.findChild<AccountsPane*>();
        QVERIFY(accounts && accounts->isVisible());
        ListItem* account = nullptr;
        for (int r = 1; r <= accounts->lvAccounts->count() && !account; ++r)
            if (KeyId(accounts->lvAccounts->item(r)->key()) == 1) account = accounts->lvAccounts->item(r);
        QVERIFY(account);
        accounts->lvAccounts->setSelectedItem(account);
        account->setSelected(true);
        QStringList banks;
        setModalHook([&](QDialog& d) {
            if (auto* b = qobject_cast<FrmBanks*>(&d)) banks << dialogModeWord(b->Tag) + QLatin1Char(' ') + QString::number(b->recordID());
            d.reject();
        });
        m.registers().BankEdit();
        setModalHook({});
        QCOMPARE(banks, QStringList{QStringLiteral("EDIT 1")});

        QStringList boxes;
        for (const auto& b : script->boxes()) boxes << b.text;
        QCOMPARE(boxes, QStringList{});
    }

    // The register pop-up's Paste is off until register rows are copied,
    // and Copy there copies the selected rows.
    void popupPasteFollowsCopy() {
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        QVERIFY(reg && reg->isVisible() && reg->lvBank->count() > 0);
        QVERIFY(!reg->mnuTransPaste->isEnabled());
        ListItem* row = reg->lvBank->item(1);
        reg->lvBank->setSelectedItem(row);
        row->setSelected(true);
        m.setListViewFocus(ListCode::Register);
        reg->mnuTransCopy->trigger();
        QCOMPARE(mod::CopiedKeys, QString::number(KeyId(row->key())) + QLatin1Char(','));
        QVERIFY(reg->mnuTransPaste->isEnabled());
        QVERIFY(m.menuItem(QStringLiteral("mnuEditPaste"))->isEnabled());
        QVERIFY(script->boxes().isEmpty());
        mod::CopiedKeys.clear();
        mod::PasteSource = 0;
    }

    // The View menu's status items: the register and the accounts balances
    // follow a tick at once.
    void viewTicksReloadTheVisiblePane() {
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Investment"),
                     QStringLiteral("0"));
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        auto* reg = m.findChild<RegisterPane*>();
        const int account = mod::CurrentAccountID;
        auto rowsWhere = [&](const QString& status) {
            return int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions WHERE AllocatedItem = 0 AND ")
                                  + status + QStringLiteral(" AccountID = %1").arg(account)));
        };
        const int all = reg->lvBank->count();
        const int uncleared = rowsWhere(QStringLiteral("BankChk = 0 AND BankRec = 0 AND"));
        QVERIFY2(uncleared > 0 && uncleared < all, qPrintable(QStringLiteral("%1 of %2").arg(uncleared).arg(all)));
        // Cleared and Reconciled off: the uncleared rows alone.
        m.menuItem(QStringLiteral("mnuViewCleared"))->trigger();
        m.menuItem(QStringLiteral("mnuViewReconciled"))->trigger();
        QCOMPARE(reg->lvBank->count(), uncleared);
        // And back: every row.
        m.menuItem(QStringLiteral("mnuViewCleared"))->trigger();
        m.menuItem(QStringLiteral("mnuViewReconciled"))->trigger();
        QCOMPARE(reg->lvBank->count(), all);

        // The accounts pane: the balance counts the ticked rows only.
        m.registers().AccountShow();
        auto* accounts = m.findChild<AccountsPane*>();
        auto balanceRow = [&] {
            for (const QString& row : cells(accounts->lvAccounts))
                if (row.startsWith(QStringLiteral("      Sample Bank Account"))) return row;
            return QString();
        };
        const QString before = balanceRow();
        m.menuItem(QStringLiteral("mnuViewCleared"))->trigger();
        m.menuItem(QStringLiteral("mnuViewReconciled"))->trigger();
        const double expected =
            fx->number(QStringLiteral("SELECT OpeningBalance FROM tblAccounts WHERE AccountID = %1").arg(account))
            + fx->number(QStringLiteral("SELECT Total(Amount) FROM tblTransactions WHERE AllocatedItem = 0 AND "
                                        "BankChk = 0 AND BankRec = 0 AND AccountID = %1").arg(account));
        const QString after = balanceRow();
        QVERIFY(after != before);
        QVERIFY2(after.contains(QLatin1Char('|') + FormatRegionalNumber(expected) + QStringLiteral("   USD")),
                 qPrintable(after));
        QVERIFY(script->boxes().isEmpty());
    }

    // Maximise and restore, as a window manager delivers them (the state
    // change first, the new size after it), and a resize that arrives while
    // the window lays itself out: each time the status bar stands at the
    // window's foot, the pane fills the area between ribbon and status bar,
    // and a report's columns lie inside its list or the list scrolls to them.
    void layoutFollowsMaximiseAndRestore_data() {
        QTest::addColumn<int>("report"); // 0: the accounts pane
        QTest::addColumn<bool>("chart");
        QTest::newRow("Account Summary") << 1 << false;
        QTest::newRow("Monthly Cash Flow chart") << 2 << true;
        QTest::newRow("accounts pane") << 0 << false;
    }
    void layoutFollowsMaximiseAndRestore() {
        QFETCH(int, report);
        QFETCH(bool, chart);
        FrmMain& m = FrmMain::instance();
        m.showNormal();
        m.resize(560, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QTRY_COMPARE(m.size(), QSize(560, 400));
        const cvtest::MainWindowParts c(m);
        if (report) {
            registerReportGenerators();
            m.reports().ReportsShow();
            m.reports().LoadReportTab(report);
            if (chart) m.reports().selectTab(3);
            QCOMPARE(m.reports().chartShown(), chart);
        } else {
            m.registers().AccountShow();
        }
        auto* accounts = m.findChild<AccountsPane*>();
        QWidget* client = m.clientArea();

        const auto laidOut = [&](const char* when) {
            const QString at =
                QStringLiteral("%1 at %2x%3").arg(QLatin1String(when)).arg(m.width()).arg(m.height());
            const auto where = [&](const QString& what) { return (what + QStringLiteral(", ") + at).toLocal8Bit(); };
            const auto in = [client](const QWidget* w) { return QRect(w->mapTo(client, QPoint(0, 0)), w->size()); };
            const QRect foot = c.sbStatusBar->geometry();
            const QString bar =
                QStringLiteral("status bar %1,%2 %3x%4").arg(foot.x()).arg(foot.y()).arg(foot.width()).arg(foot.height());
            QVERIFY2(foot.bottom() == client->rect().bottom() && foot.width() == client->width(),
                     where(bar).constData());
            const QRect area(0, c.QorRibbon1->height(), client->width(), foot.top() - c.QorRibbon1->height());
            QCOMPARE(m.paneArea(), area);
            if (!report) {
                QVERIFY2(accounts->isVisible() && accounts->geometry() == area.adjusted(4, 4, -4, -4),
                         where(QStringLiteral("accounts pane")).constData());
                return;
            }
            // The frame of the lists beside the left panel, down to the status bar.
            const QRect frame = c.fraMain->geometry();
            QVERIFY2(frame.x() == c.fraReports->width() && frame.y() == area.y() && frame.bottom() == area.bottom()
                         && frame.width() == twipsToPixels((m.width() - c.fraReports->width()) * 15.0 - 60),
                     where(QStringLiteral("list frame")).constData());
            QVERIFY2(c.fraReports->geometry().bottom() == area.bottom(),
                     where(QStringLiteral("left panel")).constData());
            // The report's tabs fill the frame less their margin; what the
            // report shows lies inside them.
            const QRect tabs = in(c.tbReport);
            QVERIFY2(std::abs(tabs.right() - (frame.right() - 8)) <= 1
                         && std::abs(tabs.bottom() - (frame.bottom() - 8)) <= 1,
                     where(QStringLiteral("report tabs")).constData());
            QWidget* shown = chart ? static_cast<QWidget*>(c.mscGraph) : static_cast<QWidget*>(c.lvReportSelect);
            QVERIFY2(shown->isVisible() && tabs.contains(in(shown)) && area.contains(in(shown)),
                     where(QStringLiteral("report inside its tabs")).constData());
            if (!chart) {
                // The figure columns lie inside the list, or its scroll bar reaches them.
                ListView* list = c.lvReportSelect;
                QVERIFY(list->columnCount() >= 4 && list->count() >= 2);
                QVERIFY2(list->header()->length() <= list->viewport()->width()
                             || list->horizontalScrollBar()->isVisible(),
                         where(QStringLiteral("report columns")).constData());
            }
        };

        const QSize normal = m.size();
        for (int round = 0; round < 2; ++round) {
            m.showMaximized();
            QTRY_VERIFY(m.isMaximized() && m.size() != normal);
            QCoreApplication::processEvents();
            laidOut("maximised");
            if (QTest::currentTestFailed()) return;
            m.showNormal();
            QTRY_VERIFY(!m.isMaximized() && m.size() == normal);
            QCoreApplication::processEvents();
            laidOut("restored");
            if (QTest::currentTestFailed()) return;
        }

        // A resize that arrives while the window lays itself out is laid out
        // after it, at the size the window has then.
        const QSize larger = normal + QSize(120, 90);
        const QSize last = normal + QSize(60, 40);
        ResizeDuringLayout during(c.fraMain, &m, last);
        m.resize(larger);
        QTRY_VERIFY(during.done && m.size() == last);
        QCoreApplication::processEvents();
        laidOut("resized during the layout");
        if (QTest::currentTestFailed()) return;

        // A window resized while minimised is laid out when it comes back.
        m.showMinimized();
        QTRY_VERIFY(m.isMinimized());
        m.resize(normal);
        QTRY_COMPARE(m.size(), normal);
        m.showNormal();
        QTRY_VERIFY(!m.isMinimized());
        QCoreApplication::processEvents();
        laidOut("shown again after a resize while minimised");
        if (QTest::currentTestFailed() || !report) return;
        // The accounts pane, shown next, fills the same area.
        m.registers().AccountShow();
        QCoreApplication::processEvents();
        QCOMPARE(accounts->geometry(), m.paneArea().adjusted(4, 4, -4, -4));
    }
};

QTEST_MAIN(TestMainWindowPanes)
#include "test_mainwindowpanes.moc"
