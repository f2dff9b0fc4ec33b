// The dialogs that list names, opened on a 1024x768 screen over a data file
// whose accounts, payees, payment types, categories and investments all
// have names of 100 characters: each dialog lies whole on the screen, with
// its Save and Close buttons and its amount inside it.
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "common/ModCorvanta.h"
#include "entry/DialogScripts.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmAllocate.h"
#include "entry/FrmReconcile.h"
#include "entry/FrmSchedule.h"
#include "invest/FrmInvestTrans.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/FrmAccounts.h"
#include "refdata/ReferenceDialogs.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using namespace cv;
using cvtest::pick;

namespace {

// This one size serves three places: main() writes it into the screen description, initTestCase()
// demands it of the running platform, and check() tests the dialog's screen against it.
const QSize kScreen(1024, 768);

// A name of exactly 100 characters, wide letters after its own start.
QString longName(const QString& start) { return (start + QLatin1Char(' ')).leftJustified(100, QLatin1Char('W')); }

// Runs on the application's own connection, so init() creates the data file fixture before its
// first call.
void exec(const QString& sql) { DataConnection().Execute(sql); }

// Gives every name in the column a long name of its own (rows that share a
// name, as sub-categories share their parent's, keep sharing it).
void lengthenNames(const QString& table, const QString& column) {
    // The old names are all read into this list before the first UPDATE, so no table is changed
    // while the recordset over it is still being read.
    QStringList names;
    // DISTINCT gives a shared name one entry, and the UPDATE below then renames every row that has
    // it. Empty names are left out, so a category row with no sub-category stays that way.
    db::RecordsetPtr rs = db::Recordset::open(
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 <> ''").arg(column, table), DataConnection());
    for (; !rs->Eof(); rs->MoveNext()) names << rs->Fields(0).Value().toString();
    // The index keeps the new names apart: the first payee becomes "Payee 0 " plus 92 letters W,
    // 100 characters in all. The four strings go into one arg() call, which fills the markers in a
    // single pass, so a percent sign inside a name is not taken for a marker.
    for (int i = 0; i < names.size(); ++i)
        exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4")
                 .arg(table, column, db::quoteText(longName(QStringLiteral("%1 %2").arg(column).arg(i))),
                      db::quoteText(names[i])));
}

// Chooses the first entry of each box that has one.
void chooseFirst(std::initializer_list<QComboBox*> boxes) {
    // The boxes are set in the order given, and the callers list the category before its
    // sub-category. A null or empty box is passed over.
    for (QComboBox* c : boxes)
        if (c && c->count() > 0) c->setCurrentIndex(0);
}

// Writes a rectangle as position and size for the fault texts: x 10, y 20, width 300, height 200
// gives "10,20 300x200".
QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Each data row opens one dialog. init() prepares a file of long names, onDialog() installs a
// hook, and the modal call then blocks while the hook runs the script, which fills the boxes and
// calls check(). The findings go into m_faults instead of failing on the spot, so the hook still
// reaches its reject() and one run can report several faults. The test slot judges them after the
// dialog has closed.
class TestLongNames : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Held for its lifetime alone: init() makes it, cleanup() drops it, and no test in this class
    // reads it.
    std::unique_ptr<cvtest::ScriptedMessages> m_boxes;
    // What the dialog's script saw; checked after the dialog has closed.
    QStringList m_faults;
    // Set by check(). Without it a dialog that did not open, or a script that returned early,
    // would leave m_faults empty and the test would pass.
    bool m_reached = false;

    // The whole dialog, frame included, on the screen's free area, and each
    // of `parts` shown, inside the dialog and on the screen.
    void check(QDialog& d, std::initializer_list<QWidget*> parts) {
        m_reached = true;
        // Pending layout and resize events must be handled before any geometry is read. The second
        // call takes up events that were posted while the first one ran.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QRect avail = d.screen()->availableGeometry();
        // On a screen of another size, fitting would prove nothing about 1024x768, so that counts
        // as a fault too.
        if (avail.size() != kScreen) m_faults << QStringLiteral("screen %1").arg(describe(avail));
        if (!avail.contains(d.frameGeometry()))
            m_faults << QStringLiteral("dialog %1 past the screen %2").arg(describe(d.frameGeometry()), describe(avail));
        for (QWidget* w : parts) {
            // The same control is measured twice: in the dialog's coordinates, to be held against
            // d.rect(), and on the next line in screen coordinates, to be held against the free
            // area.
            const QRect inDialog(w->mapTo(&d, QPoint(0, 0)), w->size());
            const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
            // Both containment tests are needed. In a dialog 1100 wide at x 0, a button spanning
            // 980 to 1080 lies inside the dialog but past the screen's 1024. The limit of 20
            // pixels catches a control that is in place but squeezed to almost nothing.
            if (!w->isVisible() || w->width() < 20 || !d.rect().contains(inDialog) || !avail.contains(global))
                m_faults << QStringLiteral("%1 at %2 (dialog %3)").arg(w->objectName(), describe(global),
                                                                       describe(d.frameGeometry()));
        }
    }

    // Runs `script` inside the next modal dialog of class T, then closes it.
    template <class T> void onDialog(const std::function<void(T&)>& script) {
        // The script is captured by value because the dialog runs after this function has
        // returned.
        setModalHook([this, script](QDialog& d) {
            if (auto* t = qobject_cast<T*>(&d)) script(*t);
            else m_faults << QStringLiteral("unexpected dialog %1").arg(QLatin1String(d.metaObject()->className()));
            // Reached after either branch, also when a QVERIFY inside the script has failed, since
            // that returns from the script only. The modal call can therefore end.
            d.reject();
        });
    }

private slots:
    void initTestCase() {
        // A fixed clock keeps dates that default to today the same on every run.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        mod::DecimalSeparator = QStringLiteral(".");
        mod::ThousandSeparator = QStringLiteral(",");
        // If the platform did not take up the screen description, this fails, and QtTest then runs
        // none of the test functions.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
    }

    void init() {
        m_file = std::make_unique<cvtest::DataFileFixture>(true);
        m_boxes = std::make_unique<cvtest::ScriptedMessages>();
        // A second account, in the currency of the first, gives a transfer somewhere to go. This
        // row and the payee below are inserted before the renaming, so their names are lengthened
        // as well.
        exec(QStringLiteral("INSERT INTO tblAccounts (AccountID,[Account],AccountNo,AccountTypeID,BankID,OpeningBalance,"
                            "CurrencyId,Description,CloseAccount) VALUES (3,'Savings','',1,1,0,"
                            "(SELECT CurrencyId FROM tblAccounts WHERE AccountID = 1),'',0)"));
        exec(QStringLiteral("INSERT INTO tblPayees (Payee, Description, Symbol, CurrencyID, InvestCurrencyID, DataID, "
                            "Conversion, Investment) VALUES ('Acme', '', 'ACM', 140, 140, 2, 1, 1)"));
        lengthenNames(QStringLiteral("tblAccounts"), QStringLiteral("Account"));
        lengthenNames(QStringLiteral("tblPayees"), QStringLiteral("Payee"));
        lengthenNames(QStringLiteral("tblPayments"), QStringLiteral("Payment"));
        lengthenNames(QStringLiteral("tblCategory"), QStringLiteral("Category"));
        lengthenNames(QStringLiteral("tblCategory"), QStringLiteral("SubCategory"));
        lengthenNames(QStringLiteral("tblAccountType"), QStringLiteral("AccountType"));
        lengthenNames(QStringLiteral("tblBank"), QStringLiteral("Bank"));
        // An unreconciled row of the first account, to a payee of a long name.
        exec(QStringLiteral("INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                            "AllocatedItem, Amount, Reference, Description, [Date], BankChk, BankRec, BankSch, [Action]) "
                            "VALUES (1, 0, (SELECT MIN(CategoryID) FROM tblCategory), (SELECT MIN(PaymentID) FROM "
                            "tblPayments), (SELECT MIN(PayeeID) FROM tblPayees), 0, -12.5, '', %1, #03/10/2026#, 0, 0, "
                            "0, 0)")
                 .arg(db::quoteText(longName(QStringLiteral("Description")))));
        mod::CurrentAccountID = 1;
        // Read back after the renaming, so the global holds the long name that is now stored.
        mod::CurrentAccountName = m_file->text(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1"));
        mod::CurrentAccountClosed = false;
        mod::DefaultTransactionStatus = 0;
        mod::ScheduleMonthsAhead = 0;
        // The reconcile state and the globals above outlast a single data row, so they are set
        // afresh before each one.
        resetReconcileState();
        m_faults.clear();
        m_reached = false;
    }

    void cleanup() {
        // The hook holds a pointer to this object, so it is removed first, before the objects made
        // in init() go.
        setModalHook({});
        m_boxes.reset();
        m_file.reset();
    }

    void dialogFitsTheScreen_data() {
        // The word selects the branch in dialogFitsTheScreen(). "investment" has no comparison of
        // its own there and is handled by the final else.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("scheduled transaction") << "schedule";
        QTest::newRow("transaction") << "transaction";
        QTest::newRow("transfer") << "transfer";
        QTest::newRow("split items") << "split";
        QTest::newRow("reconciliation") << "reconcile";
        QTest::newRow("investment transaction") << "investment";
        QTest::newRow("account editor") << "account";
    }
    void dialogFitsTheScreen() {
        QFETCH(QString, dialog);
        // The minimum is 100 only if no account kept a short name, which shows that the renaming
        // took effect.
        QCOMPARE(m_file->number(QStringLiteral("SELECT MIN(Len(Account)) FROM tblAccounts")), 100.0);
        if (dialog == QLatin1String("schedule")) {
            onDialog<FrmSchedule>([this](FrmSchedule& d) {
                pick(d.cmbType, QStringLiteral("Expense"));
                chooseFirst({d.cmbAccount, d.cmbPayee, d.cmbPayment, d.cmbCategory, d.cmbSubCategory, d.cmbPeriod});
                d.txtAmount->setText(QStringLiteral("50.00"));
                check(d, {d.cmdAccept, d.cmdCancel, d.txtAmount});
            });
            FrmSchedule d;
            d.Tag = DialogMode::Add;
            d.showModal();
        } else if (dialog == QLatin1String("transaction") || dialog == QLatin1String("transfer")) {
            const bool transfer = dialog == QLatin1String("transfer");
            onDialog<FrmAccountTrans>([this, transfer](FrmAccountTrans& d) {
                pick(d.cmbType, transfer ? QStringLiteral("Transfer") : QStringLiteral("Expense"));
                chooseFirst({d.cmbAccount, d.cmbPayee, d.cmbPayment, d.cmbCategory, d.cmbSubCategory});
                if (transfer) {
                    // A failure here leaves the script before check(), so m_reached stays false as
                    // well.
                    QVERIFY(d.cmbAccountTo->count() > 1);
                    // The last entry is taken because chooseFirst() has just put the other account
                    // box on its first.
                    d.cmbAccountTo->setCurrentIndex(d.cmbAccountTo->count() - 1);
                }
                d.txtAmount->setText(QStringLiteral("10.00"));
                check(d, {d.cmdAccept, d.cmdCancel, d.txtAmount, transfer ? static_cast<QWidget*>(d.cmbAccountTo)
                                                                           : static_cast<QWidget*>(d.cmbPayee)});
            });
            FrmAccountTrans d;
            d.Tag = DialogMode::Add;
            d.showModal();
        } else if (dialog == QLatin1String("split")) {
            onDialog<FrmAllocate>([this](FrmAllocate& d) {
                chooseFirst({d.cmbCategory, d.cmbSubCategory});
                d.txtAmount->setText(QStringLiteral("5.00"));
                check(d, {d.cmdAccept, d.cmdCancel, d.txtAmount});
            });
            FrmAllocate d;
            d.SetTransactionInfo(0, QStringLiteral("GBP"), 40, -1, QStringLiteral("TRANSACTION"));
            d.showModal();
        } else if (dialog == QLatin1String("reconcile")) {
            onDialog<FrmReconcile>([this](FrmReconcile& d) {
                // An empty list would not put the long names to the test. The unreconciled row
                // from init() is there to fill it.
                QVERIFY(d.lvBalance->count() > 0);
                check(d, {d.cmdAccept, d.cmdCancel, d.lblBalRemaining});
            });
            // This call creates the dialog itself, so the hook is the test's only way to reach it.
            // The account editor below is opened the same way.
            ReconcileAccount(1);
        } else if (dialog == QLatin1String("account")) {
            onDialog<FrmAccounts>([this](FrmAccounts& d) {
                chooseFirst({d.cmbAccountType, d.cmbBank});
                check(d, {d.cmdAccept, d.cmdCancel, d.txtOpening});
            });
            refdata::ReferenceDialogs().AccountDialog(DialogMode::Edit, 1);
        } else {
            onDialog<FrmInvestTrans>([this](FrmInvestTrans& d) {
                chooseFirst({d.cmbAccount, d.cmbInvestment, d.cmbAction});
                check(d, {d.cmdAccept, d.cmdCancel, d.txtTotal});
            });
            FrmInvestTrans d;
            d.showModal();
        }
        QVERIFY(m_reached);
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QStringLiteral("; "))));
    }
};

// The tests run on one screen of 1024x768 pixels.
int main(int argc, char** argv) {
    // Declared before the application object and so destroyed after it, which keeps the
    // description file in place while the application lives.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                              "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(kScreen.width())
                   .arg(kScreen.height())
                   .toUtf8());
    // Closing writes out the buffered text, so the platform plugin finds the whole file.
    file.close();
    // Must be set before QApplication is constructed, because that is when the platform plugin is
    // chosen and loaded. This is why the file has its own main() instead of QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestLongNames test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_longnames.moc"
