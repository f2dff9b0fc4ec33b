/*
 * Runs the filter, column and custom report dialogs against a real data file and settings store,
 * and checks what they leave in a shared ReportFilters. Each test fills that state or the store,
 * opens a dialog through runModal, works its controls while it is open and then compares the
 * state, the saved values or the messages. The dialogs take the state by reference, so one opened
 * later starts from what an earlier one wrote. The data file's records are written once and only
 * read afterwards, while filters and saved reports are cleared before every test.
 */
#include <QtTest>

#include <QFile>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "platform/SettingsStore.h"
#include "datafile/TransferFile.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "reportframe/FrmColumns.h"
#include "reportframe/FrmFilter.h"
#include "reportframe/FrmReport.h"
#include "support/DataFileFixture.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedMessages.h"

using namespace cv;

namespace {

// The filter kind a table row names by its word.
FilterKind kindOf(const QString& word) {
    // Goes through the kinds and compares their own words, so the test tables need no second list
    // of names.
    for (FilterKind k : {FilterKind::Account, FilterKind::Category, FilterKind::Payee, FilterKind::Investment,
                         FilterKind::Keyword})
        if (filterKindWord(k) == word) return k;
    // An unknown word ends up here, so a misspelt kind in a table would quietly test the account
    // filter.
    return FilterKind::Account;
}

// A few records of each kind a filter lists:
//   accounts   1 "Current", 2 "Savings", 3 "Old Loan" (closed)
//   categories 10 "Food" with 11 "Food:Groceries" and 12 "Food:Dining",
//              20 "Car" with 21 "Car:Fuel", 30 "Salary"
//   payees     1 "Shop", 2 "Employer"; investments 5 "Acme Corp", 6 "Bond Fund"
//   keywords   1 "tax", 2 "holiday"
void writeFilterRecords() {
    db::Connection& c = DataConnection();
    // The deletes come first so that the fixed numbers cannot collide with records already there.
    // Investments are payees with Investment set to 1, so one delete covers both. The parent Food
    // has a Null sub-category and Car an empty one: the tests expect both forms to be listed as a
    // parent.
    const QStringList sql = {
        "DELETE FROM tblAccounts", "DELETE FROM tblCategory", "DELETE FROM tblPayees", "DELETE FROM tblKeywords",
        "INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (1, 'Current', 1, 0, 1, 0)",
        "INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (2, 'Savings', 1, 0, 1, 0)",
        "INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (3, 'Old Loan', 1, 0, 1, 1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (10, 'Food', Null, -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (11, 'Food', 'Groceries', -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (12, 'Food', 'Dining', -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (20, 'Car', '', -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (21, 'Car', 'Fuel', -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (30, 'Salary', Null, 1)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (1, 'Shop', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (2, 'Employer', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (5, 'Acme Corp', 1)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (6, 'Bond Fund', 1)",
        "INSERT INTO tblKeywords (KeywordID, Keyword) VALUES (1, 'tax')",
        "INSERT INTO tblKeywords (KeywordID, Keyword) VALUES (2, 'holiday')",
    };
    for (const QString& s : sql) c.Execute(s);
}

// Shows the dialog modally and lets `act` work on it while it is open.
template <typename D, typename F>
int runModal(D& dialog, F act) {
    // The hook is handed the dialog that is open, and the cast is right only if that is the one
    // passed in; act must therefore not open another modal dialog through the same hook. A QVERIFY
    // or QCOMPARE that fails inside act leaves only act, and the test function goes on after
    // runModal.
    ModalHook previous = setModalHook([&](QDialog& d) { act(static_cast<D&>(d)); });
    const int result = dialog.showModal();
    // The earlier hook is put back, since this one refers to act, which is gone after the return.
    setModalHook(previous);
    return result;
}

// One string per row in list order, with an asterisk after the ticked ones, so that a single
// comparison covers order, text and ticks: "Savings*" is a ticked Savings.
QStringList texts(const QListWidget* list) {
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "*" : "");
    return t;
}

// Sets the state on the item itself, so the list sends the same change signal as for a user's tick
// and the dialog's reactions run. A text that is not in the list changes nothing and reports
// nothing.
void tick(QListWidget* list, const QString& text, bool on = true) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QString reportsKey() { return QString::fromLatin1(ReportsKey); }

// Gives each value directly under the reports key as name=data, for example "Item1=one". The
// values count from 1 up to and including count. The definitions are in subkeys and do not appear
// here.
QStringList savedReports() {
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, reportsKey(), values, count);
    QStringList out;
    for (int i = 1; i <= count; ++i) out << values.name(i) + "=" + values.data(i);
    return out;
}

} // namespace

class TestReportDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Shared by the tests and by the dialogs within one test; init replaces its contents, not the
    // object, so references to it stay good.
    ReportFilters m_state;

private slots:
    void initTestCase() {
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        writeFilterRecords();
    }
    void init() {
        m_state = ReportFilters();
        // Cleared on its own so that a test starts without an action, whatever value a new
        // ReportFilters carries.
        m_state.FilterInvestmentAction.clear();
        mod::ShowClosedAccounts = false;
        // No saved report from an earlier test.
        for (const QString& v : savedReports()) DeleteRegValue(HKEY_CURRENT_USER, reportsKey(), v.section('=', 0, 0));
        // A saved report has two parts: its name in a value such as Item1 and its definition in
        // the subkey 1. Removing the values alone would leave definitions behind for the next
        // test.
        for (const QString& k : EnumerateRegKeys(HKEY_CURRENT_USER, reportsKey()))
            DeleteRegKey(HKEY_CURRENT_USER, reportsKey() + "\\" + k);
    }
    void cleanupTestCase() { m_file.reset(); }

    // Every item ticked: no filter, except for keywords, where all ticked
    // keeps only transactions with a keyword. Nothing ticked: no filter.
    void allOrNoneTicked_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("all");
        QTest::newRow("accounts") << "ACCOUNT" << "";
        QTest::newRow("categories") << "CATEGORY" << "";
        QTest::newRow("payees") << "PAYEE" << "";
        QTest::newRow("investments") << "INVESTMENT" << "";
        // The list is in text order, so "holiday", number 2, comes before "tax", number 1.
        QTest::newRow("keywords, in list order") << "KEYWORD" << "2,1";
    }
    void allOrNoneTicked() {
        QFETCH(QString, kind);
        QFETCH(QString, all);
        FrmFilter dlg(kindOf(kind), m_state);
        runModal(dlg, [](FrmFilter& d) {
            QVERIFY(d.lstFilter->count() > 1);
            d.SelectAll();
            d.Apply();
        });
        // Reads the state at the moment of the call, so the same lambda serves before and after
        // the second dialog.
        const auto value = [&] {
            if (kind == "ACCOUNT") return m_state.FilterAccount;
            if (kind == "CATEGORY") return m_state.FilterCategory;
            if (kind == "PAYEE") return m_state.FilterPayee;
            if (kind == "INVESTMENT") return m_state.FilterInvestment;
            return m_state.FilterKeyword;
        };
        QCOMPARE(value(), all);
        // Every filter now holds something, so an empty result below proves that Apply cleared it
        // and did not just leave it alone.
        m_state.FilterAccount = m_state.FilterCategory = m_state.FilterPayee = m_state.FilterInvestment =
            m_state.FilterKeyword = "1";
        FrmFilter none(kindOf(kind), m_state);
        QCOMPARE(runModal(none, [](FrmFilter& d) {
                     // Ticking everything and inverting leaves nothing ticked, whatever was ticked
                     // from the state.
                     d.SelectAll();
                     d.Invert();
                     d.Apply();
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(value(), QString());
    }

    // The list in text order, ticked from the state; a closed account is
    // not offered while closed accounts are hidden and drops out on Apply.
    void accountsTickedFromState() {
        // Account 3 is closed and hidden, so only 2 can appear ticked. Apply writes the ticked
        // rows of the list and keeps nothing else of the old value, which is why 3 is gone at the
        // end.
        m_state.FilterAccount = "3,2";
        FrmFilter dlg(FilterKind::Account, m_state);
        runModal(dlg, [](FrmFilter& d) {
            QCOMPARE(d.windowTitle().endsWith("Filter By Accounts"), true);
            QCOMPARE(texts(d.lstFilter), QStringList({"Current", "Savings*"}));
            QVERIFY(d.chkCategory->isHidden() && d.cmbAction->isHidden());
            tick(d.lstFilter, "Current");
            tick(d.lstFilter, "Savings", false);
            d.Apply();
        });
        QCOMPARE(m_state.FilterAccount, QStringLiteral("1"));
    }

    // Full list: a user's tick on a parent ticks its sub-categories, an
    // untick of the parent leaves them, a sub-category ticks nothing else.
    void parentTickTicksItsFamily() {
        // Starts with no category filter, so the ticks seen below come from the calls to tick
        // alone.
        FrmFilter dlg(FilterKind::Category, m_state);
        runModal(dlg, [](FrmFilter& d) {
            QCOMPARE(texts(d.lstFilter),
                     QStringList({"Car", "Car:Fuel", "Food", "Food:Dining", "Food:Groceries", "Salary"}));
            QVERIFY(d.chkCategory->isVisible());
            tick(d.lstFilter, "Food");
            QCOMPARE(texts(d.lstFilter),
                     QStringList({"Car", "Car:Fuel", "Food*", "Food:Dining*", "Food:Groceries*", "Salary"}));
            tick(d.lstFilter, "Food", false);
            tick(d.lstFilter, "Car:Fuel");
            QCOMPARE(texts(d.lstFilter),
                     QStringList({"Car", "Car:Fuel*", "Food", "Food:Dining*", "Food:Groceries*", "Salary"}));
            d.Apply();
        });
        // The numbers follow the list and not their size: Car:Fuel is 21, Food:Dining 12 and
        // Food:Groceries 11. Food itself, 10, was unticked again and is missing.
        QCOMPARE(m_state.FilterCategory, QStringLiteral("21,12,11"));
        QCOMPARE(m_state.FilterCategoryParent, short(0));
    }

    // Parent-only: each ticked parent stands for every row of its category.
    void parentOnlyExpands() {
        // Only the parent Car is in the filter. After the switch to parents it must be ticked from
        // this value.
        m_state.FilterCategory = "20";
        FrmFilter dlg(FilterKind::Category, m_state);
        runModal(dlg, [](FrmFilter& d) {
            tick(d.lstFilter, "Car:Fuel", false);
            d.chkCategory->setChecked(true);
            // Rebuilt from the state: earlier ticks are gone.
            QCOMPARE(texts(d.lstFilter), QStringList({"Car*", "Food", "Salary"}));
            tick(d.lstFilter, "Food");
            d.Apply();
        });
        QCOMPARE(m_state.FilterCategoryParent, short(1));
        // Parents come in list order, each followed by its sub-categories: Car gives 20 and 21,
        // Food gives 10, 11 and 12. Salary was not ticked and adds nothing.
        QCOMPARE(m_state.FilterCategory, QStringLiteral("20,21,10,11,12"));

        // Opened again, the box is ticked and the parents with it.
        FrmFilter again(FilterKind::Category, m_state);
        runModal(again, [](FrmFilter& d) {
            QVERIFY(d.chkCategory->isChecked());
            QCOMPARE(texts(d.lstFilter), QStringList({"Car*", "Food*", "Salary"}));
        });
    }

    void investmentAction() {
        // The state holds an action's number as text, and the box has to open on the matching
        // name.
        m_state.FilterInvestmentAction = "4";
        FrmFilter dlg(FilterKind::Investment, m_state);
        runModal(dlg, [](FrmFilter& d) {
            QVERIFY(d.lblAction->isVisible() && d.cmbAction->isVisible());
            QStringList actions;
            for (int i = 0; i < d.cmbAction->count(); ++i) actions << d.cmbAction->itemText(i);
            QCOMPARE(actions, QStringList({"", "Add Shares", "Buy", "Dividend", "Reinvest Dividend", "Remove Shares",
                                           "Sell"}));
            QCOMPARE(d.cmbAction->currentText(), QStringLiteral("Reinvest Dividend"));
            QCOMPARE(texts(d.lstFilter), QStringList({"Acme Corp", "Bond Fund"}));
            tick(d.lstFilter, "Bond Fund");
            d.cmbAction->setCurrentIndex(d.cmbAction->findText("Sell"));
            d.Apply();
        });
        QCOMPARE(m_state.FilterInvestment, QStringLiteral("6"));
        // Sell is the seventh entry, at index 6, but is stored as 2, so the number belongs to the
        // action and not to its place in the box. Reinvest Dividend could not show this, as its
        // number and index are both 4.
        QCOMPARE(m_state.FilterInvestmentAction, QStringLiteral("2"));

        FrmFilter blank(FilterKind::Investment, m_state);
        runModal(blank, [](FrmFilter& d) {
            // Index 0 is the blank entry, which must store an empty text and not a number.
            d.cmbAction->setCurrentIndex(0);
            d.Apply();
        });
        QCOMPARE(m_state.FilterInvestmentAction, QString());
    }

    // Clear All writes at once, also when the dialog is then closed.
    void clearAllWritesAtOnce() {
        m_state.FilterCategory = "10,11,12";
        m_state.FilterCategoryParent = 1;
        FrmFilter dlg(FilterKind::Category, m_state);
        runModal(dlg, [](FrmFilter& d) {
            d.ClearAll();
            QVERIFY(!d.chkCategory->isChecked());
            // Six rows and not three: with the box unticked again the list is back to parents and
            // sub-categories.
            QCOMPARE(d.lstFilter->count(), 6);
            QVERIFY(!texts(d.lstFilter).join("").contains('*'));
            // Cancel must not bring the old filter back; the state was emptied when ClearAll ran.
            d.cmdCancel->click();
        });
        QCOMPARE(m_state.FilterCategory, QString());
        QCOMPARE(m_state.FilterCategoryParent, short(0));
    }

    // The chooser keeps its own order; names that are none of its titles
    // (also by letter case) untick nothing and are gone after Apply.
    void columnChooserOrder() {
        // A value no column has, which must not survive. The chooser takes its starting ticks from
        // ReportColumns, set below.
        m_state.ColumnExclude = "old";
        FrmColumns dlg(m_state);
        // Total and Currency are titles and start unticked. The lower-case total and Nothing match
        // no title.
        dlg.ReportColumns = "Total,total,Nothing,Currency";
        runModal(dlg, [](FrmColumns& d) {
            QCOMPARE(d.lstColumns->count(), 42);
            QCOMPARE(d.lstColumns->item(0)->text(), QStringLiteral("Account"));
            QCOMPARE(d.lstColumns->item(41)->text(), QStringLiteral("Year/Month"));
            QCOMPARE(d.lstColumns->currentRow(), -1);
            tick(d.lstColumns, "Sub Category", false);
            d.Apply();
        });
        // Written in list order, with Sub Category, unticked by hand, between the two from
        // ReportColumns. Excluded columns are stored, not the chosen ones.
        QCOMPARE(m_state.ColumnExclude, QStringLiteral("Currency,Sub Category,Total"));

        FrmColumns all(m_state);
        all.ReportColumns = m_state.ColumnExclude;
        runModal(all, [](FrmColumns& d) {
            d.SelectAll();
            d.Apply();
        });
        // With every column ticked nothing is excluded, so the text is empty.
        QCOMPARE(m_state.ColumnExclude, QString());
    }

    void columnChooserNeedsOneColumn() {
        cvtest::ScriptedMessages msgs;
        m_state.ColumnExclude = "Total";
        FrmColumns dlg(m_state);
        // Taken while the dialog is open, because after runModal it could no longer tell a refused
        // Apply from an accepted one.
        bool stillOpen = false;
        runModal(dlg, [&](FrmColumns& d) {
            for (int i = 0; i < d.lstColumns->count(); ++i) d.lstColumns->item(i)->setCheckState(Qt::Unchecked);
            d.cmdAccept->click();
            stillOpen = d.isVisible();
        });
        QVERIFY(stillOpen);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("Please select at least one column for the report"));
        QCOMPARE(msgs.last().title, QStringLiteral("Pick Columns"));
        QCOMPARE(msgs.last().style, 64);
        // The refused choice must leave the stored columns untouched.
        QCOMPARE(m_state.ColumnExclude, QStringLiteral("Total"));
    }

    // Numbers: a new name takes the highest number plus one, a name saved
    // again keeps its number.
    void customReportNumbering() {
        cvtest::ScriptedMessages msgs;
        FrmReport dlg(m_state);
        // Save is offered only when the definition names a report; an opening without one, as in
        // saveAndSelectRoundTrip, has the button disabled.
        dlg.def.RReport = 5;
        dlg.def.RAccount = "1,2";
        runModal(dlg, [&](FrmReport& d) {
            QVERIFY(d.cmdAccept->isEnabled());
            QVERIFY(!d.cmdSelect->isEnabled());
            // The three names take 1 to 3, and "seven" then takes 4 in spite of its name.
            for (const char* name : {"one", "two", "three"}) {
                QString n = name;
                QVERIFY(d.SetReg(n));
            }
            QString n = "seven";
            QVERIFY(d.SetReg(n));
            d.DelReg("2");
            d.DelReg("4");
            // Now numbers 1 and 3 are left; the next one is 4.
            QString again = "three";
            QVERIFY(d.SetReg(again));
            QString x = "x";
            QVERIFY(d.SetReg(x));
        });
        // The gap at 2 is not filled: the highest number left is 3, so "x" gets 4, while "three"
        // saved again stays at 3.
        QCOMPARE(savedReports(), QStringList({"Item1=one", "Item3=three", "Item4=x"}));

        // 3 and 7: deleting 7 gives 4 next, deleting 3 instead gives 8.
        for (const QString& gone : {QStringLiteral("7"), QStringLiteral("3")}) {
            // The first part left 1, 3 and 4. Removing 1 and 4 and adding 7 gives the pair 3 and 7
            // that each round starts from; in the second round these two are already gone.
            DeleteRegValue(HKEY_CURRENT_USER, reportsKey(), "Item1");
            DeleteRegValue(HKEY_CURRENT_USER, reportsKey(), "Item4");
            SetRegString(HKEY_CURRENT_USER, reportsKey(), "Item7", "seven");
            // A new dialog for each round, since the store was changed directly and not through
            // the dialog before.
            FrmReport d2(m_state);
            d2.def.RReport = 1;
            runModal(d2, [&](FrmReport& d) {
                d.DelReg(gone);
                QString n = "new";
                QVERIFY(d.SetReg(n));
            });
            const QString expected = gone == "7" ? "Item4=new" : "Item8=new";
            QVERIFY2(savedReports().contains(expected), qPrintable(savedReports().join(' ')));
            // Put the key back as it was for the next round.
            for (const QString& v : savedReports()) DeleteRegValue(HKEY_CURRENT_USER, reportsKey(), v.section('=', 0, 0));
            SetRegString(HKEY_CURRENT_USER, reportsKey(), "Item3", "three");
        }
        // None of the saves and deletes above may bring up a message.
        QCOMPARE(msgs.count(), 0);
    }

    // Save, then Select Report in a new opening, brings back the whole state.
    void saveAndSelectRoundTrip() {
        // The definition is filled by hand, as the caller of the dialog would do, and each part is
        // compared again after the second opening.
        FrmReport save(m_state);
        ReportDefinition& d = save.def;
        d.RReport = 7;
        d.RAccount = "1";
        d.RCategory = "10,11,12";
        d.RCategoryParent = 1;
        d.RPayee = "2";
        d.RInvest = "5";
        d.RInvestAction = "3";
        d.RKeyword = "1,2";
        // The apostrophe and the percent sign have to come back from the store unchanged.
        d.RText = "it's 50%";
        d.RColumns = "Currency";
        d.RWidths = "1000|0|2000.5";
        d.RCurrency = "2";
        d.RDateStart = "01/01/2024";
        d.RDateEnd = "31/12/2024";
        runModal(save, [](FrmReport& f) {
            f.cmbReports->setEditText("Payees 2024");
            f.cmdAccept->click();
            // Once saved, the same definition is not offered for saving again, and the new name is
            // in the list at once.
            QVERIFY(!f.cmdAccept->isEnabled());
            QCOMPARE(f.cmbReports->count(), 1);
            f.cmdCancel->click();
        });
        QCOMPARE(savedReports(), QStringList({"Item1=Payees 2024 (01/01/2024 - 31/12/2024)"}));
        // The subkey has the number of the value Item1. The range is stored there with a # between
        // start and end, while the name shown in the list has it in brackets.
        QString date;
        QueryRegString(HKEY_CURRENT_USER, reportsKey() + "\\1", "Date", date);
        QCOMPARE(date, QStringLiteral("01/01/2024#31/12/2024"));
        // Straight after saving this is the name as typed. After Select Report it is the listed
        // name, range included.
        QCOMPARE(m_state.CustomReportName, QStringLiteral("Payees 2024"));

        // Emptied so that the values compared below can only come from the saved report.
        m_state = ReportFilters();
        FrmReport pick(m_state);
        QCOMPARE(runModal(pick, [](FrmReport& f) {
                     // This definition names no report, so there is nothing to save, but a stored
                     // one can still be selected.
                     QVERIFY(!f.cmdAccept->isEnabled());
                     f.cmbReports->setCurrentIndex(0);
                     f.cmdSelect->click();
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(m_state.CustomReport, short(7));
        QCOMPARE(m_state.CustomReportName, QStringLiteral("Payees 2024 (01/01/2024 - 31/12/2024)"));
        QCOMPARE(m_state.FilterAccount, QStringLiteral("1"));
        QCOMPARE(m_state.FilterCategory, QStringLiteral("10,11,12"));
        QCOMPARE(m_state.FilterCategoryParent, short(1));
        QCOMPARE(m_state.FilterPayee, QStringLiteral("2"));
        QCOMPARE(m_state.FilterInvestment, QStringLiteral("5"));
        QCOMPARE(m_state.FilterInvestmentAction, QStringLiteral("3"));
        QCOMPARE(m_state.FilterKeyword, QStringLiteral("1,2"));
        QCOMPARE(m_state.FilterText, QStringLiteral("it's 50%"));
        QCOMPARE(m_state.ColumnExclude, QStringLiteral("Currency"));
        QCOMPARE(m_state.ColumnWidths, QStringLiteral("1000|0|2000.5"));
        QCOMPARE(m_state.CustomCurr, QStringLiteral("2"));
        // Set although no field of the definition says so: a stored date range is what turns the
        // date filter on.
        QVERIFY(m_state.FilterDate);
        QCOMPARE(m_state.CustomDate, QStringLiteral("01/01/2024#31/12/2024"));
    }

    // Close writes the copies back, with the date range rebuilt.
    void closeWritesTheCopyBack() {
        // Values the definition does not hold. On closing, its empty fields overwrite the state:
        // the account 9 is cleared, and without start and end dates the date filter goes off and
        // "x#y" is emptied.
        m_state.FilterAccount = "9";
        m_state.FilterDate = true;
        m_state.CustomDate = "x#y";
        FrmReport dlg(m_state);
        dlg.def.RReport = 3;
        dlg.def.RPayee = "1";
        runModal(dlg, [](FrmReport& f) { f.cmdCancel->click(); });
        QCOMPARE(m_state.CustomReport, short(3));
        QCOMPARE(m_state.FilterAccount, QString());
        QCOMPARE(m_state.FilterPayee, QStringLiteral("1"));
        QVERIFY(!m_state.FilterDate);
        QCOMPARE(m_state.CustomDate, QString());
    }

    // A blank name is not saved (it could not be seen or deleted).
    void blankNameIsRefused() {
        cvtest::ScriptedMessages msgs;
        FrmReport dlg(m_state);
        dlg.def.RReport = 2;
        runModal(dlg, [](FrmReport& f) {
            f.cmbReports->setEditText("   ");
            f.cmdAccept->click();
            // Save stays available so that the user can type another name in the same opening.
            QVERIFY(f.cmdAccept->isEnabled());
        });
        QCOMPARE(savedReports(), QStringList());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().style, 64);
        QCOMPARE(m_state.CustomReportName, QString());
    }

    // A settings store that cannot be written: the error is shown, the
    // list names no report without its definition, Save stays offered.
    void failedSaveIsReported() {
        cvtest::ScriptedMessages msgs;
        // Something written first, so that the store's file exists; then a
        // full disk: the store's file cannot grow.
        SetRegString(HKEY_CURRENT_USER, reportsKey(), "Item1", "kept");
        const QString store = m_file->env().configHome() + "/corvanta/settings.reg";
        QVERIFY(QFile::exists(store));
        FrmReport dlg(m_state);
        dlg.def.RReport = 2;
        runModal(dlg, [&](FrmReport& f) {
            f.cmbReports->setEditText("Monthly");
            {
                // The limit is the file's present size, so any longer version fails to be written.
                // The inner block keeps it to this one click, so that the rest of the test can
                // write again.
                cvtest::FileSizeLimit full(rlim_t(QFileInfo(store).size()));
                f.cmdAccept->click();
            }
            QVERIFY(f.cmdAccept->isEnabled());
            f.cmdCancel->click();
        });
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().title, QStringLiteral("Error Occured"));
        QVERIFY(msgs.last().text.contains("Monthly"));
        // The value written beforehand must have come through the failed write unharmed.
        QCOMPARE(savedReports(), QStringList({"Item1=kept"}));
        // Nothing of the report stays behind in the program, to be saved
        // with a later change: its definition goes with its name.
        QVERIFY(!settings().keyExists(Hive::CurrentUser, reportsKey() + "\\2"));
        // The name is set only by a save that succeeds, and closing the dialog afterwards must not
        // set it either.
        QCOMPARE(m_state.CustomReportName, QString());
    }

    void deleteAsksFirst() {
        cvtest::ScriptedMessages msgs;
        // Both parts of a saved report are written directly, the definition and the name, so that
        // the delete has something to remove in each place.
        SetRegString(HKEY_CURRENT_USER, reportsKey() + "\\1", "Report", "1");
        SetRegString(HKEY_CURRENT_USER, reportsKey(), "Item1", "only");
        FrmReport dlg(m_state);
        // Answers are used in the order they are queued: No for the first click on Delete, Yes for
        // the second.
        msgs.answer(vbNo);
        msgs.answer(vbYes);
        runModal(dlg, [](FrmReport& f) {
            f.cmbReports->setCurrentIndex(0);
            f.cmdDelete->click();
            // After No the report is still listed. It is chosen again before the second click, so
            // the test does not rely on the choice being kept.
            QCOMPARE(f.cmbReports->count(), 1);
            f.cmbReports->setCurrentIndex(0);
            f.cmdDelete->click();
            QCOMPARE(f.cmbReports->count(), 0);
            // Both stay enabled over the empty list.
            QVERIFY(f.cmdDelete->isEnabled() && f.cmdSelect->isEnabled());
            // With nothing to select the click must neither close the dialog nor show a message;
            // the count of two below covers only the delete questions.
            f.cmdSelect->click();
            QVERIFY(f.isVisible());
        });
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("Do you want to delete the selected report?"));
        QCOMPARE(msgs.last().title, QStringLiteral("Delete Custom Report?"));
        QCOMPARE(msgs.last().style, 68);
        QCOMPARE(savedReports(), QStringList());
        // The definition's subkey has to go along with the name, or a later report with the same
        // number would find old values there.
        QVERIFY(EnumerateRegKeys(HKEY_CURRENT_USER, reportsKey()).isEmpty());
    }
};

QTEST_MAIN(TestReportDialogs)
#include "test_reportdialogs.moc"
