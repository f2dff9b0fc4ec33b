// The name editors (account groups, payment types, keywords, payees) and
// the record list that opens them, driven offscreen on a real data file.
#include <QtTest>
#include <QListWidget>

#include "platform/MessageService.h"
#include "refdata/FrmList.h"
#include "refdata/NameEditors.h"
#include "refdata/ReferenceLists.h"
#include "store/LedgerTestRows.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "RefDataTesting.h"

using namespace cv;
using namespace cvtest;

namespace {

// Where an editor stores its records: the table, its id column and the column holding the name. It
// lets one test body build its SQL for four editors.
struct Table {
    QString table, key, name;
};

// Maps the editor word of the data rows to its table. Any word that is not listed means payees, so
// a misspelled one silently checks tblPayees. The words must stay in step with makeEditor, which
// falls back in the same way.
Table tableOf(const QString& editor) {
    if (editor == QLatin1String("ACCOUNTTYPE")) return {"tblAccountType", "AccountTypeID", "AccountType"};
    if (editor == QLatin1String("PAYMENT")) return {"tblPayments", "PaymentID", "Payment"};
    if (editor == QLatin1String("KEYWORDS")) return {"tblKeywords", "KeywordID", "Keyword"};
    return {"tblPayees", "PayeeID", "Payee"};
}

// Returns the editor through its common base, which is enough for the shared name box and buttons.
// Only the payee editor takes the merge argument; the others ignore it, and the cases here leave
// it null.
std::unique_ptr<FrmNameEditor> makeEditor(const QString& editor, IPayeeCategoryDialogs* merge = nullptr) {
    if (editor == QLatin1String("ACCOUNTTYPE")) return std::make_unique<FrmAccountTypes>();
    if (editor == QLatin1String("PAYMENT")) return std::make_unique<FrmPayments>();
    if (editor == QLatin1String("KEYWORDS")) return std::make_unique<FrmKeywords>();
    return std::make_unique<FrmPayees>(merge);
}

// Looks up an id by name. The four values go into one arg call, which fills all places in a single
// pass, so a percent sign within a name is not mistaken for a further place. The name is quoted
// because it may hold apostrophes.
int idOf(const Table& t, const QString& name) {
    return scalar(QStringLiteral("Select %1 from %2 Where %3 = %4")
                      .arg(t.key, t.table, t.name, db::quoteText(name)))
        .toInt();
}

// The names stored in a table, exactly as stored.
QStringList namesOf(const Table& t) { return rowsOf(QStringLiteral("Select %1 from %2").arg(t.name, t.table)); }

int addKeyword(const QString& word) {
    run(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES (%1)").arg(db::quoteText(word)));
    return lastId(QStringLiteral("tblKeywords"), QStringLiteral("KeywordID"));
}

// Adds a transaction that uses the given payee and payment type, and returns its id. The
// parameters run account, payee, payment, but the columns run payment before payee, so the arg
// calls below are in a different order from the parameters. Category 3 and amount -10 are fillers.
int addTransaction(int account, int payee, int payment = 1) {
    run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date]) "
                       "VALUES (%1, 3, %2, %3, -10, #01/02/2024#)")
            .arg(account)
            .arg(payment)
            .arg(payee));
    return lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
}

} // namespace

// Most cases share one shape: prepare rows, call open with a mode and an id, drive the dialog from
// a ModalScript lambda while showModal blocks, then compare the table with what it held before.
// The later cases put the record list in front and let it call an editor. What matters throughout
// is when a dialog closes, when it stays open and which boxes it raised.
class TestNameEditors : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;

private slots:
    // Runs before every case and data row, so each starts from a fresh data file that already has
    // rows of its own, such as the payment type with id 1. The two payee names differ in their
    // Investment flag, which lets the duplicate check be tried across both sorts.
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        // A row of each table for the duplicate and edit cases.
        run("INSERT INTO tblPayments (Payment, Description) VALUES ('Cash', 'Notes and coins')");
        addKeyword(QStringLiteral("Tax"));
        addPayee(QStringLiteral("Acme Stores"));
        addPayee(QStringLiteral("ACME Fund"), 1);   // an investment
    }
    // The old fixture has to go before init builds the next one, since the assignment there would
    // construct the new one while the old still exists.
    void cleanup() { m_fx.reset(); }

    // Save: the empty name, the duplicate checks (any letter case, blanks
    // around), the record's own name, the length limit and what is stored.
    void save_data() {
        // Two empty cells steer the case: an empty shown opens the editor in Add, and an empty
        // refusal means the save must succeed. A row with a refusal leaves stored empty, as it is
        // not looked at then.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("shown");     // the stored name opened in Edit; empty: Add
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");   // the box's text; empty: saved
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");    // the name stored

        const QString longName = QString(100, QLatin1Char('x'));
        QTest::newRow("group empty") << "ACCOUNTTYPE" << "" << "" << "You need to enter an Account Group"
                                     << "Save Warning" << "";
        QTest::newRow("payment empty") << "PAYMENT" << "" << "" << "You need to enter a Payment Type"
                                       << "Save Warning" << "";
        // A stored record is cleared and saved, so this also shows that the old keyword survives
        // the refusal.
        QTest::newRow("keyword empty") << "KEYWORDS" << "Tax" << "" << "You need to enter a Keyword"
                                       << "Save Warning" << "";
        QTest::newRow("payee empty") << "PAYEE" << "" << "" << "You need to enter a Payee" << "Save Warning" << "";
        // Collides with a group the fresh data file already holds. Blanks at both ends and letter
        // case are ignored for the comparison.
        QTest::newRow("group duplicate, other case, blanks")
            << "ACCOUNTTYPE" << "" << "  bank ACCOUNTS " << "Account group already exists" << "Duplicate Record" << "";
        // Editing Cash into the name of another record. The record's own id is left out of the
        // check, but that must not switch the check off.
        QTest::newRow("payment duplicate of another") << "PAYMENT" << "Cash" << "IMPORT" << "Payment already exists"
                                                      << "Duplicate Record" << "";
        QTest::newRow("keyword duplicate") << "KEYWORDS" << "" << "tax" << "Keyword already exists"
                                           << "Duplicate Record" << "";
        // Payees and investments live in one table, and the check covers both: "acme fund" meets
        // "ACME Fund", whose Investment flag is 1.
        QTest::newRow("payee named like an investment") << "PAYEE" << "" << "acme fund" << "Payee already exists"
                                                        << "Duplicate Record" << "";
        // Without leaving out the record itself, saving it unchanged would be refused as its own
        // duplicate.
        QTest::newRow("own name unchanged") << "PAYMENT" << "Cash" << "Cash" << "" << "" << "Cash";
        // The name equals the stored one apart from case, so it passes the check, yet the new
        // spelling must be written.
        QTest::newRow("own name in other case") << "PAYEE" << "Acme Stores" << "ACME STORES" << "" << ""
                                                << "ACME STORES";
        // Blanks are dropped for comparing only, not for storing.
        QTest::newRow("blanks kept as typed") << "ACCOUNTTYPE" << "" << "  Pensions " << "" << "" << "  Pensions ";
        // Three blanks are not an empty name, because emptiness is judged on the text as typed.
        QTest::newRow("blanks only") << "PAYEE" << "" << "   " << "" << "" << "   ";
        QTest::newRow("apostrophes kept") << "KEYWORDS" << "" << "Don't 'skip'" << "" << "" << "Don't 'skip'";
        // The longest name that fits, stored whole. The next row types one more character: the box
        // drops the "y", and the save goes through with the first 100.
        QTest::newRow("100 characters") << "PAYEE" << "" << longName << "" << "" << longName;
        QTest::newRow("101st character refused") << "ACCOUNTTYPE" << "" << longName + "y" << "" << "" << longName;
    }
    void save() {
        QFETCH(QString, editor);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, title);
        QFETCH(QString, stored);
        const Table t = tableOf(editor);
        const int id = shown.isEmpty() ? 0 : idOf(t, shown);
        // Stops a wrong name in a data row. Edit with id 0 opens an empty new record, so the case
        // would otherwise go on with the wrong mode.
        QVERIFY(shown.isEmpty() || id > 0);
        const QStringList before = tableRows(t.table);
        ScriptedMessages script;
        auto dialog = makeEditor(editor);
        dialog->open(shown.isEmpty() ? DialogMode::Add : DialogMode::Edit, id);
        bool stillOpen = false;
        QString boxText;
        ModalScript hook([&](QDialog&) {
            // Holds for both modes: the stored name in Edit and an empty box in Add.
            QCOMPARE(dialog->txtName->text(), shown);
            // The box must be emptied first, or the typed keys would be added to the name shown.
            dialog->txtName->clear();
            dialog->txtName->setFocus();
            QTest::keyClicks(dialog->txtName, typed);   // typed, so the box's limit counts
            dialog->cmdAccept->click();
            // Taken right after the click, because showModal ends the dialog whether or not the
            // save was refused.
            stillOpen = dialog->isVisible();
            boxText = dialog->txtName->text();
        });
        const int result = dialog->showModal();

        if (!refusal.isEmpty()) {
            QVERIFY(stillOpen);
            QCOMPARE(boxText, typed);   // the entry stays for another try
            QCOMPARE(script.count(), 1);
            QCOMPARE(script.last().text, refusal);
            QCOMPARE(script.last().title, title);
            // Plain information with no question flags, unlike the Yes/No style of the delete
            // question.
            QCOMPARE(script.last().style, int(vbInformation));
            QCOMPARE(tableRows(t.table), before);
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(script.count(), 0);
        const QStringList names = namesOf(t);
        QVERIFY2(names.contains(stored), qPrintable(names.join(" / ")));
        // Add makes one row more, and Edit must leave the count alone.
        QCOMPARE(names.size(), before.size() + (shown.isEmpty() ? 1 : 0));
        // Together with the count this shows that the row was rewritten in place. For "ACME
        // STORES" the old spelling "Acme Stores" must be gone.
        if (!shown.isEmpty() && shown != stored) QVERIFY(!names.contains(shown));
        // The payee editor must not turn a payee into an investment, neither when adding nor when
        // rewriting.
        if (editor == QLatin1String("PAYEE"))
            QCOMPARE(scalar(QStringLiteral("Select Investment from tblPayees Where Payee = ") + db::quoteText(stored))
                         .toInt(),
                     0);
    }

    // The stored row is shown with its description; Save writes a changed one.
    void editShowsAndRewritesDescription() {
        const int cash = idOf(tableOf("PAYMENT"), "Cash");
        FrmPayments dialog;
        dialog.open(DialogMode::Edit, cash);
        ModalScript hook([&](QDialog&) {
            QCOMPARE(dialog.txtDescription->text(), QStringLiteral("Notes and coins"));
            // A stored payment type other than Import can be deleted and renamed; importIsLocked
            // shows the exception.
            QVERIFY(dialog.cmdDelete->isEnabled());
            QVERIFY(!dialog.txtName->isReadOnly());
            dialog.txtDescription->setText("Coins only");
            dialog.cmdAccept->click();
        });
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        QCOMPARE(scalar(QStringLiteral("Select Description from tblPayments Where PaymentID = %1").arg(cash)).toString(),
                 QStringLiteral("Coins only"));
    }

    // Edit without a record is an empty new record, never an earlier one.
    void editWithoutRecordOpensEmpty() {
        FrmPayees dialog(nullptr);
        // An id of 0 names no record, so the editor falls back from Edit to Add, and the checks
        // below read that from Tag and the buttons.
        dialog.open(DialogMode::Edit, 0);
        ModalScript hook([&](QDialog&) {
            QVERIFY(dialog.txtName->text().isEmpty());
            QCOMPARE(dialog.Tag, DialogMode::Add);
            QVERIFY(!dialog.cmdDelete->isEnabled());
            QVERIFY(!dialog.cmdMerge->isEnabled());
        });
        dialog.showModal();
    }

    // The payment type "Import" keeps its name in any letter case; its
    // description changes; Delete asks, closes and leaves it.
    void importIsLocked() {
        // The name is put in capitals before the editor opens, so a lock that compared the exact
        // text "Import" would fail here.
        run("UPDATE tblPayments SET Payment = 'IMPORT' WHERE PaymentID = 1");
        ScriptedMessages script;
        script.answer(vbYes);
        FrmPayments dialog;
        dialog.open(DialogMode::Edit, 1);
        ModalScript hook([&](QDialog&) {
            QVERIFY(dialog.txtName->isReadOnly());
            dialog.txtName->setFocus();
            // Real key events are needed, since setText would change a read-only box all the same.
            QTest::keyClicks(dialog.txtName, "x");
            QCOMPARE(dialog.txtName->text(), QStringLiteral("IMPORT"));
            dialog.txtDescription->setText("From the bank");
            // The locked name must not block the save; only the description differs afterwards.
            dialog.cmdAccept->click();
        });
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        QCOMPARE(scalar("Select Description from tblPayments Where PaymentID = 1").toString(),
                 QStringLiteral("From the bank"));

        FrmPayments again;
        again.open(DialogMode::Edit, 1);
        // Takes the Yes queued at the start. The save before it raised no box, so the answer is
        // still waiting.
        ModalScript hook2([&](QDialog&) { again.cmdDelete->click(); });
        // The editor closes as if the delete had worked, and only the row count below tells that
        // the record stayed.
        QCOMPARE(again.showModal(), int(QDialog::Accepted));
        QCOMPARE(script.last().title, QStringLiteral("Delete Item?"));
        QCOMPARE(script.last().text, QStringLiteral("Do you wish to delete this item?"));
        QCOMPARE(count("from tblPayments Where PaymentID = 1"), 1);
        // Add New unlocks the name box.
        FrmPayments third;
        third.open(DialogMode::Edit, 1);
        ModalScript hook3([&](QDialog&) {
            // The lock belongs to the record shown, so it has to be lifted when the same dialog
            // moves on to a new one.
            third.cmdNew->click();
            QVERIFY(!third.txtName->isReadOnly());
            QVERIFY(third.txtName->text().isEmpty());
        });
        third.showModal();
    }

    // Delete asks, and keeps what is in use without a word; a keyword goes
    // with its links to transactions.
    void deleteKeepsUsedRows_data() {
        // used tells whether something refers to the record, gone whether Delete removes it. The
        // two are opposites except for keywords, which go even when in use. The test body reads
        // used only for groups and payees; payment types and keywords get a transaction
        // regardless.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("gone");
        QTest::newRow("group used by an account") << "ACCOUNTTYPE" << true << false;
        QTest::newRow("group unused") << "ACCOUNTTYPE" << false << true;
        QTest::newRow("payee with a transaction") << "PAYEE" << true << false;
        QTest::newRow("payee unused") << "PAYEE" << false << true;
        QTest::newRow("payment type with a transaction") << "PAYMENT" << true << false;
        QTest::newRow("keyword on a transaction") << "KEYWORDS" << true << true;
    }
    void deleteKeepsUsedRows() {
        QFETCH(QString, editor);
        QFETCH(bool, used);
        QFETCH(bool, gone);
        const Table t = tableOf(editor);
        int id = 0;
        int account = addAccount("Current");
        if (editor == "ACCOUNTTYPE") {
            run("INSERT INTO tblAccountType (AccountType) VALUES ('Spare')");
            id = lastId(t.table, t.key);
            // No Where clause: every account is moved to the spare group, which is enough to make
            // it used.
            if (used) run(QStringLiteral("UPDATE tblAccounts SET AccountTypeID = %1").arg(id));
        } else if (editor == "PAYEE") {
            id = idOf(t, "Acme Stores");
            if (used) addTransaction(account, id);
        } else if (editor == "PAYMENT") {
            id = idOf(t, "Cash");
            // The payment type under test goes in as the third argument; the payee merely fills
            // the row.
            addTransaction(account, idOf(tableOf("PAYEE"), "Acme Stores"), id);
        } else {
            id = idOf(t, "Tax");
            const int trans = addTransaction(account, idOf(tableOf("PAYEE"), "Acme Stores"));
            // A keyword is tied to a transaction by a row in the link table, not by a column of
            // the transaction.
            run(QStringLiteral("INSERT INTO tblKeywordLink (KeywordID, TransactionID) VALUES (%1, %2)").arg(id).arg(trans));
        }
        ScriptedMessages script;
        script.answer(vbYes);
        auto dialog = makeEditor(editor);
        dialog->open(DialogMode::Edit, id);
        ModalScript hook([&](QDialog&) { dialog->cmdDelete->click(); });
        QCOMPARE(dialog->showModal(), int(QDialog::Accepted));
        // One box, the question. A record that is kept gets no second box explaining why.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().style, int(vbYesNo | vbInformation));
        QCOMPARE(count(QStringLiteral("from %1 Where %2 = %3").arg(t.table, t.key).arg(id)), gone ? 0 : 1);
        // The link must go with its keyword, or it would point to an id that no longer exists.
        if (editor == "KEYWORDS") QCOMPARE(count(QStringLiteral("from tblKeywordLink")), 0);
    }

    // Add New over a stored record, then Delete: closes without asking or deleting.
    void addNewThenDeleteAsksNothing() {
        const Table t = tableOf("KEYWORDS");
        const int tax = idOf(t, "Tax");
        ScriptedMessages script;
        FrmKeywords dialog;
        dialog.open(DialogMode::Edit, tax);
        ModalScript hook([&](QDialog&) {
            // Add New switches the open dialog to Add without closing it. From then on the editor
            // must have let go of the Tax record, or the Delete below would remove it.
            dialog.cmdNew->click();
            QCOMPARE(dialog.Tag, DialogMode::Add);
            QVERIFY(dialog.txtName->text().isEmpty());
            dialog.cmdDelete->click();
        });
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        // Nothing stored is shown, so there is nothing to ask about, and no answer was queued
        // either.
        QCOMPARE(script.count(), 0);
        // The same id proves that the row was left alone and not deleted and added again.
        QCOMPARE(idOf(t, "Tax"), tax);
    }

    // A write the data file refuses is reported; the editor stays open with
    // the entries and the table is as it was.
    void failingWriteKeepsEntries_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("shown");
        // Two rows add and two rewrite, so both the insert and the update path meet a refusing
        // table.
        QTest::newRow("new group") << "ACCOUNTTYPE" << "";
        QTest::newRow("payment type rewritten") << "PAYMENT" << "Cash";
        QTest::newRow("new keyword") << "KEYWORDS" << "";
        QTest::newRow("payee rewritten") << "PAYEE" << "Acme Stores";
    }
    void failingWriteKeepsEntries() {
        QFETCH(QString, editor);
        QFETCH(QString, shown);
        const Table t = tableOf(editor);
        const int id = shown.isEmpty() ? 0 : idOf(t, shown);
        const QStringList before = tableRows(t.table);
        // Set up after the id and the snapshot are read and before the editor opens. The editor
        // can still load its record; only the save fails.
        refuseWrites(t.table);
        ScriptedMessages script;
        auto dialog = makeEditor(editor);
        dialog->open(shown.isEmpty() ? DialogMode::Add : DialogMode::Edit, id);
        bool stillOpen = false;
        ModalScript hook([&](QDialog&) {
            dialog->txtName->setText("Renamed");
            // The box exists only in editors with a description, so the pointer may be null and is
            // tested before each use.
            if (dialog->txtDescription) dialog->txtDescription->setText("typed words");
            dialog->cmdAccept->click();
            stillOpen = dialog->isVisible();
            QCOMPARE(dialog->txtName->text(), QStringLiteral("Renamed"));
            if (dialog->txtDescription) QCOMPARE(dialog->txtDescription->text(), QStringLiteral("typed words"));
        });
        dialog->showModal();
        QVERIFY(stillOpen);
        // Just the error report; the names typed here pass the editor's own checks first.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        QVERIFY2(script.last().text.contains("disk refused"), qPrintable(script.last().text));
        QCOMPARE(tableRows(t.table), before);
    }

    // The description box takes 200 characters; Enter makes a new line
    // there, while Enter in the name box saves.
    void descriptionBoxAndEnter() {
        FrmAccountTypes dialog;
        dialog.open(DialogMode::Add, 0);
        ModalScript hook([&](QDialog&) {
            dialog.activateWindow();
            // Focus and key handling depend on an active window, so the keys are sent only once
            // the dialog has become active.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.txtDescription->setFocus();
            QTest::keyClicks(dialog.txtDescription, QString(199, QLatin1Char('d')));
            // The line break is the 200th character: 199 letters plus this one. The "more" typed
            // next is dropped whole.
            QTest::keyClick(dialog.txtDescription, Qt::Key_Return);
            QTest::keyClicks(dialog.txtDescription, "more");
            QCOMPARE(dialog.txtDescription->text(), QString(199, QLatin1Char('d')) + "\n");
            // Still open, so Enter was taken by the description box and did not reach the default
            // button.
            QVERIFY(dialog.isVisible());
            dialog.txtName->setFocus();
            // Enter in the name box saves through this default button.
            QVERIFY(dialog.cmdAccept->isDefault());
            QTest::keyClicks(dialog.txtName, "Pensions");
            QTest::keyClick(dialog.txtName, Qt::Key_Return);
        });
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        // The line break is stored along with the letters and counts towards the 200.
        QCOMPARE(scalar("Select Description from tblAccountType Where AccountType = 'Pensions'").toString(),
                 QString(199, QLatin1Char('d')) + "\n");
    }

    // ---- the record list

    // Opened for a kind: its rows; Edit and Delete wait for a chosen entry,
    // also after a Delete; Edit and Add New hand the editor the record.
    void recordList() {
        run("INSERT INTO tblPayments (Payment) VALUES ('Visa')");
        const int visa = lastId("tblPayments", "PaymentID");
        QList<QPair<QString, int>> opened;
        // Stands in for the editor, recording what the list hands over. It refers to list inside
        // that object's own constructor call, which works because the lambda runs only later, on a
        // button click.
        FrmList list("PAYMENT", [&](QWidget* owner, DialogMode mode, int id) {
            QCOMPARE(owner, static_cast<QWidget*>(&list));
            opened << qMakePair(dialogModeWord(mode), id);
            // Plays an editor that saved a new record, so the list has to read the table again to
            // show it.
            if (mode == DialogMode::Add) run("INSERT INTO tblPayments (Payment) VALUES ('Online')");
        });
        ScriptedMessages script;
        QStringList shown;
        ModalScript hook([&](QDialog&) {
            for (int i = 0; i < list.lstGeneric->count(); ++i) shown << list.lstGeneric->item(i)->text();
            QVERIFY(!list.cmdEdit->isEnabled());
            QVERIFY(!list.cmdDelete->isEnabled());
            QVERIFY(list.cmdEdit->isDefault());
            // shown was filled in row order, so the position of the text in it is also the row in
            // the list.
            list.lstGeneric->item(shown.indexOf("Visa"))->setSelected(true);
            QVERIFY(list.cmdEdit->isEnabled());
            QVERIFY(list.cmdDelete->isEnabled());
            list.cmdEdit->click();
            // Read afresh after the editor: nothing chosen.
            QVERIFY(!list.cmdEdit->isEnabled());
            // Enabled without a chosen entry, and passes id 0 to the editor.
            list.cmdNew->click();
            QVERIFY(!list.lstGeneric->findItems("Online", Qt::MatchExactly).isEmpty());

            // Delete asks with both sentences; "Import" stays, Visa goes.
            script.answer(vbYes);
            // Entries are looked up again by text after each reread, as rows may have moved.
            list.lstGeneric->findItems("Import", Qt::MatchExactly).first()->setSelected(true);
            list.cmdDelete->click();
            QVERIFY(!list.lstGeneric->findItems("Import", Qt::MatchExactly).isEmpty());
            // The choice is cleared even though this Delete removed nothing.
            QVERIFY(!list.cmdEdit->isEnabled());
            QVERIFY(!list.cmdDelete->isEnabled());
            script.answer(vbYes);
            list.lstGeneric->findItems("Visa", Qt::MatchExactly).first()->setSelected(true);
            list.cmdDelete->click();
            QVERIFY(list.lstGeneric->findItems("Visa", Qt::MatchExactly).isEmpty());
            list.cmdCancel->click();
        });
        list.showModal();
        QCOMPARE(list.windowTitle(), QStringLiteral("Corvanta Personal Finance - Payments"));
        // Collected before any button was clicked, so "Online" is not among them.
        QCOMPARE(shown.size(), 3);   // Import, Cash, Visa
        QVERIFY(shown.contains("Import") && shown.contains("Cash"));
        QCOMPARE(opened, (QList<QPair<QString, int>>{{"EDIT", visa}, {"ADD", 0}}));
        // One question for each Delete; keeping Import raises no further box.
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().title, QStringLiteral("Delete Item?"));
        QCOMPARE(script.last().text, QStringLiteral("Do you wish to delete this item? If this item is being used by "
                                                    "existing Transactions, then this item will not be deleted."));
        QCOMPARE(count("from tblPayments Where Payment = 'Import'"), 1);
        QCOMPARE(count("from tblPayments Where Payment = 'Visa'"), 0);
    }

    // The real editors behind the lists: a keyword added through the list
    // shows in it at once; deleting the last one empties the list.
    void listWithItsEditor() {
        // Removes the keyword from init, so the list starts empty and the added one is at row 0.
        run("DELETE FROM tblKeywords");
        ScriptedMessages script;
        ReferenceLists lists;
        QStringList afterAdd, afterDelete;
        // The list and its editor are driven by the same lambda. Each click on the list's buttons
        // runs the editor to its end in a nested call, so the list can be read directly after the
        // click.
        ModalScript hook([&](QDialog& d) {
            if (auto* list = qobject_cast<FrmList*>(&d)) {
                QCOMPARE(list->lstGeneric->count(), 0);
                list->cmdNew->click();
                for (int i = 0; i < list->lstGeneric->count(); ++i) afterAdd << list->lstGeneric->item(i)->text();
                list->lstGeneric->item(0)->setSelected(true);
                list->cmdEdit->click();
                // Read after the editor has closed: its Delete took the only keyword, so the list
                // must show 0 entries.
                afterDelete << QString::number(list->lstGeneric->count());
                list->cmdCancel->click();
            } else if (auto* editor = qobject_cast<FrmKeywords*>(&d)) {
                // The editor opens twice, and Tag tells the visits apart: the first adds Holiday,
                // the second deletes it.
                if (editor->Tag == DialogMode::Add) {
                    editor->txtName->setText("Holiday");
                    editor->cmdAccept->click();
                } else {
                    QCOMPARE(editor->txtName->text(), QStringLiteral("Holiday"));
                    script.answer(vbYes);
                    editor->cmdDelete->click();
                }
            }
        });
        lists.KeywordsShow();
        QCOMPARE(afterAdd, QStringList{"Holiday"});
        QCOMPARE(afterDelete, QStringList{"0"});
        QCOMPARE(count("from tblKeywords"), 0);
    }

    // The bank list opens only with the bank editor it is given.
    void bankListWaitsForItsEditor() {
        QStringList modals;
        // Notes the name of each dialog that opens, without clicking anything in it.
        ModalScript hook([&](QDialog& d) { modals << d.objectName(); });
        ReferenceLists lists;
        lists.BankShow();
        QVERIFY(modals.isEmpty());
        // An editor that does nothing is enough, as only its presence is tested and no button is
        // clicked.
        lists.setBankEditor([](QWidget*, DialogMode, int) {});
        lists.BankShow();
        // One entry for two calls of BankShow: the first opened nothing.
        QCOMPARE(modals, QStringList{"FrmList"});
    }
};

// Provides main for the class above, whose Q_OBJECT code comes from the .moc included below.
QTEST_MAIN(TestNameEditors)
#include "test_nameeditors.moc"
