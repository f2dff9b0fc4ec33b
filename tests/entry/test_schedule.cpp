// The scheduled transaction dialog, driven offscreen on a real data file:
// its checks, the rows it writes and posts, editing, split items, deletion
// and the transaction dialog's hand-over.
#include <QtTest>

#include <functional>
#include <memory>

#include "common/ModCorvanta.h"
#include "entry/DialogScripts.h"
#include "entry/EntryHandOffs.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmAllocate.h"
#include "entry/FrmSchedule.h"
#include "entry/ScheduleDialogs.h"
#include "panes/PaneInterfaces.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cv::DialogMode;
using cv::dialogModeWord;
using cv::FrmAllocate;
using cv::FrmSchedule;
using cvtest::DialogScripts;
using cvtest::focusName;
using cvtest::pick;
using cvtest::typeInto;

namespace {

// The schedule list behind the dialog: counts its refreshes.
class SchedulePanesSpy : public cv::ISchedulePanes {
public:
    // The overrides with empty bodies only satisfy the interface. The tests read nothing but the
    // two counters, and refreshShown() and printedList() return neutral values.
    void ScheduleShow() override {}
    void LoadlvSchedule() override { ++loads; }
    void LoadlvReminder() override {}
    void ReloadlvScheduleColH() override { ++sorts; }
    void ScheduleAdd() override {}
    void ScheduleEdit() override {}
    void ScheduleDelete() override {}
    void ShowReminderItem() override {}
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }
    int loads = 0;
    int sorts = 0;
};

// The fixed day is chosen with the schedules that start on 15 January 2026: a monthly one then has
// 15 January, 15 February and 15 March due, which is where the expected three postings come from.
const QDate kToday(2026, 3, 15);

} // namespace

// Each test registers scripts with DialogScripts, opens a dialog, and lets the script for that
// dialog class fill and click it. Results are then read back from the data file by SQL. A failed
// QCOMPARE or QVERIFY inside a script returns only from that lambda, so scripts copy what they saw
// into locals, and the test function checks those after the dialog has closed.
class TestSchedule : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Stands in for the message boxes: it records title, text and style of each one, and hands out
    // the replies queued with answer().
    std::unique_ptr<cvtest::ScriptedMessages> m_boxes;
    SchedulePanesSpy m_panes;
    // Passed as a raw pointer to setEntryHandOffs() while this member keeps the ownership, so it
    // must stay alive until cleanup() has unregistered it.
    std::unique_ptr<cv::ScheduleDialogs> m_dialogs;
    int m_reconciled = 0;

    double num(const QString& sql) { return m_file->number(sql); }
    QString text(const QString& sql) { return m_file->text(sql); }
    void exec(const QString& sql) { cv::DataConnection().Execute(sql); }
    // Everything a failed or refused save must leave alone.
    QString counts() {
        // Joins the five row counts into one string, so a single comparison shows whether a row
        // was added to or removed from any of these tables. It does not notice a row that was
        // changed in place.
        return text("SELECT (SELECT COUNT(*) FROM tblSchedule) || '/' || (SELECT COUNT(*) FROM tblTransactions) || '/' "
                    "|| (SELECT COUNT(*) FROM tblPayees) || '/' || (SELECT COUNT(*) FROM tblPayments) || '/' "
                    "|| (SELECT COUNT(*) FROM tblCategory)");
    }

    // A valid monthly expense of 50.00 to Gas R US for Credit.
    void fillValid(FrmSchedule& d) {
        // Account, start date, number of payments and the automated flag are left as the dialog
        // set them. Tests that need other values set them after this call, because a later call
        // would overwrite type and amount again.
        pick(d.cmbType, QStringLiteral("Expense"));
        d.txtAmount->setText(QStringLiteral("50.00"));
        pick(d.cmbPayment, QStringLiteral("Cash"));
        pick(d.cmbPayee, QStringLiteral("Gas R US"));
        pick(d.cmbCategory, QStringLiteral("Credit"));
        pick(d.cmbPeriod, QStringLiteral("Monthly"));
    }

private slots:
    void initTestCase() {
        // The number of instances that are due depends on today's date, so the clock is pinned
        // before any test runs.
        cv::setFixedNow(QDateTime(kToday, QTime(12, 0)));
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Set along with the locale, so that typed amounts such as 50.00 and shown ones such as
        // 75.00 use a point whatever the settings of the machine.
        cv::mod::DecimalSeparator = QStringLiteral(".");
        cv::mod::ThousandSeparator = QStringLiteral(",");
    }

    void init() {
        // Made anew for each test and each data row, and first of all, because the statements
        // below need an open data file.
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        m_boxes = std::make_unique<cvtest::ScriptedMessages>();
        // The second account, with the fixed id 3, is the destination in the transfer tests, which
        // expect TfrAccountID 3. It takes its currency from account 1, so both sides of a transfer
        // share one currency.
        exec(QStringLiteral("INSERT INTO tblAccounts (AccountID,[Account],AccountNo,AccountTypeID,BankID,OpeningBalance,CurrencyId,Description,CloseAccount) "
                            "VALUES (3,'Savings Account','',1,1,0,(SELECT CurrencyId FROM tblAccounts WHERE AccountID = 1),'',0)"));
        // Both tables start empty, so the tests can expect absolute counts and can read "the"
        // schedule without a WHERE clause.
        exec(QStringLiteral("DELETE FROM tblTransactions"));
        exec(QStringLiteral("DELETE FROM tblSchedule"));
        // These are globals that outlive a test, so they are set again each time. The dialog's
        // preselected account follows from the 1 here: tests that pick no account still expect
        // AccountID 1.
        cv::mod::CurrentAccountID = 1;
        cv::mod::DefaultTransactionStatus = 0;
        // With no months ahead, posting stops at today. The expected three instances from 15
        // January would grow if this were larger.
        cv::mod::ScheduleMonthsAhead = 0;
        cv::mod::UpdateScheduleDate = false;
        // Assigning a fresh spy zeroes the counters while the object keeps its address, so the
        // pointer handed out by the lambda below stays good.
        m_panes = SchedulePanesSpy();
        m_reconciled = 0;
        // The three callbacks supply a null parent, the spy as the schedule list, and a counter in
        // place of the reconcile step.
        m_dialogs = std::make_unique<cv::ScheduleDialogs>([] { return nullptr; }, [this] { return &m_panes; },
                                                          [this](int) { ++m_reconciled; });
        // Lets dialogs that are not opened through m_dialogs reach it, as the transaction dialog
        // does in transactionDialogHandsItsEntryOver().
        cv::setEntryHandOffs(m_dialogs.get());
    }

    void cleanup() {
        // Unregistered before the reset below, otherwise the registered pointer would dangle. The
        // data file goes last, after the objects that may still use it.
        cv::setEntryHandOffs(nullptr);
        m_dialogs.reset();
        m_boxes.reset();
        m_file.reset();
    }

    // The thirteen checks run in their order: from an empty entry each Save
    // stops at the next one, with its message and the focus on its field,
    // and writes nothing; names of exactly 100 characters pass.
    void checksInOrder() {
        // Different letters keep the two names apart: the final queries look for the accepted one
        // made of n, so a stored name made of x could not satisfy them.
        const QString l100(100, QLatin1Char('n')), l101(101, QLatin1Char('x'));
        // One round of the loop: the message and the focused field expected from Save, then the
        // change that cures this fault. Several mends plant the next fault on purpose, for
        // instance by replacing an empty name with one of 101 characters.
        struct Step {
            const char* message;
            const char* focus;
            std::function<void(FrmSchedule&)> mend;
        };
        // Fifteen rounds cover the thirteen checks, because the amount check is met three times:
        // with an empty field, with "12x" and with "0". The list must follow the order of the
        // checks in the dialog, since each Save reports just the first fault it finds.
        const QList<Step> steps = {
            {"You need to select a Frequency", "cmbPeriod", [](FrmSchedule& d) { pick(d.cmbPeriod, "Monthly"); }},
            {"You need to enter a valid Amount", "txtAmount", [](FrmSchedule& d) { d.txtAmount->setText("12x"); }},
            {"You need to enter a valid Amount", "txtAmount", [](FrmSchedule& d) { d.txtAmount->setText("0"); }},
            {"You need to enter a valid Amount", "txtAmount", [](FrmSchedule& d) { d.txtAmount->setText("50"); }},
            {"You need to select a Type", "cmbType", [](FrmSchedule& d) { pick(d.cmbType, "Expense"); }},
            {"You need to enter a Payment Type", "cmbPayment", [&](FrmSchedule& d) { typeInto(d.cmbPayment, l101); }},
            {"Payment Type must be less than 100 characters long", "cmbPayment",
             [&](FrmSchedule& d) { typeInto(d.cmbPayment, l100); }},
            {"You need to select an Account / Transfer From", "cmbAccount",
             [](FrmSchedule& d) { pick(d.cmbAccount, "Sample Bank Account"); }},
            {"You need to select a Payee", "cmbPayee", [&](FrmSchedule& d) { typeInto(d.cmbPayee, l101); }},
            {"Payee must be less than 100 characters long", "cmbPayee",
             [&](FrmSchedule& d) { typeInto(d.cmbPayee, l100); }},
            {"You need to enter a Category", "cmbCategory", [&](FrmSchedule& d) { typeInto(d.cmbCategory, l101); }},
            {"Category must be less than 100 characters long", "cmbCategory",
             [&](FrmSchedule& d) {
                 // An empty sub-category is accepted, as the other tests save without one, so the
                 // overlong name has to be planted in the same step that cures the category.
                 typeInto(d.cmbCategory, l100);
                 typeInto(d.cmbSubCategory, l101);
             }},
            {"Sub Category must be less than 100 characters long", "cmbSubCategory",
             [&](FrmSchedule& d) {
                 typeInto(d.cmbSubCategory, l100);
                 // The destination checks apply to transfers, so the type changes here, after the
                 // payee checks have been exercised with an expense. Index -1 then removes any
                 // destination the dialog may have chosen itself.
                 pick(d.cmbType, "Transfer");
                 d.cmbAccountTo->setCurrentIndex(-1);
             }},
            {"You need to select an Account / Transfer To", "cmbAccountTo",
             [](FrmSchedule& d) { pick(d.cmbAccountTo, "Sample Bank Account"); }},
            {"You can not transfer to the the same Account", "cmbType",
             [](FrmSchedule& d) { pick(d.cmbAccountTo, "Savings Account"); }},
        };
        // Taken before the dialog opens. Every refused save must leave the counts at this value,
        // which also shows that no typed name is created before all the checks have passed.
        const QString before = counts();
        QStringList seen;
        // Stays false if the script never runs or leaves early on a failed comparison, so the
        // check after the dialog catches both.
        bool saved = false;
        DialogScripts s;
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            // Removes the preselected account, without which the "Transfer From" check could not
            // fail.
            d.cmbAccount->setCurrentIndex(-1);
            for (const Step& step : steps) {
                // Emptied each round, so a count of 1 means that this one click raised exactly one
                // box.
                m_boxes->clear();
                d.cmdAccept->click();
                QCOMPARE(m_boxes->count(), 1);
                QCOMPARE(m_boxes->last().title, QStringLiteral("Save Warning"));
                QCOMPARE(m_boxes->last().text, QString::fromLatin1(step.message));
                QCOMPARE(m_boxes->last().style, cv::vbOKOnly | cv::vbInformation);
                QCOMPARE(focusName(&d), QString::fromLatin1(step.focus));
                QCOMPARE(counts(), before);
                step.mend(d);
            }
            m_boxes->clear();
            d.cmdAccept->click(); // every check passes now
            // A successful save in mode ADD raises no box and keeps the dialog open, so the script
            // has to close it with Cancel.
            saved = m_boxes->count() == 0 && d.isVisible() && d.Tag == DialogMode::Add;
            d.cmdCancel->click();
        });
        m_dialogs->ScheduleDialog(DialogMode::Add, 0);
        QVERIFY(saved);
        // The names of 100 characters were created; a transfer stores the
        // payee "Transfer" in place of the one typed.
        QCOMPARE(num("SELECT COUNT(*) FROM tblSchedule"), 1.0);
        // The payee typed before the switch to Transfer is still created, although the schedule
        // does not refer to it.
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblPayees WHERE Payee = '%1'").arg(l100)), 1.0);
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblPayments WHERE Payment = '%1'").arg(l100)), 1.0);
        // QString::arg() replaces every occurrence of %1, so one argument fills both the category
        // and the sub-category.
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblCategory WHERE Category = '%1' AND SubCategory = '%1'").arg(l100)), 1.0);
        QCOMPARE(text("SELECT p.Payee FROM tblSchedule s JOIN tblPayees p ON p.PayeeID = s.PayeeID"), QStringLiteral("Transfer"));
        QCOMPARE(num("SELECT TfrAccountID FROM tblSchedule"), 3.0);
        // 50 was typed without a sign; a transfer is stored negative.
        QCOMPARE(num("SELECT Amount FROM tblSchedule"), -50.0);
    }

    // A save in mode ADD writes the row with the type's sign (whatever sign
    // was typed), the mode and the number of payments, posts the instances
    // that are due, and leaves the dialog cleared for the next entry.
    void addWritesTheSignedRow_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("automated");
        QTest::addColumn<QString>("times");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("noTimes");
        QTest::addColumn<int>("posted");
        // Monthly from 15 January to 15 March gives three postings of -50, a sum of -150. An empty
        // number field is stored as 0, meaning no end, and the ticked box as mode 2.
        QTest::newRow("expense, automated, no end") << "Expense" << "50.00" << true << "" << -50.0 << 2 << 0 << 3;
        QTest::newRow("expense typed negative") << "Expense" << "-50" << false << "" << -50.0 << 1 << 0 << 0;
        // Three dates are due here too, but the limit of two payments stops the posting after the
        // second, so the sum is 40. The typed minus sign is dropped because the type decides the
        // sign.
        QTest::newRow("income typed negative, twice") << "Income" << "-20" << true << "2" << 20.0 << 2 << 2 << 2;
        // A typed "0" ends up the same as an empty number. The row is stored with mode 1 and posts
        // nothing, although its dates are due.
        QTest::newRow("income, not automated") << "Income" << "75.5" << false << "0" << 75.5 << 1 << 0 << 0;
    }

    void addWritesTheSignedRow() {
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(bool, automated);
        QFETCH(QString, times);
        QFETCH(double, stored);
        QFETCH(int, mode);
        QFETCH(int, noTimes);
        QFETCH(int, posted);
        bool cleared = false;
        DialogScripts s;
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            // Called first, so that the type and amount of the data row replace its defaults. The
            // frequency stays Monthly, on which the posted counts rest.
            fillValid(d);
            pick(d.cmbType, type);
            d.txtAmount->setText(amount);
            d.txtNumber->setText(times);
            d.chkAutomated->setChecked(automated);
            // Two months before the fixed day is 15 January 2026, the date expected below both in
            // the schedule and in its first instance.
            d.dtFrom->setDate(kToday.addMonths(-2));
            d.txtReference->setText(QStringLiteral("REF-7"));
            d.txtDescription->setPlainText(QStringLiteral("Gas bill"));
            d.cmdAccept->click();
            QCOMPARE(m_boxes->count(), 0);
            // Cleared for the next entry, still open, still adding.
            cleared = d.isVisible() && d.Tag == DialogMode::Add && d.scheduleID() == 0
                      && d.txtAmount->text().isEmpty() && d.cmbType->currentIndex() < 0
                      && d.cmbPeriod->currentIndex() < 0 && d.cmbPayee->currentText().isEmpty()
                      && !d.chkAutomated->isChecked() && d.txtReference->text().isEmpty();
            d.cmdCancel->click();
        });
        m_dialogs->ScheduleDialog(DialogMode::Add, 0);
        QVERIFY(cleared);
        // One save refreshes and sorts the list once; the Cancel that follows adds nothing to
        // either counter.
        QCOMPARE(m_panes.loads, 1);
        QCOMPARE(m_panes.sorts, 1);
        QCOMPARE(num("SELECT COUNT(*) FROM tblSchedule"), 1.0);
        QCOMPARE(num("SELECT Amount FROM tblSchedule"), stored);
        QCOMPARE(num("SELECT AddToAccount FROM tblSchedule"), double(mode));
        QCOMPARE(num("SELECT NoTimes FROM tblSchedule"), double(noTimes));
        QCOMPARE(num("SELECT AccountID FROM tblSchedule"), 1.0);
        QCOMPARE(num("SELECT TfrAccountID FROM tblSchedule"), 0.0);
        QCOMPARE(text("SELECT p.Payee FROM tblSchedule s JOIN tblPayees p ON p.PayeeID = s.PayeeID"), QStringLiteral("Gas R US"));
        QCOMPARE(text("SELECT Reference || '|' || Description FROM tblSchedule"), QStringLiteral("REF-7|Gas bill"));
        // Formatting in SQL compares the day alone, independent of how the column's text is laid
        // out.
        QCOMPARE(text("SELECT strftime('%Y%m%d', DateFrom) FROM tblSchedule"), QStringLiteral("20260115"));
        // BankSch in a transaction holds the id of the schedule that posted it. The subquery
        // relies on there being one schedule row, which the count above has confirmed.
        const QString instances = QStringLiteral(" FROM tblTransactions WHERE BankSch = (SELECT ScheduleID FROM tblSchedule)");
        QCOMPARE(num("SELECT COUNT(*)" + instances), double(posted));
        // Over no rows, SUM and MIN yield NULL, so there is no value to compare when nothing was
        // posted.
        if (posted > 0) {
            QCOMPARE(num("SELECT SUM(Amount)" + instances), stored * posted);
            QCOMPARE(text("SELECT strftime('%Y%m%d', MIN(Date))" + instances), QStringLiteral("20260115"));
        }
    }

    // A transfer is stored negative with its destination; each instance is
    // posted on both sides.
    void transferPostsBothSides() {
        DialogScripts s;
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            fillValid(d);
            // Changed after fillValid(), so the dialog has to turn an expense with a payee already
            // picked into a transfer.
            pick(d.cmbType, QStringLiteral("Transfer"));
            QCOMPARE(d.lblAccount->text(), QStringLiteral("From"));
            QCOMPARE(d.lblPayee->text(), QStringLiteral("To"));
            // isVisibleTo() asks whether the field would show within the dialog, so the result
            // does not depend on the dialog's own state on screen.
            QVERIFY(d.cmbAccountTo->isVisibleTo(&d) && !d.cmbPayee->isVisibleTo(&d));
            QCOMPARE(d.cmbAccount->currentText(), QStringLiteral("Sample Bank Account"));
            pick(d.cmbAccountTo, QStringLiteral("Savings Account"));
            d.txtAmount->setText(QStringLiteral("30"));
            // Picking Once fills in the number of payments by itself, which the next line checks
            // and the stored NoTimes of 1 confirms. No start date is set, so the single posting
            // expected below depends on the dialog opening with a date that is already due.
            pick(d.cmbPeriod, QStringLiteral("Once"));
            QCOMPARE(d.txtNumber->text(), QStringLiteral("1"));
            d.chkAutomated->setChecked(true);
            d.cmdAccept->click();
            d.cmdCancel->click();
        });
        m_dialogs->ScheduleDialog(DialogMode::Add, 0);
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(num("SELECT Amount FROM tblSchedule"), -30.0);
        QCOMPARE(num("SELECT NoTimes FROM tblSchedule"), 1.0);
        QCOMPARE(num("SELECT TfrAccountID FROM tblSchedule"), 3.0);
        // The inner query fixes the order before the rows are joined. One string then proves that
        // there are exactly two postings: -30 on the source account 1 and +30 on the destination
        // account 3.
        QCOMPARE(text("SELECT group_concat(AccountID || ':' || Amount, ' ') FROM (SELECT AccountID, Amount FROM tblTransactions "
                      "WHERE BankSch = (SELECT ScheduleID FROM tblSchedule) ORDER BY AccountID)"),
                 QStringLiteral("1:-30.0 3:30.0"));
    }

    // Mode EDIT fills the fields from the schedule (a sub-category shows its
    // parent and itself); a save rewrites that row and closes.
    void editShowsAndRewritesTheSchedule() {
        // Looked up by name, so the test does not depend on the id this sub-category has in the
        // data file.
        const int sub = int(num("SELECT MIN(CategoryID) FROM tblCategory WHERE Category = 'Bills' AND SubCategory = 'Electricity'"));
        QVERIFY(sub > 0);
        const QString subName = text(QStringLiteral("SELECT SubCategory FROM tblCategory WHERE CategoryID = %1").arg(sub));
        // The row gives each field a value that can be recognised: five payments, automated (2),
        // no transfer and no parent (both 0). The NULL reference must show as an empty field. The
        // start on 1 April lies after the fixed day.
        exec(QStringLiteral("INSERT INTO tblSchedule (ScheduleID,AccountID,CategoryID,PaymentID,PayeeID,PeriodID,Amount,"
                            "Description,Reference,DateFrom,NoTimes,AddToAccount,TfrAccountID,AllocatedItem) "
                            "VALUES (40,1,%1,3,2,(SELECT PeriodID FROM tblPeriods WHERE Description = 'Quarterly'),"
                            "-75,'Power',NULL,'2026-04-01',5,2,0,0)").arg(sub));
        QStringList shown;
        int idWhileOpen = -1;
        bool closedBySave = false;
        DialogScripts s;
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            idWhileOpen = d.mReminderScheduleID;
            // Gathered into one list and compared after the dialog has closed, so a wrong field
            // cannot end the script before it saves.
            shown << d.cmbType->currentText() << d.txtAmount->text() << d.cmbCategory->currentText()
                  << d.cmbSubCategory->currentText() << d.cmbPayee->currentText() << d.cmbPayment->currentText()
                  << d.cmbPeriod->currentText() << d.txtNumber->text() << d.dtFrom->date().toString(Qt::ISODate)
                  << d.txtDescription->toPlainText() << d.txtReference->text() << d.lblCurrency->text()
                  << (d.chkAutomated->isChecked() ? "auto" : "manual") << (d.cmdDelete->isEnabled() ? "del" : "-");
            // The stored -75 is shown as Expense and 75.00. Typing 80 without a sign must
            // therefore come back as -80 in the same row.
            d.txtAmount->setText(QStringLiteral("80"));
            d.cmdAccept->click();
            // There is no Cancel in this script: in mode EDIT the save itself has to close the
            // dialog.
            closedBySave = !d.isVisible();
        });
        m_dialogs->ScheduleDialog(DialogMode::Edit, 40);
        QCOMPARE(idWhileOpen, 40);
        const QString currency = text("SELECT c.Currency FROM tblAccounts a JOIN tblCurrency c ON c.CurrencyID = a.CurrencyId WHERE a.AccountID = 1");
        QCOMPARE(shown, (QStringList{"Expense", "75.00", "Bills", subName, "Electric Inc", "Direct Debit", "Quarterly", "5",
                                     "2026-04-01", "Power", "", currency, "auto", "del"}));
        QVERIFY(closedBySave);
        QCOMPARE(num("SELECT COUNT(*) FROM tblSchedule"), 1.0);
        QCOMPARE(num("SELECT Amount FROM tblSchedule WHERE ScheduleID = 40"), -80.0);
        QCOMPARE(num("SELECT CategoryID FROM tblSchedule WHERE ScheduleID = 40"), double(sub));
        QCOMPARE(m_panes.loads, 0); // the caller refreshes its own list after an edit
    }

    // Split items on a schedule not saved yet: the save runs first, then the
    // split items dialog opens on the new schedule; the amount becomes the
    // items' sum times the sign, and a later save updates the same schedule.
    void splitOnUnsavedScheduleSavesFirst() {
        int parentSeen = 0;
        QString afterSplit;
        DialogScripts s;
        // Runs nested inside the schedule script below, during its click on cmdAllocate, and must
        // be registered before that dialog opens.
        s.on<FrmAllocate>([&](FrmAllocate& a) {
            // Read before any item is entered. Items are rows of tblSchedule too, with the
            // parent's id in AllocatedItem, so later the highest id would no longer be the
            // parent's.
            parentSeen = int(num("SELECT MAX(ScheduleID) FROM tblSchedule"));
            pick(a.cmbCategory, QStringLiteral("Debit"));
            a.txtAmount->setText(QStringLiteral("-30"));
            a.cmdAccept->click();
            pick(a.cmbCategory, QStringLiteral("Credit"));
            a.txtAmount->setText(QStringLiteral("-15"));
            a.cmdAccept->click();
            // Queued before the click, because closing the items dialog asks the question and
            // needs the reply at once.
            m_boxes->answer(cv::vbYes); // the items' total becomes the amount
            a.cmdCancel->click();
            QVERIFY(!a.isVisible());
        });
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            fillValid(d);
            // Differs from the items' total on purpose: 100 has to give way to 45.00, from (-30 +
            // -15) times the expense sign of -1.
            d.txtAmount->setText(QStringLiteral("100"));
            d.cmdAllocate->click();
            // Handles events still pending from the return, so a refill they might trigger would
            // show in the amount read next.
            QCoreApplication::processEvents(); // the return to the dialog does not refill it
            afterSplit = d.txtAmount->text();
            QVERIFY(d.scheduleID() != 0);
            // The dialog still reads ADD although it now has a schedule id. The next save has to
            // go by the id, otherwise a second parent row would appear and the count of 1 below
            // would fail.
            QCOMPARE(d.Tag, DialogMode::Add);
            d.cmdAccept->click();
            d.cmdCancel->click();
        });
        m_dialogs->ScheduleDialog(DialogMode::Add, 0);
        QCOMPARE(s.count("cv::FrmAllocate"), 1);
        QVERIFY(parentSeen > 0);
        QCOMPARE(afterSplit, QStringLiteral("45.00"));
        // Parents have AllocatedItem 0, which keeps the two item rows out of this count.
        QCOMPARE(num("SELECT COUNT(*) FROM tblSchedule WHERE AllocatedItem = 0"), 1.0);
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblSchedule WHERE AllocatedItem = %1").arg(parentSeen)), 2.0);
        QCOMPARE(num(QStringLiteral("SELECT Amount FROM tblSchedule WHERE ScheduleID = %1").arg(parentSeen)), -45.0);
    }

    // A save that fails is reported; the dialog keeps its entry (the names
    // typed anew are not created) and the split items dialog never opens
    // without a schedule.
    void failedSaveKeepsTheEntry() {
        // Makes each insert into tblSchedule fail with a known text, while the other tables stay
        // writable. That way a payee created ahead of the schedule would be noticed.
        exec(QStringLiteral("CREATE TRIGGER no_schedule BEFORE INSERT ON tblSchedule "
                            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        const QString before = counts();
        QStringList kept;
        DialogScripts s;
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            fillValid(d);
            // This name is not in the payee table yet. The unchanged counts at the end show that
            // the failed save leaves no new payee behind.
            typeInto(d.cmbPayee, QStringLiteral("New Landlord"));
            // Split items need a saved schedule, so this click tries to save first. The failure
            // must give one box and stop there.
            d.cmdAllocate->click();
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().title, QStringLiteral("Error Occured"));
            QVERIFY(m_boxes->last().text.contains(QStringLiteral("disk is full")));
            d.cmdAccept->click(); // once more, by the Save button
            kept << (d.isVisible() ? "open" : "closed") << d.txtAmount->text() << d.cmbPayee->currentText()
                 << d.cmbCategory->currentText() << d.cmbPeriod->currentText() << QString::number(d.scheduleID());
            d.cmdCancel->click();
        });
        m_dialogs->ScheduleDialog(DialogMode::Add, 0);
        QCOMPARE(s.count("cv::FrmAllocate"), 0);
        // One box for each of the two failed saves; the refusal to open the items dialog adds none
        // of its own.
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(kept, (QStringList{"open", "50.00", "New Landlord", "Credit", "Monthly", "0"}));
        QCOMPARE(counts(), before);
    }

    // Delete removes the schedule and its uncleared instances; a cleared
    // instance stays, detached from the schedule.
    void deleteDetachesClearedInstances() {
        cv::clsCorvanta data;
        int payee = 1;
        // Added through the store instead of the dialog: monthly from 15 January, no end,
        // automated. The call posts the three due instances itself.
        const int id = data.AddSchedule(1, 1, 2, payee, int(num("SELECT PeriodID FROM tblPeriods WHERE Description = 'Monthly'")),
                                        -20, QString(), QStringLiteral("rent"), QStringLiteral("2026-01-15"), 0, 2);
        QCOMPARE(num(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE BankSch = %1").arg(id)), 3.0);
        const int cleared = int(num(QStringLiteral("SELECT MIN(TransactionID) FROM tblTransactions WHERE BankSch = %1").arg(id)));
        // BankChk = 1 marks the oldest instance as cleared; the other two stay uncleared.
        exec(QStringLiteral("UPDATE tblTransactions SET BankChk = 1 WHERE TransactionID = %1").arg(cleared));
        bool closed = false;
        DialogScripts s;
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            QVERIFY(d.cmdDelete->isEnabled());
            // The reply has to be waiting before the click, since the delete asks for confirmation
            // first.
            m_boxes->answer(cv::vbYes);
            d.cmdDelete->click();
            closed = !d.isVisible();
        });
        m_dialogs->ViewSchedule(id);
        QVERIFY(closed);
        QCOMPARE(m_boxes->last().text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Delete Item?"));
        QCOMPARE(num("SELECT COUNT(*) FROM tblSchedule"), 0.0);
        // Joins all transactions left in the table. A single "id:0" proves that the two uncleared
        // instances are gone and that the cleared one no longer points to a schedule.
        QCOMPARE(text("SELECT group_concat(TransactionID || ':' || BankSch) FROM tblTransactions"),
                 QStringLiteral("%1:0").arg(cleared));
    }

    // Add to Schedule in the transaction dialog hands its entry over: the
    // schedule dialog opens in mode ADD with the same choices.
    void transactionDialogHandsItsEntryOver() {
        QStringList handed;
        DialogScripts s;
        s.on<FrmSchedule>([&](FrmSchedule& d) {
            handed << dialogModeWord(d.Tag) << d.cmbType->currentText() << d.txtAmount->text() << d.cmbAccount->currentText()
                   << d.cmbPayment->currentText() << d.cmbPayee->currentText() << d.cmbCategory->currentText()
                   << d.txtDescription->toPlainText() << d.txtReference->text();
            // A transaction has no frequency to hand over, so this choice is needed before the
            // schedule can be saved.
            pick(d.cmbPeriod, QStringLiteral("Weekly"));
            d.cmdAccept->click();
            d.cmdCancel->click();
        });
        s.on<cv::FrmAccountTrans>([&](cv::FrmAccountTrans& t) {
            pick(t.cmbType, QStringLiteral("Income"));
            t.txtAmount->setText(QStringLiteral("12.34"));
            pick(t.cmbPayment, QStringLiteral("Online"));
            pick(t.cmbPayee, QStringLiteral("Acme Company"));
            pick(t.cmbCategory, QStringLiteral("Credit"));
            t.txtDescription->setPlainText(QStringLiteral("salary"));
            t.txtReference->setText(QStringLiteral("PAY"));
            // Opens the schedule dialog, whose script above runs to its Cancel before this script
            // goes on to close the transaction dialog.
            t.cmdAddSchedule->click();
            t.cmdCancel->click();
        });
        // Opened directly and not through m_dialogs, so it finds the schedule dialog by way of the
        // hand-over object registered in init().
        cv::FrmAccountTrans dialog;
        dialog.Tag = DialogMode::Add;
        dialog.showModal();
        QCOMPARE(handed, (QStringList{"ADD", "Income", "12.34", "Sample Bank Account", "Online", "Acme Company", "Credit",
                                      "salary", "PAY"}));
        QCOMPARE(num("SELECT Amount FROM tblSchedule"), 12.34);
        // The transaction dialog was cancelled and the schedule was not set to automated, so
        // neither of them writes a transaction.
        QCOMPARE(num("SELECT COUNT(*) FROM tblTransactions"), 0.0);
    }

    // Without any account the dialog says so and closes, in either mode.
    void noAccountsCloses() {
        exec(QStringLiteral("DELETE FROM tblAccounts"));
        bool closed = false;
        DialogScripts s;
        // By the time the script gets the dialog it must already have closed itself, so there is
        // nothing to click.
        s.on<FrmSchedule>([&](FrmSchedule& d) { closed = !d.isVisible(); });
        // init() emptied tblSchedule, so schedule 5 does not exist. The single box below shows
        // that the missing accounts are reported and nothing is said about the id.
        m_dialogs->ScheduleDialog(DialogMode::Edit, 5);
        QVERIFY(closed);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QStringLiteral("There are no Accounts set up. Please add an Account to start"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Please Add Account"));
    }
};

// Supplies main() and runs the private slots, with init() and cleanup() around each test and each
// data row. The moc file is included below because a class with Q_OBJECT is defined in this source
// file.
QTEST_MAIN(TestSchedule)
#include "test_schedule.moc"
