// The category and budget editor on a real data file: the order of Save's
// checks, the rows each Save branch writes, the spreading of a rename or a
// change of type, the locked rows and a write the data file refuses.
#include <QtTest>

#include "platform/MessageService.h"
#include "refdata/FrmCategory.h"
#include "store/LedgerTestRows.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "RefDataTesting.h"

using namespace cv;
using namespace cvtest;

namespace {

// Picks an entry by its visible text, as the data rows of save() name it. "keep" leaves the box
// alone, "none" clears the choice, and an empty string is neither: it looks for an entry whose
// text is empty.
void choose(QComboBox* combo, const QString& choice) {
    if (choice == QLatin1String("keep")) return;
    if (choice == QLatin1String("none")) {
        combo->setCurrentIndex(-1);
        return;
    }
    // Only an exact match lets an empty string find the empty entry; a match on part of the text
    // would accept the first entry in the list.
    const int i = combo->findText(choice, Qt::MatchExactly);
    // The macro returns from this helper alone. A missing entry marks the test as failed, but the
    // calling script still runs on with the old choice.
    QVERIFY2(i >= 0, qPrintable(choice));
    combo->setCurrentIndex(i);
}

} // namespace

// Each test starts from the three rows that init() adds: Food, Food:Groceries and Food:Dining. The
// entries and clicks sit in a ModalScript that is set up before showModal(), because showModal()
// returns only once the window is closed.
class TestCategory : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    int m_first = 0;   // the first of this test's rows
    int m_food = 0;
    int m_groceries = 0;

    // This test's rows: category:sub|type|period|budget|description.
    QStringList dump() {
        QStringList out;
        // Rows below m_first were in the data file before the test and are left out. The sort
        // means expected lists must be in name order: Dining comes before Groceries although it
        // was added later.
        db::RecordsetPtr rs = q(QStringLiteral("Select * from tblCategory Where CategoryID >= %1 "
                                               "Order by Category, SubCategory")
                                    .arg(m_first));
        for (; !rs->Eof(); rs->MoveNext()) {
            // A period that was never set reads as empty text, while a row written by Save without
            // a period shows 0. That is how "-1||0" and "-1|0|0" tell an untouched row from a
            // saved one.
            const auto text = [&](const char* c) { return rs->value(QString::fromLatin1(c)).toString(); };
            // The budget goes through a double, so 50 prints as "50" and 0 as "0" whatever form
            // the column returns.
            out << text("Category") + ":" + text("SubCategory") + "|" + text("Type") + "|" + text("PeriodID") + "|"
                       + QString::number(rs->value(QStringLiteral("Budget")).toDouble()) + "|" + text("Description");
        }
        return out;
    }

private slots:
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        // The category's own row is the one with an empty SubCategory; type -1 is shown as Expense
        // in the window and 1 as Income.
        run("INSERT INTO tblCategory (Category, SubCategory, [Type], Budget, Description) "
            "VALUES ('Food', '', -1, 0, 'Eating')");
        // The id has to be read before the two sub-categories are added, since it is both Food's
        // id and the lower bound that dump() uses.
        m_food = m_first = lastId("tblCategory", "CategoryID");
        m_groceries = addCategory("Food", "Groceries");
        addCategory("Food", "Dining");
    }
    // Dropping the fixture here ends the old one before init() builds the next; the assignment in
    // init() alone would build the new one first.
    void cleanup() { m_fx.reset(); }

    // Each row gives the stored row to show, the entries to make, the answer to queue, the one box
    // expected and the table afterwards. An empty table list stands for a refused Save.
    void save_data() {
        QTest::addColumn<QString>("shown");      // "", "Food" or "Food:Groceries"
        QTest::addColumn<QString>("category");   // "keep": as shown
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("type");       // "keep", "none" or the entry
        QTest::addColumn<QString>("period");     // "keep", "none" or the entry ("" the empty one)
        QTest::addColumn<QString>("budget");
        QTest::addColumn<int>("answer");         // to "Amend Category"
        QTest::addColumn<QString>("box");        // "title: text" of the one box; empty: none
        QTest::addColumn<QStringList>("rows");   // empty: nothing changed, the window stays

        // The starting rows in dump() order: index 0 is Food itself, 1 is Dining, 2 is Groceries.
        // Cases that change one row reuse the others from here.
        const QStringList food{"Food:|-1||0|Eating", "Food:Dining|-1||0|", "Food:Groceries|-1||0|"};
        const QString x100(100, QLatin1Char('x'));
        // An expense budget keeps its sign: 50 is stored as 50 and only the type, -1, marks it as
        // an expense. Monthly is stored as period 6.
        QTest::newRow("new category, expense budget kept as typed")
            << "" << "Travel" << "" << "Expense" << "Monthly" << "50" << 0 << ""
            << food + QStringList{"Travel:|-1|6|50|note"};
        // Both new rows carry the same type, period, budget and description, so Travel gets 25 as
        // well as Travel:Flights.
        QTest::newRow("new sub-category under a new name adds two rows")
            << "" << "Travel" << "Flights" << "Income" << "Monthly" << "25" << 0 << ""
            << food + QStringList{"Travel:|1|6|25|note", "Travel:Flights|1|6|25|note"};
        // Food exists already, so one row is added and Food's own row keeps its description
        // "Eating" and its empty period.
        QTest::newRow("new sub-category under a stored category")
            << "" << "Food" << "Snacks" << "Expense" << "Monthly" << "10" << 0 << ""
            << QStringList{food[0], food[1], food[2], "Food:Snacks|-1|6|10|note"};
        // Although Food was opened for editing, its row stays as it was. The new row takes the
        // type shown for Food, -1, and period 0 because none was chosen.
        QTest::newRow("sub-category typed over a stored category adds it")
            << "Food" << "keep" << "Takeaway" << "keep" << "keep" << "0" << 0 << ""
            << QStringList{food[0], food[1], food[2], "Food:Takeaway|-1|0|0|note"};
        // Only the edited row takes the other entries, here "note" and period 0. Its
        // sub-categories get the new name and keep their own period, budget and description.
        QTest::newRow("rename asks and spreads")
            << "Food" << "Meals" << "" << "keep" << "keep" << "0" << int(vbYes)
            << "Amend Category: Do you want to amend the name for this category and all sub categories"
            << QStringList{"Meals:|-1|0|0|note", "Meals:Dining|-1||0|", "Meals:Groceries|-1||0|"};
        // Answering No gives up the whole Save, not just the spreading: nothing is written and the
        // window stays open.
        QTest::newRow("rename declined") << "Food" << "Meals" << "" << "keep" << "keep" << "0" << int(vbNo)
                                         << "Amend Category: Do you want to amend the name for this category and "
                                            "all sub categories"
                                         << QStringList();
        // FOOD differs from the stored Food by case alone, so it must pass the duplicate check for
        // the row being edited and still count as a rename.
        QTest::newRow("letter case alone asks too")
            << "Food" << "FOOD" << "" << "keep" << "keep" << "0" << int(vbYes)
            << "Amend Category: Do you want to amend the name for this category and all sub categories"
            << QStringList{"FOOD:|-1|0|0|note", "FOOD:Dining|-1||0|", "FOOD:Groceries|-1||0|"};
        QTest::newRow("type of a category spreads without a question")
            << "Food" << "keep" << "" << "Income" << "keep" << "0" << 0 << ""
            << QStringList{"Food:|1|0|0|note", "Food:Dining|1||0|", "Food:Groceries|1||0|"};
        QTest::newRow("type of a sub-category stays with it")
            << "Food:Groceries" << "keep" << "keep" << "Income" << "keep" << "0" << 0 << ""
            << QStringList{food[0], food[1], "Food:Groceries|1|0|0|note"};
        // Type and period are both missing here, yet only the type is reported: the type is
        // checked first and the first failure ends the Save.
        QTest::newRow("budget without a type") << "" << "Travel" << "" << "none" << "none" << "50" << 0
                                               << "Save Warning: You need to enter a Budget Type, when setting a budget"
                                               << QStringList();
        // Any budget other than zero needs a period, so -5 is held to the same rule as 5.
        QTest::newRow("negative budget without a period")
            << "" << "Travel" << "" << "Expense" << "none" << "-5" << 0
            << "Save Warning: You need to select a Budget Period, when setting a budget" << QStringList();
        QTest::newRow("zero budget needs no period") << "" << "Travel" << "" << "Expense" << "none" << "0" << 0 << ""
                                                     << food + QStringList{"Travel:|-1|0|0|note"};
        // An empty budget box counts as 0, so it passes without a period too.
        QTest::newRow("budget typed without a period is not stored")
            << "" << "Travel" << "" << "Expense" << "none" << "" << 0 << ""
            << food + QStringList{"Travel:|-1|0|0|note"};
        // Choosing the empty entry differs from having no choice: the budget of 50 is accepted and
        // stored with period 0, where "none" would bring the period warning.
        QTest::newRow("empty period entry keeps the budget")
            << "Food" << "keep" << "" << "keep" << "" << "50" << 0 << ""
            << QStringList{"Food:|-1|0|50|note", food[1], food[2]};
        // The lower-case "food" collides with the stored Food, so names are compared without
        // regard to case.
        QTest::newRow("duplicate category") << "" << "food" << "" << "Expense" << "none" << "0" << 0
                                            << "Duplicate Record: Category already exists" << QStringList();
        // The blanks around the name are dropped before the comparison, which also ignores case,
        // so " groceries " meets the stored Groceries.
        QTest::newRow("duplicate sub-category") << "" << "Food" << " groceries " << "Expense" << "none" << "0" << 0
                                                << "Duplicate Record: Sub category already exists" << QStringList();
        QTest::newRow("empty category") << "" << "" << "" << "Expense" << "none" << "0" << 0
                                        << "Save Warning: You need to enter a Category" << QStringList();
        // This row and the next fix the limit from both sides: 100 characters are stored whole,
        // 101 are refused.
        QTest::newRow("100 characters") << "" << x100 << "" << "Expense" << "none" << "0" << 0 << ""
                                        << food + QStringList{x100 + ":|-1|0|0|note"};
        QTest::newRow("101 characters") << "" << x100 + "y" << "" << "Expense" << "none" << "0" << 0
                                        << "Save Warning: Category must be less than 100 characters long"
                                        << QStringList();
        QTest::newRow("letters for a budget") << "" << "Travel" << "" << "Expense" << "Monthly" << "ten" << 0
                                              << "Save Warning: Please enter a valid value for Budget"
                                              << QStringList();
    }
    void save() {
        QFETCH(QString, shown);
        QFETCH(QString, category);
        QFETCH(QString, sub);
        QFETCH(QString, type);
        QFETCH(QString, period);
        QFETCH(QString, budget);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(QStringList, rows);
        // The whole table is kept, not just the rows dump() shows, so a refused Save is also
        // checked against the rows the data file brought along.
        const QStringList before = tableRows("tblCategory");
        ScriptedMessages script;
        // An answer is queued only for rows that expect the question; 0 stands for none.
        if (answer) script.answer(answer);
        FrmCategory dialog;
        // Id 0 goes with Add. For Edit, any text other than "Food" opens Groceries, so a new value
        // in the "shown" column needs a branch here.
        dialog.open(shown.isEmpty() ? DialogMode::Add : DialogMode::Edit, shown.isEmpty() ? 0 : shown == "Food" ? m_food : m_groceries);
        bool stillOpen = false;
        ModalScript hook([&](QDialog&) {
            if (category != "keep") dialog.cmbCategory->setEditText(category);
            if (sub != "keep") dialog.txtSubCategory->setText(sub);
            choose(dialog.cmbType, type);
            choose(dialog.cmbBudgetPeriod, period);
            dialog.txtBudget->setText(budget);
            // The same description is entered in every case, so "note" in an expected row marks it
            // as written by this Save.
            dialog.txtDescription->setText("note");
            dialog.cmdAccept->click();
            // This has to be read inside the script: once showModal() has returned, the window is
            // closed whether or not Save accepted the entries.
            stillOpen = dialog.isVisible();
        });
        dialog.showModal();
        // The exact count also catches a second warning after the first, which comparing the last
        // box alone would miss.
        QCOMPARE(script.count(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) QCOMPARE(script.last().title + ": " + script.last().text, box);
        if (rows.isEmpty()) {
            QVERIFY(stillOpen);
            QCOMPARE(tableRows("tblCategory"), before);
        } else {
            QVERIFY(!stillOpen);
            QCOMPARE(dump(), rows);
        }
    }

    // A stored row is shown with its category chosen, its period and budget;
    // a sub-category locks the category box.
    void showsTheStoredRow() {
        // The stored values 1 and 6 are the ones the window must show as Income and Monthly
        // further down.
        run(QStringLiteral("UPDATE tblCategory SET [Type] = 1, PeriodID = 6, Budget = 12.5, Description = 'weekly shop' "
                           "WHERE CategoryID = %1").arg(m_groceries));
        FrmCategory dialog;
        dialog.open(DialogMode::Edit, m_groceries);
        ModalScript hook([&](QDialog&) {
            QCOMPARE(dialog.cmbCategory->currentText(), QStringLiteral("Food"));
            // The entry behind the box carries the id of Food's own row, not that of the
            // sub-category being shown.
            QCOMPARE(dialog.cmbCategory->currentData().toInt(), m_food);
            QVERIFY(dialog.cmbCategory->isLocked());
            QCOMPARE(dialog.txtSubCategory->text(), QStringLiteral("Groceries"));
            QCOMPARE(dialog.cmbType->currentText(), QStringLiteral("Income"));
            QCOMPARE(dialog.cmbBudgetPeriod->currentText(), QStringLiteral("Monthly"));
            QCOMPARE(dialog.cmbBudgetPeriod->itemText(0), QString());
            QCOMPARE(dialog.cmbBudgetPeriod->findText("Once"), -1);
            QCOMPARE(dialog.txtBudget->text(), FormatAmount(12.5));
            QCOMPARE(dialog.txtDescription->text(), QStringLiteral("weekly shop"));
            QVERIFY(dialog.cmdDelete->isEnabled());
            QVERIFY(dialog.cmdMerge->isEnabled());
            // Add New: empty, unlocked, no period list's empty entry; the type stays.
            dialog.cmdNew->click();
            QCOMPARE(dialog.Tag, DialogMode::Add);
            QVERIFY(!dialog.cmbCategory->isLocked());
            QVERIFY(dialog.cmbCategory->currentText().isEmpty());
            QVERIFY(dialog.txtSubCategory->text().isEmpty());
            QCOMPARE(dialog.txtBudget->text(), FormatAmount(0));
            QCOMPARE(dialog.cmbBudgetPeriod->currentIndex(), -1);
            QVERIFY(dialog.cmbBudgetPeriod->findText("") < 0);
            QCOMPARE(dialog.cmbType->currentText(), QStringLiteral("Income"));
            QVERIFY(!dialog.cmdMerge->isEnabled());
        });
        dialog.showModal();
    }

    // Credit and Debit keep their names in any letter case; their type,
    // budget and description change. Enter in the description saves.
    void creditIsLocked() {
        // Row 1 belongs to the data file and not to init(). Storing it in capitals shows that the
        // lock does not depend on the spelling "Credit".
        run("UPDATE tblCategory SET Category = 'CREDIT' WHERE CategoryID = 1");
        FrmCategory dialog;
        dialog.open(DialogMode::Edit, 1);
        ModalScript hook([&](QDialog&) {
            QVERIFY(dialog.cmbCategory->isLocked());
            // Focus changes take effect only in the active window, so the test waits for it before
            // it sends keys.
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.cmbCategory->setFocus();
            QTest::keyClicks(dialog.cmbCategory, "x");
            QCOMPARE(dialog.cmbCategory->currentText(), QStringLiteral("CREDIT"));
            choose(dialog.cmbType, "Expense");
            dialog.txtDescription->setFocus();
            // The cursor goes to the end first, so the typed "in" follows the stored "Credit" and
            // gives "Creditin".
            QTest::keyClick(dialog.txtDescription, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(dialog.txtDescription, "in");
            QTest::keyClick(dialog.txtDescription, Qt::Key_Return);
        });
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        QCOMPARE(rowsOf("Select Category, [Type], Description from tblCategory Where CategoryID = 1"),
                 QStringList{"CREDIT|-1|Creditin"});
    }

    // A write the data file refuses: reported, the window stays with the
    // entries, and neither of the two rows of a new sub-category is left.
    void failingWriteKeepsEntries() {
        const QStringList before = tableRows("tblCategory");
        // The trigger refuses only rows with a sub-category, so Travel's own row could be stored
        // by itself. The unchanged table at the end shows that the two rows stand or fall
        // together.
        run("CREATE TRIGGER refuse_sub BEFORE INSERT ON tblCategory WHEN NEW.SubCategory <> '' "
            "BEGIN SELECT RAISE(ABORT, 'disk refused'); END");
        ScriptedMessages script;
        FrmCategory dialog;
        dialog.open(DialogMode::Add, 0);
        ModalScript hook([&](QDialog&) {
            dialog.cmbCategory->setEditText("Travel");
            dialog.txtSubCategory->setText("Flights");
            dialog.cmdAccept->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.cmbCategory->currentText(), QStringLiteral("Travel"));
            QCOMPARE(dialog.txtSubCategory->text(), QStringLiteral("Flights"));
        });
        dialog.showModal();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        // Only the trigger's own words are looked for, which leaves the rest of the message free
        // to change.
        QVERIFY2(script.last().text.contains("disk refused"), qPrintable(script.last().text));
        QCOMPARE(tableRows("tblCategory"), before);
    }

    // Delete asks; a category in use stays, an unused sub-category goes.
    void deleteAsksAndKeepsUsed() {
        const int account = addAccount("Current");
        // One transaction is enough to make Groceries a category in use; Dining and Food have none
        // of their own.
        run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date]) "
                           "VALUES (%1, %2, 1, 0, -3, #01/02/2024#)").arg(account).arg(m_groceries));
        // Each pass has its own message script with a single Yes. Groceries is tried first, alone,
        // then Food with everything under it.
        for (int id : {m_groceries, m_food}) {
            ScriptedMessages script;
            script.answer(vbYes);
            FrmCategory dialog;
            dialog.open(DialogMode::Edit, id);
            ModalScript hook([&](QDialog&) { dialog.cmdDelete->click(); });
            // The window closes as accepted even when the row is kept, and the question is still
            // the last box, so no further message follows it.
            QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
            QCOMPARE(script.last().title + ": " + script.last().text,
                     QStringLiteral("Delete Item?: Do you wish to delete this item?"));
        }
        // Groceries is used; Dining went with the attempt on Food, which keeps Groceries.
        QCOMPARE(dump(), (QStringList{"Food:|-1||0|Eating", "Food:Groceries|-1||0|"}));
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCategory)
#include "test_category.moc"
