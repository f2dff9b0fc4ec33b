/*
 * Asks where and how a statement file is to be imported and returns the answers; no row is written
 * here. ask runs the dialog, and onActivate fills the account page. For most kinds of file Accept
 * stores the choice and closes; for a CSV file it goes on to a second page, where LoadCSVPreview
 * cuts the file into columns to choose from. AcceptCSV then checks those choices against the
 * preview rows and lets the real reader try the file. The path must be set before the dialog is
 * shown, because its kind decides which pages appear, and the choice stays unset unless the dialog
 * is accepted.
 */
#include "transfer/ui/FrmImport.h"

#include <QColor>

#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "platform/LeadingNumber.h"
#include "platform/MessageService.h"
#include "platform/SortOrder.h"
#include "platform/ui/FormCaption.h"
#include "store/ImportChecks.h"
#include "store/ui/ItemListAdapters.h"
#include "transfer/Statement.h"
#include "transfer/StatementFile.h"
#include "transfer/StatementKinds.h"
#include "transfer/StatementText.h"
#include "transfer/ui/ImportFile.h"

namespace cv {

namespace {

QPushButton* makeButton(QWidget* parent, const QString& caption, const QString& name, const QString& tip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // Push buttons in a dialog are auto-default in Qt, so the one with the focus would take over
    // Enter. With that off, the default set explicitly on cmdAccept stays where it is.
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
    return b;
}

QComboBox* makeCombo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(140);
    return c;
}

// Gives 0 when nothing is selected. Zero is no date format and no file column, so it can stand for
// "none" in the column map.
int itemData(const QComboBox* c) { return c->currentIndex() < 0 ? 0 : c->currentData().toInt(); }

} // namespace

FrmImport::FrmImport(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmImport"));
    // A sizable window without minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(8.25);
    setFont(verdana);

    // The account page.
    faImport1 = new QWidget(this);
    lstAccount = new QListWidget(faImport1);
    lstAccount->setObjectName(QStringLiteral("lstAccount"));
    lstAccount->setSortingEnabled(false);
    QFont listFont(QStringLiteral("Verdana"));
    listFont.setPointSize(9);
    lstAccount->setFont(listFont);
    Label7 = new QLabel(QStringLiteral("Date Format"), faImport1);
    // Both date boxes are made before the second page exists, so they start as children of the
    // dialog and are moved to their pages by setParent.
    for (int i = 0; i < 2; ++i) cmbDateFormat[i] = makeCombo(this, QStringLiteral("cmbDateFormat%1").arg(i));
    cmbDateFormat[0]->setParent(faImport1);
    Label7->setBuddy(cmbDateFormat[0]);
    chkDuplicates = new QCheckBox(QStringLiteral("Check Duplicates"), faImport1);
    chkDuplicates->setObjectName(QStringLiteral("chkDuplicates"));
    cmdAccept = makeButton(faImport1, QStringLiteral("&Accept"), QStringLiteral("cmdAccept"), QStringLiteral("Select Account"));
    cmdClose = makeButton(faImport1, QStringLiteral("&Close"), QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdNew = makeButton(faImport1, QStringLiteral("A&dd Account"), QStringLiteral("cmdNew"), QStringLiteral("Add New"));
    cmdHelp = makeButton(faImport1, QStringLiteral("&Help"), QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdAccept->setDefault(true);
    {
        auto* v = new QVBoxLayout(faImport1);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(lstAccount, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(Label7);
        row->addWidget(cmbDateFormat[0], 1);
        row->addSpacing(16);
        row->addWidget(chkDuplicates);
        v->addLayout(row);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cmdNew);
        buttons->addStretch();
        buttons->addWidget(cmdHelp);
        buttons->addWidget(cmdAccept);
        buttons->addWidget(cmdClose);
        v->addLayout(buttons);
    }

    // The CSV page.
    faImport2 = new QWidget(this);
    txtSeparator = new QLineEdit(faImport2);
    txtSeparator->setObjectName(QStringLiteral("txtSeparator"));
    txtSeparator->setMaxLength(5);
    txtSeparator->setFixedWidth(70);
    txtSkip = new QLineEdit(QStringLiteral("0"), faImport2);
    txtSkip->setObjectName(QStringLiteral("txtSkip"));
    txtSkip->setMaxLength(5);
    txtSkip->setFixedWidth(70);
    cmbDateFormat[1]->setParent(faImport2);
    cmbColDate = makeCombo(faImport2, QStringLiteral("cmbColDate"));
    cmbColPayee = makeCombo(faImport2, QStringLiteral("cmbColPayee"));
    cmbColCategory = makeCombo(faImport2, QStringLiteral("cmbColCategory"));
    cmbColIncome = makeCombo(faImport2, QStringLiteral("cmbColIncome"));
    cmbColExpense = makeCombo(faImport2, QStringLiteral("cmbColExpense"));
    lvFile = new QTreeWidget(faImport2);
    lvFile->setObjectName(QStringLiteral("lvFile"));
    lvFile->setRootIsDecorated(false);
    lvFile->setAlternatingRowColors(true);
    lvFile->setUniformRowHeights(true);
    cmdAcceptCSV = makeButton(faImport2, QStringLiteral("&Accept"), QStringLiteral("cmdAcceptCSV"), QStringLiteral("Import File"));
    cmdCloseCSV = makeButton(faImport2, QStringLiteral("&Close"), QStringLiteral("cmdCloseCSV"), QStringLiteral("Close"));
    cmdHelpCSV = makeButton(faImport2, QStringLiteral("&Help"), QStringLiteral("cmdHelpCSV"), QStringLiteral("Help"));
    {
        auto* v = new QVBoxLayout(faImport2);
        v->setContentsMargins(0, 0, 0, 0);
        auto* g = new QGridLayout;
        const auto label = [this](const QString& text, QWidget* buddy) {
            auto* l = new QLabel(text, faImport2);
            l->setBuddy(buddy);
            return l;
        };
        g->addWidget(label(QStringLiteral("CSV Separator"), txtSeparator), 0, 0);
        g->addWidget(txtSeparator, 0, 1);
        g->addWidget(label(QStringLiteral("No of Lines to Skip"), txtSkip), 0, 2);
        g->addWidget(txtSkip, 0, 3);
        g->addWidget(label(QStringLiteral("Date Format"), cmbDateFormat[1]), 1, 0);
        g->addWidget(cmbDateFormat[1], 1, 1);
        g->addWidget(label(QStringLiteral("Date Column"), cmbColDate), 2, 0);
        g->addWidget(cmbColDate, 2, 1);
        g->addWidget(label(QStringLiteral("Payee Column"), cmbColPayee), 3, 0);
        g->addWidget(cmbColPayee, 3, 1);
        g->addWidget(label(QStringLiteral("Category Column"), cmbColCategory), 4, 0);
        g->addWidget(cmbColCategory, 4, 1);
        g->addWidget(label(QStringLiteral("Income Column"), cmbColIncome), 5, 0);
        g->addWidget(cmbColIncome, 5, 1);
        g->addWidget(label(QStringLiteral("Expense Column"), cmbColExpense), 6, 0);
        g->addWidget(cmbColExpense, 6, 1);
        auto* note = new QLabel(
            QStringLiteral("Set both Income and Expense to be the same if the data is in the same column."), faImport2);
        note->setWordWrap(true);
        // Spans rows 5 and 6 and columns 2 to 4, which puts the note beside the Income and Expense
        // boxes it speaks of.
        g->addWidget(note, 5, 2, 2, 3);
        g->setColumnStretch(4, 1);
        v->addLayout(g);
        v->addWidget(lvFile, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cmdHelpCSV);
        buttons->addStretch();
        buttons->addWidget(cmdAcceptCSV);
        buttons->addWidget(cmdCloseCSV);
        v->addLayout(buttons);
    }
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(true);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->addWidget(faImport1, 1);
    top->addWidget(faImport2, 1);
    top->addWidget(StatusBar1);
    // Each call links just one pair, so the calls must follow the chain from the list down to
    // Help.
    setTabOrder(lstAccount, cmbDateFormat[0]);
    setTabOrder(cmbDateFormat[0], chkDuplicates);
    setTabOrder(chkDuplicates, cmdAccept);
    setTabOrder(cmdAccept, cmdClose);
    setTabOrder(cmdClose, cmdNew);
    setTabOrder(cmdNew, cmdHelp);

    // A starting value only; the text in the field when the preview is loaded is what cuts the
    // file.
    txtSeparator->setText(mod::ListSeparator);
    SetFormCaption(this, QStringLiteral("Please Select Account to Import to"));
    popDateFormat(0);
    popDateFormat(1);
    faImport2->hide();
    StatusBar1->hide();
    resize(540, 280);

    connect(cmdAccept, &QPushButton::clicked, this, [this] { Accept(); });
    connect(lstAccount, &QListWidget::itemDoubleClicked, this, [this] { Accept(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdCloseCSV, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        // The caller may pass no function, and calling an empty std::function would throw.
        if (accountAdd) accountAdd();
    });
    setWindowHelp(this, {cmdHelp, cmdHelpCSV}, 1600);
    connect(cmdAcceptCSV, &QPushButton::clicked, this, [this] { AcceptCSV(); });
    // activated fires for a choice the user makes, not for changes made in code, so filling and
    // resetting the box in LoadCSVPreview does not start the search for the first date.
    connect(cmbColDate, qOverload<int>(&QComboBox::activated), this, [this] { DateColumnChosen(); });
    // Fires on Enter or on leaving the field rather than at each keystroke. A reload reads the
    // file again and drops the columns already chosen.
    connect(txtSeparator, &QLineEdit::editingFinished, this, [this] { LoadCSVPreview(); });
}

namespace {
// Marks a preview row whose quote is never closed.
constexpr int UnclosedRole = Qt::UserRole + 1;

// Shared by the preview's tooltip and status bar and by the refusal in AcceptCSV, so all of them
// use the same words.
QString unclosedQuote(int line) {
    return QStringLiteral("Line %1: The double quote that opens a field on this line is never closed.").arg(line);
}
} // namespace

// Runs the dialog to its end and returns its choice, which is empty when the user closed it or the
// accounts could not be read at all.
std::optional<ImportChoice> FrmImport::ask(const QString& file, QWidget* parent, std::function<void()> accountAdd) {
    FrmImport dialog(parent);
    // Must come before showModal: onActivate and Accept ask isCsv, which goes by this path.
    dialog.mImportFile = file;
    dialog.accountAdd = std::move(accountAdd);
    dialog.showModal();
    return dialog.m_choice;
}

bool FrmImport::isCsv() const { return statementKindOf(mImportFile) == StatementKind::Csv; }

// Fills the date box of one page. The number stored with each entry, 1 to 3, is the value the date
// check and the import choice get; code should go by it and not by the position in the list.
void FrmImport::popDateFormat(int index) {
    QComboBox* c = cmbDateFormat[index];
    c->clear();
    c->addItem(QStringLiteral("Day/Month/Year"), 1);
    c->addItem(QStringLiteral("Month/Day/Year"), 2);
    c->addItem(QStringLiteral("Year/Month/Day"), 3);
    c->setCurrentIndex(0);
}

void FrmImport::onActivate() {
    // Read into a list of its own first: a data file that cannot be read
    // now (another program holds it) is told, and the list keeps what it
    // showed. Before anything was read there is nothing to choose from, and
    // the import ends without reading its file or writing a row.
    QListWidget fresh;
    try {
        m_data.LoadAccountAll(nullptr, mod::ShowClosedAccounts, asItems(&fresh).get());
    } catch (const std::exception& e) {
        tellImportCannotRead(e);
        // With no list ever read the dialog closes. After an earlier success it stays open with
        // the old accounts, since lstAccount has not been touched yet.
        if (!m_accountsRead) reject();
        return;
    }
    m_accountsRead = true;
    lstAccount->clear();
    // Sorted by text as the program compares text: without regard to case.
    QList<QListWidgetItem*> items;
    while (fresh.count() > 0) items << fresh.takeItem(0);
    // Stable, so accounts whose names compare equal keep the order in which they were loaded.
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return sortorder::compareText(a->text(), b->text()) < 0;
    });
    // takeItem has released the items from fresh, so nothing owns them until addItem hands them to
    // lstAccount.
    for (QListWidgetItem* item : items) lstAccount->addItem(item);
    if (!isCsv()) {
        // Added after the sort so that it stays on top. Its value 0 stands for no single account,
        // and Accept passes it on as it is. A CSV import needs one account for its rows, so the
        // entry is left out there.
        lstAccount->insertItem(0, QStringLiteral("<Import All Accounts Automatically>"));
        lstAccount->item(0)->setData(Qt::UserRole, 0);
    }
    // Leaves nothing chosen, so that Accept asks for an account instead of taking the first one.
    lstAccount->setCurrentRow(-1);
    lstAccount->clearSelection();
    // With an account already set for a CSV file, the dialog goes directly to the settings page
    // and builds the preview anew.
    if (isCsv() && mAccountID != 0) {
        showCsvPage();
        LoadCSVPreview();
    }
}

void FrmImport::Accept() {
    QListWidgetItem* chosen = lstAccount->currentItem();
    // The current item of a list widget need not be selected, so both are tested; after onActivate
    // there is neither.
    if (!chosen || !chosen->isSelected()) {
        MsgBox(QStringLiteral("Please select an Account for the file import"), vbInformation, QStringLiteral("File Import"));
        return;
    }
    mAccountID = chosen->data(Qt::UserRole).toInt();
    if (isCsv() && mAccountID != 0) {
        showCsvPage();
        // Carries the date order over by its number, not its position, so the boxes need not list
        // their entries alike.
        cmbDateFormat[1]->setCurrentIndex(cmbDateFormat[1]->findData(itemData(cmbDateFormat[0])));
        LoadCSVPreview();
        return;
    }
    // The CSV settings stay at their defaults here; AcceptCSV is the place that fills them.
    m_choice = ImportChoice{mAccountID, itemData(cmbDateFormat[0]), chkDuplicates->isChecked(), {}};
    accept();
}

void FrmImport::showCsvPage() {
    SetFormCaption(this, QStringLiteral("Please Select Settings for CSV Import"));
    faImport1->hide();
    faImport2->show();
    StatusBar1->show();
    layout()->setContentsMargins(10, 10, 10, 0);
    // Only ever grows the window: one 540 wide becomes 640, one the user has drawn to 900 stays at
    // 900.
    resize(std::max(width(), 640), std::max(height(), 520));
}

// The preview cuts the file into records by the reader's own rule, so that
// the columns chosen here are the columns the reader takes. A row shows the
// line its record begins on.
void FrmImport::LoadCSVPreview() {
    // The old choices go first, since they refer to columns of the previous cut. If the file then
    // cannot be read, boxes and list stay empty, and AcceptCSV stops at the missing date column.
    for (QComboBox* c : {cmbColDate, cmbColPayee, cmbColCategory, cmbColIncome, cmbColExpense}) c->clear();
    lvFile->clear();
    lvFile->setColumnCount(0);
    lvFile->setHeaderLabels({});
    if (mImportFile.isEmpty()) return;
    // The import's own opener: a pipe cannot hold the window up, and a file
    // too large to import shows nothing (the import then says why).
    StatementFile file;
    QByteArray bytes;
    // The records are views over text, so text must live as long as they do. That is also why the
    // cells below are copied with toString before the next record is read. A failed open or read
    // gives empty text and so no rows.
    const QString text = file.open(mImportFile) && file.readAll(&bytes) ? decodeStatementText(bytes) : QString();
    // A quote that is never closed would swallow every line after it: the
    // preview shows its own line alone, marked, and goes on.
    CsvRecords records(text, txtSeparator->text(), true);
    StatusBar1->clearMessage();
    int columns = 0;
    QList<QTreeWidgetItem*> rows;
    while (records.next()) {
        if (columns == 0) {
            if (records.size() < 2) continue;
            columns = int(records.size());
            QStringList headers{QStringLiteral("Row")};
            // The blank entry with value 0 exists for the category alone, the one column a file
            // may lack.
            cmbColCategory->addItem(QString(), 0);
            for (int k = 1; k <= columns; ++k) {
                headers << QStringLiteral("col%1").arg(k);
                // File column k is stored as k, counted from 1. Tree column 0 holds the line
                // number, so the same k also finds the cell in a preview row.
                for (QComboBox* c : {cmbColDate, cmbColPayee, cmbColCategory, cmbColIncome, cmbColExpense})
                    c->addItem(QStringLiteral("col%1").arg(k), k);
            }
            lvFile->setHeaderLabels(headers);
        }
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::number(records.line()));
        // How many lines the record spans, for the count of lines to skip.
        row->setData(0, Qt::UserRole, records.lastLine() - records.line() + 1);
        // Fields beyond the width set by the first row are not shown, and a shorter record leaves
        // its last cells empty. Field k, counted from 0, goes into tree column k + 1.
        for (int k = 0; k < std::min(int(records.size()), columns); ++k) row->setText(k + 1, records.field(k).toString());
        if (records.unclosed()) {
            row->setData(0, UnclosedRole, true);
            const QString why = unclosedQuote(records.line());
            for (int k = 0; k <= columns; ++k) {
                row->setForeground(k, QColor(Qt::red));
                row->setToolTip(k, why);
            }
            // The status bar keeps the first such line; the later ones are marked in red and
            // explained by their tooltips.
            if (StatusBar1->currentMessage().isEmpty()) StatusBar1->showMessage(why);
        }
        rows << row;
    }
    // From here the tree owns the rows; until then they are held by this list alone.
    lvFile->addTopLevelItems(rows);
    // A combo box selects its first entry by itself when it is filled. Resetting it to -1 makes
    // the user choose, and lets AcceptCSV see which box was left open.
    for (QComboBox* c : {cmbColDate, cmbColPayee, cmbColCategory, cmbColIncome, cmbColExpense}) c->setCurrentIndex(-1);
    for (int k = 0; k <= columns; ++k) lvFile->resizeColumnToContents(k);
}

// Read in the CSV page's date order; a refused cell shows its warning with
// the line it is on.
bool FrmImport::cellReadsAsDate(const QString& cell, int line) {
    // The check is given a copy, so the cell in the preview stays as the file wrote it.
    QString copy = cell;
    ImportVerdict verdict = runImportDateCheck(copy, itemData(cmbDateFormat[1]));
    if (!verdict.warning.isEmpty()) verdict.warning = QStringLiteral("Line %1: ").arg(line) + verdict.warning;
    showImportWarning(verdict);
    return verdict.taken;
}

// Proposes the number of lines to skip from the chosen date column, by walking the rows down to
// the first one that reads as a date.
void FrmImport::DateColumnChosen() {
    if (cmbColDate->currentIndex() < 0) return;
    const int col = itemData(cmbColDate);
    // The lines of the rows before the first date: a row whose quoted text
    // holds line breaks counts each of its lines.
    int skip = 0;
    for (int i = 0; i < lvFile->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvFile->topLevelItem(i);
        if (cellReadsAsDate(row->text(col), row->text(0).toInt())) break;
        // Adds lines, not rows: a first row whose quoted text covers two lines and a second row of
        // one line give 3 when the third row holds the first date. If no row reads as a date, the
        // lines of all the rows are added up.
        skip += std::max(1, row->data(0, Qt::UserRole).toInt());
    }
    txtSkip->setText(QString::number(skip));
}

// The checks go from cheap to costly: columns chosen, quotes closed, cells readable, then a trial
// run of the reader. The first failure is told and returns with the dialog still open and no
// choice stored.
void FrmImport::AcceptCSV() {
    const struct {
        QComboBox* box;
        const char* message;
    } required[] = {{cmbColDate, "Please select the column for the Date Column"},
                    {cmbColPayee, "Please select the column for the Payee Column"},
                    {cmbColIncome, "Please select the column for the Income Column"},
                    {cmbColExpense, "Please select the column for the Expense Column"}};
    for (const auto& r : required) {
        // The category may stay open. When the loop gets to Income, an unset category box takes
        // its blank first entry, so the column map says CATEGORY:0.
        if (r.box == cmbColIncome && cmbColCategory->currentIndex() < 0 && cmbColCategory->count() > 0)
            cmbColCategory->setCurrentIndex(0);
        if (r.box->currentIndex() < 0) {
            MsgBox(QString::fromLatin1(r.message), vbInformation, QStringLiteral("File Import"));
            r.box->setFocus();
            return;
        }
    }
    // The reader refuses a file with a quote that is never closed: say so
    // here, where the line is in view.
    for (int i = 0; i < lvFile->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvFile->topLevelItem(i);
        if (!row->data(0, UnclosedRole).toBool()) continue;
        // Selects the row, so that the line named in the message can be found in the preview.
        lvFile->setCurrentItem(lvFile->topLevelItem(i));
        MsgBox(unclosedQuote(row->text(0).toInt()) + QStringLiteral("\r\nCorrect the file, then import it again."),
               vbInformation, QStringLiteral("File Import"));
        return;
    }
    const int date = itemData(cmbColDate), income = itemData(cmbColIncome), expense = itemData(cmbColExpense);
    const int s = leadingWholeNumber(txtSkip->text(), countReading);
    for (int k = s + 1; k <= lvFile->topLevelItemCount(); ++k) {
        const QTreeWidgetItem* row = lvFile->topLevelItem(k - 1);
        // An empty date cell is let through. For any other that does not read, cellReadsAsDate is
        // called first, so its warning with the line comes before the message about the column.
        if (!row->text(date).trimmed().isEmpty() && !cellReadsAsDate(row->text(date), row->text(0).toInt())) {
            MsgBox(QStringLiteral("col %1 Is not a Date Column").arg(date), vbInformation, QStringLiteral("File Import"));
            return;
        }
        // Income and expense may be the same column, which is then simply read twice; blank cells
        // pass, as a row often fills one of the two.
        for (int col : {income, expense}) {
            double value = 0;
            // Each cell finds its decimal mark by itself here, so "12,50" in one row and "12.50"
            // in another both read. The trial run further down is what holds the file to one mark.
            if (!row->text(col).trimmed().isEmpty() && !readStatementAmount(row->text(col), &value)) {
                MsgBox(QStringLiteral("col %1 Is not a Numeric Column").arg(col), vbInformation,
                       QStringLiteral("File Import"));
                return;
            }
        }
    }
    int skip = s;
    if (lvFile->topLevelItemCount() > 0) {
        const int f = lvFile->topLevelItem(0)->text(0).toInt();
        if (f != 1 && s < f) skip = f;
    }
    txtSkip->setText(QString::number(skip));
    // The date order is that of the CSV page, while the duplicates box belongs to the account
    // page, which is hidden by now but keeps its state.
    ImportChoice choice{mAccountID, itemData(cmbDateFormat[1]), chkDuplicates->isChecked(), {}};
    choice.csv.separator = txtSeparator->text();
    choice.csv.skipLines = skip;
    // Dates in column 1, payees in 3, no category and both amounts in 4 give
    // "DATE:1,PAYEE:3,CATEGORY:0,INCOME:4,EXPENSE:4".
    choice.csv.columnMap = QStringLiteral("DATE:%1,PAYEE:%2,CATEGORY:%3,INCOME:%4,EXPENSE:%5")
                               .arg(date)
                               .arg(itemData(cmbColPayee))
                               .arg(itemData(cmbColCategory))
                               .arg(income)
                               .arg(expense);
    // The reader reads the whole file with one decimal mark, which a cell
    // read alone cannot show: ask the reader itself, so that a file it
    // would refuse is named here, with its line, while the page is open.
    StatementFile file;
    QByteArray bytes;
    // A file that cannot be opened or read at this moment skips the trial, and the choice is
    // accepted without it.
    if (file.open(mImportFile) && file.readAll(&bytes)) {
        // The statement is made for its errors alone and then dropped; the caller gets the
        // settings, not the rows.
        const Statement st = ImportCSVFile(bytes, choice.csv);
        if (!st.ok()) {
            const StatementError& refused = st.errors.first();
            for (int i = 0; i < lvFile->topLevelItemCount(); ++i) {
                // Compares with the line a row begins on. An error further down in a record of
                // several lines, or in a line the preview left out, matches no row, and the
                // message alone names it.
                if (lvFile->topLevelItem(i)->text(0).toInt() != refused.line) continue;
                lvFile->setCurrentItem(lvFile->topLevelItem(i));
                lvFile->scrollToItem(lvFile->topLevelItem(i));
            }
            MsgBox(refused.describe(), vbInformation, QStringLiteral("File Import"));
            return;
        }
    }
    // Stored last, after the final check, so that ask returns a choice only for settings that got
    // this far.
    m_choice = choice;
    accept();
}

} // namespace cv
