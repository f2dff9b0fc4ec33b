// Merging payees and categories: the dialog's refusals and question, the
// moved transactions and schedules (read back with SQL), a merge the data
// file refuses half-way, and the editors' Merge buttons.
#include <QtTest>

#include "platform/MessageService.h"
#include "refdata/FrmCategory.h"
#include "refdata/FrmMerge.h"
#include "refdata/NameEditors.h"
#include "refdata/ReferenceLists.h"
#include "store/LedgerTestRows.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "RefDataTesting.h"

using namespace cv;
using namespace cvtest;

namespace {

// Adds three rows for one record: two transactions and one schedule that carry id in the given
// column. The other column gets a filler, payee 0 or category 3, so a row never counts for a
// second record under test. Two calls for different payees thus give each of them 3 uses. The
// column must be PayeeID or CategoryID, spelled exactly; with other text both fillers are used and
// id is dropped.
void addRows(int account, const QString& column, int id) {
    const QString payee = column == "PayeeID" ? QString::number(id) : QStringLiteral("0");
    const QString category = column == "CategoryID" ? QString::number(id) : QStringLiteral("3");
    for (int i = 0; i < 2; ++i)
        run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date]) "
                           "VALUES (%1, %2, 1, %3, -4, #01/02/2024#)").arg(account).arg(category, payee));
    run(QStringLiteral("INSERT INTO tblSchedule (AccountID, CategoryID, PaymentID, PayeeID, PeriodID, Amount, DateFrom) "
                       "VALUES (%1, %2, 1, %3, 6, -4, #01/03/2024#)").arg(account).arg(category, payee));
}

// Counts the rows that name the record in both tables that a merge has to move. One call of
// addRows raises the result by 3, and the checks below are built on that step.
int uses(const QString& column, int id) {
    return count(QStringLiteral("from tblTransactions Where %1 = %2").arg(column).arg(id))
         + count(QStringLiteral("from tblSchedule Where %1 = %2").arg(column).arg(id));
}

// Selects the entry by its full text. When the text is not in the list, findText gives -1, which
// setCurrentIndex takes as no selection, and the caller can test the returned -1.
int pick(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(i);
    return i;
}

} // namespace

// Each case sets lMergeID, Tag and the shown name by hand, as an opener of the merge dialog must
// do before showModal. showModal blocks, so the clicks sit in a ModalScript lambda that runs while
// the dialog is open, and message boxes are answered from ScriptedMessages. The results are then
// read from the tables, not from the dialog.
class TestMerge : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // Record ids set anew by init. m_old is the payee merged away and m_new the one that receives
    // its rows.
    int m_account = 0, m_old = 0, m_new = 0;

private slots:
    // Qt Test calls this before every case and every data row, so no case sees the rows of
    // another. It leaves 3 uses on each of the two shop payees, and one investment that shares
    // their table.
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        m_account = addAccount("Current");
        m_old = addPayee("Corner Shop");
        m_new = addPayee("Corner Shop Ltd");
        addPayee("ACME Fund", 1);
        addRows(m_account, "PayeeID", m_old);
        addRows(m_account, "PayeeID", m_new);
    }
    // Drops the data file before the next init. The assignment there builds the new fixture first
    // and destroys the old one afterwards, so without this reset two fixtures would exist at the
    // same time.
    void cleanup() { m_fx.reset(); }

    void mergesPayee() {
        ScriptedMessages script;
        // The answer is queued before the dialog runs, because the question comes up inside the
        // click on cmdAccept.
        script.answer(vbYes);
        FrmMerge dialog;
        dialog.lMergeID = m_old;
        dialog.Tag = "PAYEE";
        dialog.txtType->setText("Corner Shop");
        QStringList choices;
        // A failed check inside the lambda returns from the lambda only, so the checks after
        // showModal still run. That is why the entries are collected in choices and judged
        // outside.
        ModalScript hook([&](QDialog&) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Corvanta Personal Finance - Merge Payee"));
            QCOMPARE(dialog.lblType->text(), QStringLiteral("Payee"));
            QCOMPARE(dialog.lblMType->text(), QStringLiteral("Payee to Merge into"));
            QVERIFY(!dialog.txtType->isEnabled());
            QCOMPARE(dialog.cmbMergeType->currentIndex(), -1);
            for (int i = 0; i < dialog.cmbMergeType->count(); ++i) choices << dialog.cmbMergeType->itemText(i);
            QVERIFY(pick(dialog.cmbMergeType, "Corner Shop Ltd") >= 0);
            dialog.cmdAccept->click();
        });
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        QVERIFY(!choices.contains("ACME Fund"));   // investments are no payees to merge into
        // Both shop payees are offered, so the list includes the record being merged. Choosing it
        // is refused only on Accept, which the refusals cases cover.
        QCOMPARE(choices.size(), 2);
        // Two boxes in this order: the question, then the completion notice.
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.boxes().at(0).title, QStringLiteral("Proceed to merge records?"));
        QCOMPARE(script.boxes().at(0).text, QStringLiteral("All records from Corner Shop will be Moved into  the "
                                                           "Corner Shop Ltd to Merge. Do you wish to continue?"));
        QCOMPARE(script.boxes().at(0).style, int(vbYesNo | vbInformation));
        QCOMPARE(script.last().title + ": " + script.last().text, QStringLiteral("Merge Records: Merge completed."));
        QCOMPARE(uses("PayeeID", m_old), 0);
        // 3 rows of its own plus the 3 moved ones. A merge that forgot the schedules would give 5
        // here and leave 1 on the old payee.
        QCOMPARE(uses("PayeeID", m_new), 6);
        // The merge moves the rows but keeps the emptied payee itself.
        QCOMPARE(count(QStringLiteral("from tblPayees Where PayeeID = %1").arg(m_old)), 1);
    }

    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("choice");   // "self": the merged record itself; "": none
        QTest::addColumn<QString>("text");
        QTest::newRow("no payee chosen") << "PAYEE" << "" << "Please select a Payee to Merge records to";
        QTest::newRow("payee into itself") << "PAYEE" << "self"
                                           << "Payee and Payee to Merge into can not be the same.";
        QTest::newRow("no category chosen") << "CATEGORY" << "" << "Please select a Category to Merge records to";
        QTest::newRow("category into itself") << "CATEGORY" << "self"
                                              << "Category and Category to Merge into can not be the same.";
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, choice);
        QFETCH(QString, text);
        // Payees reuse the record from init, while a category has to be created here since init
        // adds none.
        const int self = kind == "PAYEE" ? m_old : addCategory("Hobbies");
        // Both tables in one list, so a single comparison afterwards shows that neither was
        // touched.
        const QStringList before = rowsOf("Select * from tblTransactions") + rowsOf("Select * from tblSchedule");
        ScriptedMessages script;
        FrmMerge dialog;
        dialog.lMergeID = self;
        dialog.Tag = kind;
        dialog.txtType->setText(kind == "PAYEE" ? "Corner Shop" : "Hobbies");
        bool stillOpen = false;
        ModalScript hook([&](QDialog&) {
            // With an empty choice nothing is picked and the combo stays at its initial -1. For
            // "self" the text in txtType also serves as the search text, so it must match the list
            // entry of the record.
            if (choice == "self") QVERIFY(pick(dialog.cmbMergeType, dialog.txtType->text()) >= 0);
            dialog.cmdAccept->click();
            // Must be read inside the lambda: by the time showModal has returned, the dialog is no
            // longer open in either case.
            stillOpen = dialog.isVisible();
        });
        dialog.showModal();
        QVERIFY(stillOpen);
        // Only the warning appears; the question about moving the records is not reached.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Merge Record Warning"));
        QCOMPARE(script.last().text, text);
        QCOMPARE(rowsOf("Select * from tblTransactions") + rowsOf("Select * from tblSchedule"), before);
    }

    // No closes the window and changes nothing.
    void answerNoChangesNothing() {
        const QStringList before = rowsOf("Select * from tblTransactions");
        ScriptedMessages script;
        script.answer(vbNo);
        FrmMerge dialog;
        dialog.lMergeID = m_old;
        dialog.Tag = "PAYEE";
        dialog.txtType->setText("Corner Shop");
        ModalScript hook([&](QDialog&) {
            pick(dialog.cmbMergeType, "Corner Shop Ltd");
            dialog.cmdAccept->click();
        });
        // The result is Accepted after No as well, so a caller cannot tell from it whether
        // anything was merged.
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        QCOMPARE(script.count(), 1);
        QCOMPARE(rowsOf("Select * from tblTransactions"), before);
    }

    // A category moves only the rows of its own id, here into one of its
    // own sub-categories; its other sub-categories keep theirs.
    void mergesCategoryIntoItsSubCategory() {
        const int hobbies = addCategory("Hobbies");
        const int books = addCategory("Hobbies", "Books");
        const int music = addCategory("Hobbies", "Music");
        // Hobbies and Music start with 3 uses each and Books with none, so the counts at the end
        // show which rows moved.
        addRows(m_account, "CategoryID", hobbies);
        addRows(m_account, "CategoryID", music);
        ScriptedMessages script;
        script.answer(vbYes);
        FrmMerge dialog;
        dialog.lMergeID = hobbies;
        dialog.Tag = "CATEGORY";
        dialog.txtType->setText("Hobbies");
        QStringList choices;
        ModalScript hook([&](QDialog&) {
            QCOMPARE(dialog.lblMType->text(), QStringLiteral("Category to Merge into"));
            for (int i = 0; i < dialog.cmbMergeType->count(); ++i) choices << dialog.cmbMergeType->itemText(i);
            pick(dialog.cmbMergeType, "Hobbies:Books");
            dialog.cmdAccept->click();
        });
        dialog.showModal();
        // Every row, sub-categories as "category:sub", by that text descending.
        const int at = choices.indexOf("Hobbies:Music");
        // Checked on its own so that a missing entry fails here and not as a puzzling slice below.
        QVERIFY(at >= 0);
        // Only the three neighbouring entries are compared, so other categories in the list do not
        // matter. Descending order puts the parent after its sub-categories, because "Hobbies" is
        // a prefix of both.
        QCOMPARE(choices.mid(at, 3), (QStringList{"Hobbies:Music", "Hobbies:Books", "Hobbies"}));
        QCOMPARE(script.boxes().at(0).text, QStringLiteral("All records from Hobbies will be Moved into  the "
                                                           "Hobbies:Books to Merge. Do you wish to continue?"));
        QCOMPARE(uses("CategoryID", hobbies), 0);
        QCOMPARE(uses("CategoryID", books), 3);
        QCOMPARE(uses("CategoryID", music), 3);
    }

    // The schedules refuse the move: the transactions stay as they were
    // too, the failure is reported and the window stays.
    void failingMergeMovesNothing() {
        const QStringList before = rowsOf("Select * from tblTransactions") + rowsOf("Select * from tblSchedule");
        // Only updates of tblSchedule fail, so the transactions alone could be moved. SQLite's
        // ABORT undoes the failing statement but not earlier ones in the same transaction, hence
        // the merge itself has to roll back. The trigger fires per updated row, so it needs the
        // schedule that init gave to m_old.
        run("CREATE TRIGGER refuse_move BEFORE UPDATE ON tblSchedule BEGIN SELECT RAISE(ABORT, 'disk refused'); END");
        ScriptedMessages script;
        script.answer(vbYes);
        FrmMerge dialog;
        dialog.lMergeID = m_old;
        dialog.Tag = "PAYEE";
        dialog.txtType->setText("Corner Shop");
        bool stillOpen = false;
        ModalScript hook([&](QDialog&) {
            pick(dialog.cmbMergeType, "Corner Shop Ltd");
            dialog.cmdAccept->click();
            stillOpen = dialog.isVisible();
        });
        dialog.showModal();
        QVERIFY(stillOpen);
        // The question, then the error; the completion notice must not appear.
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        QVERIFY2(script.last().text.contains("disk refused"), qPrintable(script.last().text));
        QCOMPARE(rowsOf("Select * from tblTransactions") + rowsOf("Select * from tblSchedule"), before);
    }

    // The editors' Merge buttons: the merge dialog gets the record and its
    // name; afterwards the editor shows the stored record afresh.
    void editorsOpenTheMerge() {
        addCategory("Food");
        const int groceries = addCategory("Food", "Groceries");
        PayeeCategoryDialogs dialogs;
        QStringList seen;
        // One lambda serves all the dialogs, which open inside each other. The click on an
        // editor's Merge button runs the merge dialog to its end, with a nested call of this
        // lambda, before the editor's branch goes on.
        ModalScript hook([&](QDialog& d) {
            if (auto* payee = qobject_cast<FrmPayees*>(&d)) {
                QVERIFY(payee->cmdMerge->isEnabled());
                // Typed but not saved. The merge dialog is handed this text, while after it closes
                // the box shows "Corner Shop" again, read from the table.
                payee->txtName->setText("typed over");
                payee->cmdMerge->click();
                seen << payee->txtName->text();
            } else if (auto* category = qobject_cast<FrmCategory*>(&d)) {
                category->cmdMerge->click();
            } else if (auto* merge = qobject_cast<FrmMerge*>(&d)) {
                seen << QStringLiteral("%1 %2 %3").arg(merge->Tag).arg(merge->lMergeID).arg(merge->txtType->text());
                QCOMPARE(merge->parentWidget() ? merge->parentWidget()->objectName() : QString(),
                         merge->Tag == "PAYEE" ? QStringLiteral("FrmPayees") : QStringLiteral("FrmCategory"));
                // Cancelling is enough: the editor reloads its record even when nothing was
                // merged.
                merge->cmdCancel->click();
            }
        });
        dialogs.PayeeDialog(DialogMode::Edit, m_old);
        dialogs.CategoryDialog(DialogMode::Edit, groceries);
        // The order proves the nesting: the entry from the merge dialog comes before the text the
        // payee editor shows afterwards.
        QCOMPARE(seen, (QStringList{QStringLiteral("PAYEE %1 typed over").arg(m_old), "Corner Shop",
                                    QStringLiteral("CATEGORY %1 Food:Groceries").arg(groceries)}));
    }
};

// Supplies main with the application object. The class is declared in a .cpp, so the generated
// .moc has to be included below for its slots to be found.
QTEST_MAIN(TestMerge)
#include "test_merge.moc"
