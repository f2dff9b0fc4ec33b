// The loan and mortgage calculator: its figures, its tables, its warnings,
// printing to PDF and copying rows, driven offscreen as a user would.
#include <QtTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QPrinter>

#include <cmath>
#include <functional>
#include <memory>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "common/ui/AmountEdit.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/FrmLoan.h"
#include "refdata/LoanMath.h"
#include "common/ui/LVPrint.h"
#include "support/HelpKeyPress.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"

using cv::FrmLoan;

namespace {

// Opens the calculator in the mode and runs the script on it.
void runLoan(const QString& tag, const std::function<void(FrmLoan&)>& script) {
    // Without this flag a calculator that never opened would pass, since the checks inside the
    // script would simply not run.
    bool ran = false;
    // The hook is global and holds references to this function's locals, so it is cleared again as
    // soon as showModal() returns.
    cv::setModalHook([&](QDialog& d) {
        if (auto* f = qobject_cast<FrmLoan*>(&d)) {
            ran = true;
            script(*f);
        }
        // Ends the modal loop for scripts that leave the window open. A script that closed it
        // itself, as columnWidthsAreKept() does, is not rejected a second time.
        if (d.isVisible()) d.reject();
    });
    FrmLoan dialog;
    // The mode must be set before the window is shown: "LOAN" or "MORT" decides which frame, title
    // and table appear.
    dialog.Tag = tag;
    dialog.showModal();
    cv::setModalHook({});
    QVERIFY(ran);
}

// Joins one table row with bars. Rows count from 1; the first cell is the item's own text and the
// others are sub-items from 1, so five columns give sub-items 1 to 4. A row that does not exist
// gives an empty string.
QString row(const cv::ListView* lv, int index) {
    const cv::ListItem* it = lv->item(index);
    if (!it) return QString();
    QStringList cells{it->text()};
    for (int k = 1; k < lv->columnCount(); ++k) cells << it->subItem(k);
    return cells.join(QLatin1Char('|'));
}

QStringList headers(const cv::ListView* lv) {
    QStringList out;
    for (int c = 1; c <= lv->columnCount(); ++c) out << lv->column(c)->text();
    return out;
}

// A typed value followed by leaving the box, as a user enters it.
void enter(QLineEdit* box, const QString& text) {
    // The text is set without key events, so the filter on typed characters plays no part. The box
    // is left only when the focus moves on, so after the last box the caller has to move it, as
    // paymentIsTheAnnuity() does.
    box->setFocus();
    box->setText(text);
}

QString setting(const char* name) {
    QString value = QStringLiteral("(none)");
    cv::QueryRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), QString::fromLatin1(name), value);
    return value;
}

// The annuity payment as bankers write it: L r / (1 - (1 + r)^-n).
double annuity(double amount, double ratePercent, double months) {
    // The yearly percentage becomes a monthly fraction: 5 / 1200 is about 0.004167, which gives
    // 85.61 for 1000 over 12 months. The rate must not be 0, as the formula would then divide 0 by
    // 0.
    const double r = ratePercent / 1200;
    return amount * r / (1 - std::pow(1 + r, -months));
}

} // namespace

// Every test opens its own calculator through runLoan() and works on the window while it is shown.
// Index 0 of the box and table arrays belongs to the loan, index 1 to the mortgage.
class TestLoan : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::TempEnv> m_env;
    // Catches the message boxes, so a test can count them and read the last one; a count of 0
    // shows that a calculation went through without a warning.
    std::unique_ptr<cvtest::ScriptedMessages> m_boxes;

private slots:
    void init() {
        // The expected texts are written with a comma for thousands and a point for decimals, so
        // the locale is fixed whatever the machine uses.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        cv::mod::DecimalSeparator = QStringLiteral(".");
        // Set anew for each test because nineDecimals() changes it; with 4 the loan's total
        // interest reads "27.3200".
        cv::mod::InvestmentDecimals = 4;
        m_env = std::make_unique<cvtest::TempEnv>();
        m_boxes = std::make_unique<cvtest::ScriptedMessages>();
    }
    void cleanup() {
        // Taken down in the reverse order of init().
        m_boxes.reset();
        m_env.reset();
    }

    void loanExample() {
        runLoan("LOAN", [](FrmLoan& d) {
            QVERIFY(d.fraLoan->isVisible());
            QVERIFY(!d.fraMort->isVisible());
            QVERIFY(d.windowTitle().endsWith(QLatin1String(" - Loan Calculator")));
            QCOMPARE(d.txtLoan[0]->text(), QStringLiteral("1,000.00"));
            // The figures hang together: 12 payments of 85.61 make 1,027.32, which is the loan of
            // 1,000 plus 27.32 interest.
            QCOMPARE(d.txtPayment[0]->text(), QStringLiteral("85.61"));
            QCOMPARE(d.txtTInterest[0]->text(), QStringLiteral("27.3200"));
            QCOMPARE(d.txtTPayment[0]->text(), QStringLiteral("1,027.32"));
            QCOMPARE(headers(d.lvLoan[0]), QStringList({"Period", "Payment", "Principle", "Interest", "Loan"}));
            QCOMPARE(d.lvLoan[0]->count(), 12);
            // The first month's interest is 1000 * 5 / 1200 = 4.17; the remaining 81.44 of the
            // payment goes off the loan and leaves 918.56.
            QCOMPARE(row(d.lvLoan[0], 1), QStringLiteral("1|85.61|81.44|4.17|918.56"));
            QCOMPARE(row(d.lvLoan[0], 12), QStringLiteral("12|85.61|85.25|0.36|0.00"));
        });
        QCOMPARE(m_boxes->count(), 0);
    }

    void mortgageExample() {
        runLoan("MORT", [](FrmLoan& d) {
            QVERIFY(d.fraMort->isVisible());
            QVERIFY(!d.fraLoan->isVisible());
            QVERIFY(d.windowTitle().endsWith(QLatin1String(" - Mortgage Calculator")));
            QCOMPARE(d.txtPeriodMonth->text(), QStringLiteral("300"));
            // The payment holds a share of the fixed expense: 2,500 / 300 = 8.33 on top of the
            // annuity of 584.59.
            QCOMPARE(d.txtPayment[1]->text(), QStringLiteral("592.92"));
            QCOMPARE(d.txtTInterest[1]->text(), QStringLiteral("75,377.0081"));
            QCOMPARE(d.txtTotalFixedExpense->text(), QStringLiteral("2,500.00"));
            // The total is the loan, the interest and the expense: 100,000 + 75,377.01 + 2,500.
            QCOMPARE(d.txtTPayment[1]->text(), QStringLiteral("177,877.01"));
            QCOMPARE(headers(d.lvLoan[1]),
                     QStringList({"Period", "Payment", "Expense", "Principle", "Interest", "Loan"}));
            QCOMPARE(d.lvLoan[1]->count(), 300);
            // Expense, principle and interest add up to the payment, 8.33 + 167.92 + 416.67 =
            // 592.92, and only the principle lowers the loan.
            QCOMPARE(row(d.lvLoan[1], 1), QStringLiteral("1|592.92|8.33|167.92|416.67|99,832.08"));
            QVERIFY(row(d.lvLoan[1], 300).endsWith(QLatin1String("|2.01")));
        });
    }

    // With nine decimals the total interest shows the 32-bit payment.
    // F1 opens the calculator's own page in both modes, as its Help button does.
    void f1OpensTheWindowsPage() {
        for (const char* tag : {"LOAN", "MORT"}) {
            // A fresh list for each mode, so the page found for the loan cannot stand in for the
            // mortgage's.
            QStringList pages;
            runLoan(tag, [&](FrmLoan& d) { pages = cvtest::pagesOpenedByF1(d.cmdApply); });
            QCOMPARE(pages, QStringList{"1000.html"});
        }
        QCOMPARE(m_boxes->count(), 0);
    }

    void nineDecimals() {
        // Set after init() and before the window opens. The nearest 32-bit value to 85.61 is about
        // 85.61000061; times 12, less 1,000, that gives the 27.320007324 expected here.
        cv::mod::InvestmentDecimals = 9;
        runLoan("LOAN", [](FrmLoan& d) { QCOMPARE(d.txtTInterest[0]->text(), QStringLiteral("27.320007324")); });
    }

    // The payment is the annuity payment rounded to the cent, also for
    // figures other than the examples.
    void paymentIsTheAnnuity_data() {
        // The figures are texts because they are typed into the boxes; "250,000" also checks that
        // a thousands separator is read.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("payment");
        QTest::newRow("1 000 at 5 % over 12") << "1000" << "5" << "12" << "85.61";
        QTest::newRow("100 000 at 5 % over 300") << "100000" << "5" << "300" << "584.59";
        QTest::newRow("250 000 at 3.5 % over 360") << "250,000" << "3.5" << "360" << "1,122.61";
        QTest::newRow("12 000 at 7.9 % over 48") << "12000" << "7.9" << "48" << "292.39";
    }
    void paymentIsTheAnnuity() {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, months);
        QFETCH(QString, payment);
        double a = 0, r = 0, n = 0;
        QVERIFY(cv::ReadAmount(amount, a) && cv::ReadAmount(rate, r) && cv::ReadAmount(months, n));
        // Every row pins its figure: the formula is checked against it too.
        const QString expected = payment;
        // The pinned figure is checked against the formula before the window opens, so a mistake
        // in a data row shows up here and not as a fault of the calculator.
        QCOMPARE(cv::FormatAmount(annuity(a, r, n)), expected);
        runLoan("LOAN", [&](FrmLoan& d) {
            enter(d.txtLoan[0], amount);
            enter(d.txtRate[0], rate);
            enter(d.txtPeriod[0], months);
            // Moving the focus to the button leaves the period box, as a user's click would.
            d.cmdApply->setFocus();
            d.cmdApply->click();
            QCOMPARE(d.txtPayment[0]->text(), expected);
            QCOMPARE(d.lvLoan[0]->count(), int(n));
        });
        QCOMPARE(m_boxes->count(), 0);
    }

    // Leaving a box shows its figure formatted; a minus sign cannot be typed.
    void inputBoxes() {
        runLoan("LOAN", [](FrmLoan& d) {
            // The boxes format their text when they lose the focus, which needs an active window.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.txtPeriod[0]->setFocus();
            d.txtPeriod[0]->clear();
            // Sent as keys because setText() would bypass the filter; the minus is dropped and
            // "12" remains.
            QTest::keyClicks(d.txtPeriod[0], QStringLiteral("-12"));
            QCOMPARE(d.txtPeriod[0]->text(), QStringLiteral("12"));
            d.txtRate[0]->setFocus();
            // Each box has its own number of decimals: one for the period, four for the rate, two
            // for the amount.
            QCOMPARE(d.txtPeriod[0]->text(), QStringLiteral("12.0"));
            d.txtRate[0]->setText(QStringLiteral("5"));
            d.txtLoan[0]->setFocus();
            QCOMPARE(d.txtRate[0]->text(), QStringLiteral("5.0000"));
            // Set directly, letters do reach the box; on leaving it, text that is no number turns
            // into 0.00.
            d.txtLoan[0]->setText(QStringLiteral("abc"));
            d.txtRate[0]->setFocus();
            QCOMPARE(d.txtLoan[0]->text(), QStringLiteral("0.00"));
        });
    }

    // The mortgage table has a row for every month its totals count; a
    // loan counts whole months.
    void rowsFollowTheMonths_data() {
        // The period is in months for a loan and in years for a mortgage: 2.5 years make 30
        // months, and 1.6 years make 19.2 months but 19 rows. The 40000 rows go past 32767, the
        // most a 16-bit counter can hold.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("months");
        QTest::newRow("loan of 12.5 months") << "LOAN" << "12.5" << 12 << "";
        QTest::newRow("mortgage of 2.5 years") << "MORT" << "2.5" << 30 << "30";
        QTest::newRow("mortgage of 1.6 years") << "MORT" << "1.6" << 19 << "19.2";
        QTest::newRow("loan of 40000 months") << "LOAN" << "40000" << 40000 << "";
    }
    void rowsFollowTheMonths() {
        QFETCH(QString, tag);
        QFETCH(QString, period);
        QFETCH(int, rows);
        QFETCH(QString, months);
        runLoan(tag, [&](FrmLoan& d) {
            const int i = tag == QLatin1String("LOAN") ? 0 : 1;
            d.txtPeriod[i]->setText(period);
            // A tiny rate keeps the powers small over 40000 months: the growth factor is about
            // 1.4, whereas at 5 % it would be about 10 to the power 72.
            d.txtRate[i]->setText(QStringLiteral("0.01"));
            d.cmdApply->click();
            QCOMPARE(d.lvLoan[i]->count(), rows);
            // Only the mortgage shows its period in months, so the loan rows leave this column
            // empty.
            if (i == 1) QCOMPARE(d.txtPeriodMonth->text(), months);
        });
        QCOMPARE(m_boxes->count(), 0);
    }

    void warnings_data() {
        // The second column holds the object name of the box to change; all others keep the
        // example's figures, so just one entry is wrong.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty amount") << "LOAN" << "txtLoan0" << "" << "Please enter a valid Loan Amount";
        QTest::newRow("zero amount") << "MORT" << "txtLoan1" << "0.00" << "Please enter a valid Loan Amount";
        QTest::newRow("rate no number") << "LOAN" << "txtRate0" << "five" << "Please enter a valid Percentage Rate";
        QTest::newRow("zero period") << "LOAN" << "txtPeriod0" << "0" << "Please enter a valid Loan Period";
        QTest::newRow("empty fixed expense") << "MORT" << "txtFixedExpense" << "" << "Please enter a valid Fixed Expense";
        QTest::newRow("too large") << "LOAN" << "txtRate0" << "99999" << "Values are too large for calculation";
    }
    void warnings() {
        QFETCH(QString, tag);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        runLoan(tag, [&](FrmLoan& d) {
            const int i = tag == QLatin1String("LOAN") ? 0 : 1;
            // Kept from before the change: a refused calculation must leave the old payment on
            // show.
            const QString payment = d.txtPayment[i]->text();
            auto* edit = d.findChild<QLineEdit*>(box);
            QVERIFY(edit);
            // The overflow case needs a huge period as well as a huge rate: a monthly factor of
            // about 84 raised to the power 99999 is beyond a double.
            if (message.startsWith(QLatin1String("Values"))) d.txtPeriod[0]->setText(QStringLiteral("99999"));
            edit->setText(value);
            d.CalculateLoan(i);
            // The first entry that fails ends the calculation, so there is exactly one box.
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().text, message);
            QCOMPARE(m_boxes->last().title, QStringLiteral("Calculation Warning"));
            QCOMPARE(m_boxes->last().style, 64);
            QCOMPARE(d.txtPayment[i]->text(), payment);
        });
    }

    // A fixed expense of 0 is a mortgage without expenses.
    void zeroFixedExpense() {
        runLoan("MORT", [](FrmLoan& d) {
            d.txtFixedExpense->setText(QStringLiteral("0"));
            d.cmdApply->click();
            QCOMPARE(d.txtTotalFixedExpense->text(), QStringLiteral("0.00"));
            // The mortgage example's 592.92 less its monthly expense of 8.33. Zero is accepted
            // here, while an empty box brings a warning.
            QCOMPARE(d.txtPayment[1]->text(), QStringLiteral("584.59"));
        });
        QCOMPARE(m_boxes->count(), 0);
    }

    void printToPdf() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("loan.pdf"));
        // Takes the place of the print dialog: it points the printer at a PDF file and returns
        // true, as if the user had confirmed.
        cv::setPrintDialogRunner([&](QPrinter& choice, QWidget*) {
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(pdf);
            return true;
        });
        runLoan("LOAN", [](FrmLoan& d) { d.cmdPrint->click(); });
        // Cleared because the runner refers to the local path, which ends with this test.
        cv::setPrintDialogRunner({});
        QProcess p;
        // Needs the pdftotext program on the search path; the final "-" sends the text to standard
        // output, where it is read below. If the program cannot be started, the wait returns false
        // and the test fails.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString pages = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(pages.contains(QLatin1String("Loan Calculator")), qPrintable(pages));
        QVERIFY(pages.contains(QLatin1String("Principle")));
        // 918.56 stands in the first table row and 85.25 in the last, so both ends of the table
        // must have been printed.
        QVERIFY(pages.contains(QLatin1String("918.56")));
        QVERIFY(pages.contains(QLatin1String("85.25")));
    }

    // Ctrl+A and Ctrl+C on the table copy every row as text; the rows are
    // not records, so nothing is kept for Paste. Ctrl+Shift+A does nothing.
    void selectAllAndCopy() {
        // Filled beforehand so that the check at the end can tell keys left alone from keys
        // cleared or replaced by the copy.
        cv::mod::CopiedKeys = QStringLiteral("7,");
        runLoan("LOAN", [](FrmLoan& d) {
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            cv::ListView* lv = d.lvLoan[0];
            lv->setFocus();
            // Tried while nothing is selected yet; after Ctrl+A the count could not show whether
            // this key did anything.
            QTest::keyClick(lv, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(lv->selectedCount(), 0);
            QTest::keyClick(lv, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(lv->selectedCount(), 12);
            // Emptied first, so the text read below can only come from this copy.
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(lv, Qt::Key_C, Qt::ControlModifier);
            const QString text = QGuiApplication::clipboard()->text();
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            QCOMPARE(lines.size(), 14);   // 12 rows, the closing CR LF, the empty end
            QCOMPARE(lines[0], QStringLiteral("1\t85.61\t81.44\t4.17\t918.56"));
            QCOMPARE(lines[11], QStringLiteral("12\t85.61\t85.25\t0.36\t0.00"));
        });
        QCOMPARE(cv::mod::CopiedKeys, QStringLiteral("7,"));
    }

    // Closing keeps the widths of the table in use; the other mode's stored
    // widths stay as they were.
    void columnWidthsAreKept() {
        // Stored before any window opens: six widths, one for each column of the mortgage table.
        // They must outlast the closing of a calculator in loan mode.
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), QStringLiteral("chL1"),
                         QStringLiteral("900|1000|1100|1200|1300|1400"));
        runLoan("LOAN", [](FrmLoan& d) {
            d.lvLoan[0]->column(2)->setWidth(2000);
            d.cmdCancel->click();
        });
        QCOMPARE(setting("chL1"), QStringLiteral("900|1000|1100|1200|1300|1400"));
        // Columns count from 1 and the split list from 0, so the width given to column 2 is found
        // at index 1.
        QCOMPARE(setting("chL0").split(QLatin1Char('|')).value(1), QStringLiteral("2000"));
        // Opening the mortgage reads the stored widths back: the third of them, 1100, belongs to
        // column 3.
        runLoan("MORT", [](FrmLoan& d) { QCOMPARE(d.lvLoan[1]->column(3)->width(), 1100.0); });
    }
};

QTEST_MAIN(TestLoan)
#include "test_loan.moc"
