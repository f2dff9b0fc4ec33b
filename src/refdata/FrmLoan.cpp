/*
 * Works out a loan or a mortgage from the typed figures and shows the totals and a monthly table.
 * Tag picks the mode, and its index (0 or 1) selects the frame, boxes and table in each
 * two-element array. CalculateLoan checks the inputs, lets refdata::CalculateTotals do the sums
 * and writes the results to the read-only boxes; LoadHeaders then sets the columns, and poplvLoan
 * or poplvMort reads the boxes back to build the rows. The boxes are thus the state shared between
 * these steps, and the payment must be shown before the table can be filled. The first calculation
 * runs once, on activation, because Tag is set after construction.
 */
#include "refdata/FrmLoan.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "common/ui/AmountEdit.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/ListView.h"
#include "refdata/LoanMath.h"
#include "common/ui/LVPrint.h"

namespace cv {


namespace {

// A maxLength of 0 means no limit on typing, which resultBox relies on.
QLineEdit* numberBox(int maxLength, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (maxLength > 0) LimitTyping(box, maxLength);
    return box;
}

// Takes no focus and borrows the button colour as its background, so it reads as output and the
// Tab key passes it by.
QLineEdit* resultBox(QWidget* parent) {
    QLineEdit* box = numberBox(0, parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    box->setPalette(p);
    return box;
}

// A number as plain text: no digit grouping, the regional decimal separator.
QString plainNumber(double value) {
    // Fifteen significant digits hide the tail of binary rounding: 0.1 years times 12 is
    // 1.2000000000000002 as a double and shows as 1.2.
    QString text = QString::number(value, 'g', 15);
    return text.replace(QLatin1Char('.'), regionalDecimalSeparator());
}

bool readNumber(const QLineEdit* box, double& value) { return ReadAmount(box->text(), value); }

// Whole months as the table counts them, held in 32 bits.
int wholeMonths(double months) {
    // Written as a negated comparison so that NaN, for which every comparison is false, gives 0
    // along with zero and negative values.
    if (!(months > 0)) return 0;
    const double whole = std::floor(months);
    // Converting a double beyond the range of int is undefined, so large values stop at the int
    // maximum. In range the fraction is dropped: 12.7 gives 12.
    return whole >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(whole);
}

} // namespace

// Both frames get their example figures, since Tag is not set yet and either one may be shown. The
// results stay empty until onActivate calculates.
FrmLoan::FrmLoan(QWidget* parent) : ModalDialog(parent) {
    buildLayout();
    // The examples the window opens with.
    txtLoan[0]->setText(FormatAmount(1000));
    txtRate[0]->setText(FormatAmount(5));
    txtPeriod[0]->setText(QStringLiteral("12"));
    txtLoan[1]->setText(FormatAmount(100000));
    txtRate[1]->setText(FormatAmount(5));
    txtPeriod[1]->setText(QStringLiteral("25"));
    txtFixedExpense->setText(FormatAmount(100));
}

FrmLoan::~FrmLoan() = default;

// Builds the frame for index 0 (loan) or 1 (mortgage) and fills that slot of every control array.
// The three fixed-expense and month boxes are created only for index 1, so those pointers are not
// valid until buildLayout has made both frames.
QGroupBox* FrmLoan::buildFrame(int idx) {
    auto* frame = new QGroupBox(this);
    const QString i = QString::number(idx);
    txtLoan[idx] = numberBox(15, frame);
    txtRate[idx] = numberBox(5, frame);
    txtPeriod[idx] = numberBox(5, frame);
    txtPayment[idx] = resultBox(frame);
    txtTInterest[idx] = resultBox(frame);
    txtTPayment[idx] = resultBox(frame);
    // Both tables carry the same object name; the control index tells them apart.
    lvLoan[idx] = new ListView(frame);
    lvLoan[idx]->setObjectName(QStringLiteral("lvLoan"));
    lvLoan[idx]->setControlIndex(idx);
    lvLoan[idx]->setMultiSelect(true);
    lvLoan[idx]->setFullRowSelect(true);
    lvLoan[idx]->setMinimumHeight(220);
    lvLoan[idx]->installEventFilter(this);
    const std::pair<QWidget*, const char*> names[] = {
        {txtLoan[idx], "txtLoan"}, {txtRate[idx], "txtRate"}, {txtPeriod[idx], "txtPeriod"},
        {txtPayment[idx], "txtPayment"}, {txtTInterest[idx], "txtTInterest"}, {txtTPayment[idx], "txtTPayment"}};
    // The index is appended to the name, so the rate boxes become txtRate0 and txtRate1.
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name) + i);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    auto label = [frame](const char* text) { return new QLabel(QString::fromLatin1(text), frame); };
    grid->addWidget(label("Loan Amount"), 0, 0);
    grid->addWidget(txtLoan[idx], 0, 1);
    grid->addWidget(label("Interest Rate (%)"), 1, 0);
    grid->addWidget(txtRate[idx], 1, 1);
    grid->addWidget(label(idx == 0 ? "Period (Months)" : "Period (Years)"), 2, 0);
    grid->addWidget(txtPeriod[idx], 2, 1);
    // First grid row of the results. The loan frame uses rows 0 to 2 for payment, interest and
    // total. The mortgage frame puts the months in row 0, so payment and interest move to rows 1
    // and 2, the fixed expense takes row 3, and the increment below sends the total to row 4.
    int resultRow = 0;
    if (idx == 1) {
        txtFixedExpense = numberBox(15, frame);
        txtFixedExpense->setObjectName(QStringLiteral("txtFixedExpense"));
        txtPeriodMonth = resultBox(frame);
        txtPeriodMonth->setObjectName(QStringLiteral("txtPeriodMonth"));
        txtTotalFixedExpense = resultBox(frame);
        txtTotalFixedExpense->setObjectName(QStringLiteral("txtTotalFixedExpense"));
        grid->addWidget(label("Yearly Fixed Expense"), 3, 0);
        grid->addWidget(txtFixedExpense, 3, 1);
        grid->addWidget(label("Period (Months)"), 0, 3);
        grid->addWidget(txtPeriodMonth, 0, 4);
        resultRow = 1;
    }
    grid->addWidget(label("Monthly Payment"), resultRow, 3);
    grid->addWidget(txtPayment[idx], resultRow, 4);
    grid->addWidget(label("Total Interest"), resultRow + 1, 3);
    grid->addWidget(txtTInterest[idx], resultRow + 1, 4);
    if (idx == 1) {
        grid->addWidget(label("Total Fixed Expense"), resultRow + 2, 3);
        grid->addWidget(txtTotalFixedExpense, resultRow + 2, 4);
        ++resultRow;
    }
    grid->addWidget(label("Total Payment"), resultRow + 2, 3);
    grid->addWidget(txtTPayment[idx], resultRow + 2, 4);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(frame);
    layout->addLayout(grid);
    layout->addWidget(lvLoan[idx], 1);

    // Only boxes that take typing are filtered; the filter reformats them when they lose focus.
    QList<QLineEdit*> inputs{txtLoan[idx], txtRate[idx], txtPeriod[idx]};
    if (idx == 1) inputs << txtFixedExpense;
    for (QLineEdit* box : inputs) box->installEventFilter(this);
    return frame;
}

void FrmLoan::buildLayout() {
    setObjectName(QStringLiteral("FrmLoan"));
    fraLoan = buildFrame(0);
    fraLoan->setObjectName(QStringLiteral("fraLoan"));
    fraMort = buildFrame(1);
    fraMort->setObjectName(QStringLiteral("fraMort"));
    // Stays hidden until onActivate knows the mode and shows one of the two frames.
    fraMort->hide();

    cmdApply = dialogButton(this, "&Apply", "Apply");
    cmdPrint = dialogButton(this, "&Print", "Print");
    cmdCancel = dialogButton(this, "&Close", "Close");
    cmdHelp = dialogButton(this, "&Help", "Help");
    cmdApply->setDefault(true);
    const std::pair<QWidget*, const char*> names[] = {
        {cmdApply, "cmdApply"}, {cmdPrint, "cmdPrint"}, {cmdCancel, "cmdCancel"}, {cmdHelp, "cmdHelp"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdApply, cmdPrint, cmdCancel, cmdHelp}) buttons->addWidget(b);
    buttons->addStretch();

    auto* frames = new QVBoxLayout;
    frames->addWidget(fraLoan);
    frames->addWidget(fraMort);
    auto* top = new QHBoxLayout(this);
    top->addLayout(frames, 1);
    top->addLayout(buttons);
    resize(720, 560);

    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, HelpLoanCalculator);
}

int FrmLoan::modeIndex() const {
    if (Tag == QLatin1String("LOAN")) return 0;
    if (Tag == QLatin1String("MORT")) return 1;
    return -1;
}

void FrmLoan::onActivate() {
    const int idx = modeIndex();
    // The window opens no window of its own: later activations come back
    // from the print dialog and leave the figures as they are.
    if (idx < 0 || m_opened) return;
    // Set before CalculateLoan, whose warning box can lead to another activation while this one is
    // still running.
    m_opened = true;
    SetFormCaption(this, idx == 0 ? QStringLiteral("Loan Calculator") : QStringLiteral("Mortgage Calculator"));
    fraLoan->setVisible(idx == 0);
    fraMort->setVisible(idx == 1);
    CalculateLoan(idx);
}

// A null focus leaves the focus where it is, for warnings that no single box is to blame for.
void FrmLoan::warn(const QString& message, QLineEdit* focus) {
    MsgBox(message, vbInformation, QStringLiteral("Calculation Warning"));
    if (focus) focus->setFocus();
}

// Checks the boxes from top to bottom and stops at the first bad one, with a warning and the focus
// on it. Nothing is written until all checks and the calculation have succeeded, so after a
// refusal the result boxes still hold the previous figures. Zero is refused for amount, rate and
// period.
void FrmLoan::CalculateLoan(int idx) {
    double amount = 0, rate = 0, months = 0, yearlyExpense = 0;
    if (!readNumber(txtLoan[idx], amount) || amount == 0) {
        warn(QStringLiteral("Please enter a valid Loan Amount"), txtLoan[idx]);
        return;
    }
    if (!readNumber(txtRate[idx], rate) || rate == 0) {
        warn(QStringLiteral("Please enter a valid Percentage Rate"), txtRate[idx]);
        return;
    }
    if (!readNumber(txtPeriod[idx], months) || months == 0) {
        warn(QStringLiteral("Please enter a valid Loan Period"), txtPeriod[idx]);
        return;
    }
    // Zero is accepted here, unlike in the checks above: a mortgage may have no fixed expense.
    if (idx == 1 && !readNumber(txtFixedExpense, yearlyExpense)) {
        warn(QStringLiteral("Please enter a valid Fixed Expense"), txtFixedExpense);
        return;
    }
    // From here on the period is in months for both modes: 25 years become 300. The yearly expense
    // is divided by 12 in the call below, so 100 a year goes in as about 8.33 a month.
    if (idx == 1) months *= 12;
    const std::optional<refdata::LoanTotals> t =
        refdata::CalculateTotals(amount, rate, months, idx == 1 ? yearlyExpense / 12 : 0);
    // An empty result means the figures could not be calculated, and no table is built.
    if (!t) {
        warn(QStringLiteral("Values are too large for calculation"), nullptr);
        return;
    }
    if (idx == 1) {
        txtPeriodMonth->setText(plainNumber(months));
        txtTotalFixedExpense->setText(FormatAmount(t->totalExpense));
    }
    txtPayment[idx]->setText(FormatAmount(double(t->payment)));
    txtTPayment[idx]->setText(FormatAmount(t->totalPayment));
    txtTInterest[idx]->setText(FormatAmount(t->totalInterest, mod::InvestmentDecimals));
    // The columns come first, because the rows are filled to match them.
    LoadHeaders(idx);
    if (idx == 0) poplvLoan();
    else poplvMort();
}

// Rebuilds the columns from Tag, not from idx, so both must name the same mode. The column order
// is a contract with fillRows, which sets the cells by position.
void FrmLoan::LoadHeaders(int idx) {
    ListView& lv = *lvLoan[idx];
    lv.clearColumns();
    QStringList headers;
    if (Tag == QLatin1String("LOAN")) headers = {"Period", "Payment", "Principle", "Interest", "Loan"};
    else if (Tag == QLatin1String("MORT")) headers = {"Period", "Payment", "Expense", "Principle", "Interest", "Loan"};
    for (int c = 0; c < headers.size(); ++c)
        lv.addColumn(headers[c], 1440, c == 0 ? lvwColumnLeft : lvwColumnRight);
    // The stored widths; the first time, the columns share the list's width.
    QString stored;
    // The query only tests whether widths are stored for this table; the text it returns is not
    // used here. The width given to addColumn is a start value that one of the two branches
    // replaces.
    if (!lv.columnCount()
        || QueryRegString(HKEY_CURRENT_USER, settingsKey(), ColumnWidthsValueName(lv), stored))
        SetColumnWidths(lv, false);
    else
        FitListViewColumns(lv);
    int bandCode = 0;
    SetListViewStyle(lv, bandCode, false);
}

// Turns the period box into the number of table rows: 2.5 years give 30. A part of a month gets no
// row, although CalculateLoan passes the unrounded period to the totals, so 12.7 months are
// totalled as 12.7 but listed as 12.
int FrmLoan::tableMonths(int idx) const {
    const double period = AmountValue(txtPeriod[idx]->text());
    return wholeMonths(idx == 1 ? period * 12 : period);
}

// Takes the annuity without the expense, and the expense per month. Amount, rate and period are
// read from the boxes again, so the table follows the text on screen.
void FrmLoan::fillRows(int idx, double annuity, double expense) {
    ListView& lv = *lvLoan[idx];
    const QList<refdata::LoanRow> rows = refdata::ScheduleRows(
        AmountValue(txtLoan[idx]->text()), AmountValue(txtRate[idx]->text()), annuity, expense, tableMonths(idx));
    lv.beginUpdate();
    lv.clear();
    for (const refdata::LoanRow& r : rows) {
        ListItem* it = lv.addItem(QString(), QString::number(r.month));
        // Counts the cell positions so that the mortgage's expense can slip in as cell 2. Interest
        // is therefore cell 3 for a loan and cell 4 for a mortgage, as in LoadHeaders.
        int k = 1;
        it->setSubItem(k++, FormatAmount(r.payment));
        if (idx == 1) it->setSubItem(k++, FormatAmount(r.expense));
        it->setSubItem(k++, FormatAmount(r.principle));
        it->setSubItem(k++, FormatAmount(r.interest));
        it->setSubItem(k, FormatAmount(r.balance));
    }
    lv.endUpdate();
}

// An empty payment box means no calculation has succeeded yet, so there is nothing to list.
void FrmLoan::poplvLoan() {
    if (txtPayment[0]->text().isEmpty()) return;
    fillRows(0, AmountValue(txtPayment[0]->text()), 0);
}

// The payment box includes the monthly share of the fixed expense, while fillRows wants the two
// apart. With 100 a year, about 8.33 is taken off the payment to get the annuity.
void FrmLoan::poplvMort() {
    if (txtPayment[1]->text().isEmpty()) return;
    const double expense = AmountValue(txtFixedExpense->text()) / 12;
    fillRows(1, AmountValue(txtPayment[1]->text()) - expense, expense);
}

void FrmLoan::Apply() {
    const int idx = modeIndex();
    if (idx < 0) return;
    CalculateLoan(idx);
    LoadHeaders(idx);
    if (idx == 0) poplvLoan();
    else poplvMort();
}

void FrmLoan::Print() {
    const int idx = modeIndex();
    if (idx < 0) return;
    LVPrint printer;
    printer.LV = lvLoan[idx];
    printer.ReportTitle = idx == 0 ? QStringLiteral("Loan Calculator") : QStringLiteral("Mortgage Calculator");
    printer.PrintList(false);
}

void FrmLoan::SelectAll() {
    const int idx = modeIndex();
    if (idx >= 0) SelectAllItems(*lvLoan[idx]);
}

void FrmLoan::CopySelected() {
    const int idx = modeIndex();
    if (idx < 0) return;
    // The rows are figures, not records: nothing is kept for Paste.
    const QString keys = mod::CopiedKeys;
    // This call may change the shared mod::CopiedKeys, so the value saved above is put back
    // afterwards and an earlier copy of records stays available.
    CopySelectedItems(*lvLoan[idx]);
    mod::CopiedKeys = keys;
}

bool FrmLoan::tableShortcut(QKeyEvent* event) {
    // Compares the whole modifier set, so Ctrl+Shift+A does not count as Ctrl+A and is left to the
    // normal handling.
    if (event->modifiers() != Qt::ControlModifier) return false;
    if (event->key() == Qt::Key_A) SelectAll();
    else if (event->key() == Qt::Key_C) CopySelected();
    else return false;
    event->accept();
    return true;
}

// Serves the shortcuts when the key reaches the window itself; with the focus in a table,
// eventFilter handles them first.
void FrmLoan::keyPressEvent(QKeyEvent* event) {
    if (!tableShortcut(event)) ModalDialog::keyPressEvent(event);
}

// Puts a box into its regular format when it loses focus, by kind: rate, period, or amount for all
// others. Text that is no number becomes zero, which CalculateLoan then refuses, except in the
// fixed expense box.
void FrmLoan::formatInput(QLineEdit* box) {
    double v = 0;
    const bool number = readNumber(box, v);
    if (box == txtRate[0] || box == txtRate[1])
        box->setText(FormatAmount(number ? v : 0, mod::InvestmentDecimals));
    else if (box == txtPeriod[0] || box == txtPeriod[1])
        box->setText(number ? FormatAmount(v, 1) : QStringLiteral("0"));
    else
        box->setText(FormatAmount(number ? v : 0));
}

// Sees the events of both tables and of the input boxes before they do. Returning true swallows an
// event; false passes it on.
bool FrmLoan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == lvLoan[0] || watched == lvLoan[1]) {
            // The window's Ctrl+A and Ctrl+C, before the list's own keys.
            if (event->type() == QEvent::ShortcutOverride) {
                // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it makes the
                // key arrive as an ordinary KeyPress, which tableShortcut then handles; nothing is
                // run at this stage.
                if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_A || key->key() == Qt::Key_C))
                    event->accept();
                return false;
            }
            return tableShortcut(key);
        }
        // The input boxes refuse the minus sign.
        if (event->type() == QEvent::KeyPress && key->text() == QLatin1String("-")) return true;
    } else if (event->type() == QEvent::FocusOut) {
        // The cast gives null for a table, which is then skipped. The event still goes on to the
        // base class, so the box handles its loss of focus as usual.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) formatInput(box);
    }
    return ModalDialog::eventFilter(watched, event);
}

// accept and reject both end here, so the widths are kept however the dialog is closed.
void FrmLoan::done(int result) {
    // The widths of each table that has columns (the other mode's table has
    // none this time, and its stored widths stay).
    for (ListView* lv : lvLoan)
        if (lv->columnCount() > 0) SetColumnWidths(*lv, true);
    ModalDialog::done(result);
}

} // namespace cv
