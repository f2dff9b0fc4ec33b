/*
 * Keeps named report definitions in the settings store and offers them in an editable combo box.
 * Report n is a value "Item<n>" with the shown name plus a sub-key <n> with its fields, and the
 * combo box carries n as item data to tie the two together. Saving writes the opener's copy, def,
 * to the store; selecting reads a stored definition into the shared report state and accepts;
 * closing by the button puts def back into that state and rejects. The opener has to fill def
 * before the dialog is shown, since activation reads it too.
 */
#include "reportframe/FrmReport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "platform/SettingsStore.h"
#include "platform/ModRegAPI.h"
#include "common/ui/ModForms.h"
#include "datafile/TransferFile.h"
#include "platform/MessageService.h"
#include "platform/SortOrder.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/DialogLayout.h"

namespace cv {

namespace {

constexpr int kReportHelp = 800;

QString reportsKey() { return QString::fromLatin1(ReportsKey); }
// For report 7 this is the reports key followed by "\7"; its listed name stands one level up, in
// the value "Item7".
QString definitionKey(int n) { return reportsKey() + QLatin1Char('\\') + QString::number(n); }

// The report number of a value name ("Item7" -> 7; 0 for anything else).
int itemNumber(const QString& valueName) { return valueName.mid(4).toInt(); }

// The caller gets only the text, not whether the value was found, so SelectReport checks the
// number fields as it parses them.
QString readValue(int n, const char* name) {
    QString v;
    QueryRegString(HKEY_CURRENT_USER, definitionKey(n), QString::fromLatin1(name), v);
    return v;
}

} // namespace

FrmReport::FrmReport(ReportFilters& state, QWidget* parent) : ModalDialog(parent), m_state(state) {
    setObjectName(QStringLiteral("FrmReport"));
    lblMType = new QLabel(QStringLiteral("Report Name"), this);
    cmbReports = new QComboBox(this);
    cmbReports->setObjectName(QStringLiteral("cmbReports"));
    cmbReports->setEditable(true);
    // Without this, Enter would add the typed text to the list as an item with no report number
    // behind it.
    cmbReports->setInsertPolicy(QComboBox::NoInsert);
    cmbReports->setMinimumWidth(360);
    cmdDelete = commandButton(this, QStringLiteral("&Delete"), QStringLiteral("Delete"));
    cmdHelp = commandButton(this, QStringLiteral("&Help"), QStringLiteral("Help"));
    cmdSelect = commandButton(this, QStringLiteral("Select &Report"), QStringLiteral("Select Report"));
    cmdAccept = commandButton(this, QStringLiteral("&Save"), QStringLiteral("Save"));
    cmdCancel = commandButton(this, QStringLiteral("&Close"), QStringLiteral("Close"));
    cmdSelect->setDefault(true);

    auto* name = new QHBoxLayout;
    name->addWidget(lblMType);
    name->addWidget(cmbReports, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdDelete, cmdHelp}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {cmdSelect, cmdAccept, cmdCancel}) buttons->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(12);
    top->addLayout(name);
    top->addLayout(buttons);

    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { SelectReport(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Close(); });
    setWindowHelp(this, {cmdHelp}, kReportHelp);
    SetFormCaption(this, QStringLiteral("Custom Reports"));
}

void FrmReport::onActivate() {
    SetFormCaption(this, QStringLiteral("Custom Reports"));
    // Both buttons stay off when the store lists no report; LoadAllReports turns them on
    // otherwise.
    cmdDelete->setEnabled(false);
    cmdSelect->setEnabled(false);
    cmdAccept->setEnabled(def.RReport != 0);
    LoadAllReports();
}

// Rebuilds the combo box from the store and leaves it with no selection and no text, so anything
// typed is lost. SetReg and DelReg both end here.
void FrmReport::LoadAllReports() {
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, reportsKey(), values, count);
    cmbReports->clear();
    cmbReports->setEditText(QString());
    if (count == 0) return;
    cmdDelete->setEnabled(true);
    cmdSelect->setEnabled(true);
    // The enumerated values count from 1, not 0.
    for (int i = 1; i <= count; ++i) {
        const QString shown = values.data(i);
        if (shown.isEmpty()) continue;
        // The list is sorted by text, as the designed box was.
        int at = 0;
        while (at < cmbReports->count() && sortorder::compareText(cmbReports->itemText(at), shown) <= 0) ++at;
        // A name goes after those that compare equal to it. Its report number travels along as
        // item data, so the sorted position says nothing about the number.
        cmbReports->insertItem(at, shown, itemNumber(values.name(i)));
    }
    // Qt makes the first item put into an empty combo box the current one; this undoes it, so that
    // no report counts as chosen until the user picks one.
    cmbReports->setCurrentIndex(-1);
    cmbReports->setEditText(QString());
}

// Extends sVal in place when both dates are set: "Food" with the dates A and B becomes "Food (A -
// B)", and the Date field is stored as "A#B". The same name with another range is therefore a
// separate report.
bool FrmReport::SetReg(QString& sVal) {
    QString date;
    if (!def.RDateStart.isEmpty() && !def.RDateEnd.isEmpty()) {
        sVal += QStringLiteral(" (") + def.RDateStart + QStringLiteral(" - ") + def.RDateEnd + QLatin1Char(')');
        date = def.RDateStart + QLatin1Char('#') + def.RDateEnd;
    }
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, reportsKey(), values, count);
    int n = 0;
    int highest = 0;
    for (int i = 1; i <= count; ++i) {
        highest = std::max(highest, itemNumber(values.name(i)));
        // The full name, date range included, has to match exactly, case too; the report found
        // keeps its number and is overwritten.
        if (values.data(i) == sVal) n = itemNumber(values.name(i));
    }
    // A new name gets the number after the highest in use: Item1, Item2 and Item5 lead to 6, an
    // empty list to 1. Gaps are not filled.
    if (n == 0) n = highest + 1;
    const QString key = definitionKey(n);
    const QList<std::pair<const char*, QString>> fields = {
        {"Report", QString::number(def.RReport)},
        {"Account", def.RAccount},
        {"Category", def.RCategory},
        {"CategoryP", QString::number(def.RCategoryParent)},
        {"Payee", def.RPayee},
        {"Invest", def.RInvest},
        {"InvestAction", def.RInvestAction},
        {"Keyword", def.RKeyword},
        {"Text", def.RText},
        {"Columns", def.RColumns},
        {"Widths", def.RWidths},
        {"Date", date},
        {"Currency", def.RCurrency},
    };
    // The definition first, the listed name last: a name in the list always
    // has its whole definition behind it.
    bool ok = true;
    // After the first failed write the && skips all the others, the listed name included.
    for (const auto& [name, text] : fields)
        ok = ok && SetRegString(HKEY_CURRENT_USER, key, QString::fromLatin1(name), text);
    ok = ok && SetRegString(HKEY_CURRENT_USER, reportsKey(), QStringLiteral("Item") + QString::number(n), sVal);
    LoadAllReports();
    return ok;
}

// strData is the report number as text: "7" matches the value "Item7", whose name is compared from
// its fifth character on.
void FrmReport::DelReg(const QString& strData) {
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, reportsKey(), values, count);
    for (int i = 1; i <= count; ++i) {
        if (values.name(i).mid(4) != strData) continue;
        // The name goes first, the reverse of the order in SetReg, so that a break between the two
        // calls does not leave a listed name without its definition.
        DeleteRegValue(HKEY_CURRENT_USER, reportsKey(), values.name(i));
        DeleteRegKey(HKEY_CURRENT_USER, reportsKey() + QLatin1Char('\\') + strData);
    }
    LoadAllReports();
}

void FrmReport::Save() {
    const QString typed = cmbReports->currentText();
    // A blank name could neither be seen in the list nor deleted.
    if (typed.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter a name for the report"), vbInformation, QStringLiteral("Custom Reports"));
        return;
    }
    // SetReg may append the date range to its argument and its reload empties the combo box, so
    // the name as typed is kept apart for the message and the state.
    QString sVal = typed;
    bool saved = false;
    {
        // The definition and its name in the list are saved together or not
        // at all, and this dialog says what failed.
        SettingsBatch batch(SettingsBatch::Failure::CallerTells);
        saved = SetReg(sVal);
        // finish() stands first because && would otherwise skip it after a failed SetReg. Both
        // have to succeed for the report to count as saved.
        saved = batch.finish() && saved;
    }
    if (!saved) {
        // The reload in SetReg ran while the batch was still open, so the list is read again now
        // that it has ended.
        LoadAllReports();
        ShowError(QStringLiteral("The report \"") + typed + QStringLiteral("\" could not be saved."));
        return;
    }
    m_state.CustomReportName = typed;
    // Save stays off until the dialog is activated again.
    cmdAccept->setEnabled(false);
}

void FrmReport::SelectReport() {
    const int index = cmbReports->currentIndex();
    // In an editable combo box the current index can stay on an item while its text is being
    // changed. Only an unchanged listed name is applied; a half-typed one does nothing.
    if (index < 0 || cmbReports->currentText() != cmbReports->itemText(index)) return;
    const int n = cmbReports->itemData(index).toInt();
    // The settings file is outside input: id lists and action codes are
    // rebuilt from their integers before they can reach SQL.
    m_state.CustomReportName = cmbReports->itemText(index);
    bool ok = false;
    const int report = readValue(n, "Report").toInt(&ok);
    // The bounds are those of a short. A number outside them or unreadable leaves the report in
    // the state as it was.
    if (ok && report >= -32768 && report <= 32767) m_state.CustomReport = short(report);
    m_state.FilterAccount = readIdList(readValue(n, "Account"));
    m_state.FilterCategory = readIdList(readValue(n, "Category"));
    const double parent = readValue(n, "CategoryP").toDouble(&ok);
    // Unlike the report number, a value that cannot be read does not keep the former setting but
    // becomes 0.
    m_state.FilterCategoryParent = ok && std::isfinite(parent) && std::abs(parent) < 32768 ? short(std::lround(parent)) : 0;
    m_state.FilterPayee = readIdList(readValue(n, "Payee"));
    m_state.FilterInvestment = readIdList(readValue(n, "Invest"));
    m_state.FilterInvestmentAction = readInvestmentAction(readValue(n, "InvestAction"));
    m_state.FilterKeyword = readIdList(readValue(n, "Keyword"));
    m_state.FilterText = readValue(n, "Text");
    m_state.ColumnExclude = readValue(n, "Columns");
    m_state.ColumnWidths = readValue(n, "Widths");
    m_state.CustomCurr = readValue(n, "Currency");
    const QString date = readValue(n, "Date");
    // The range is stored as one text, and an empty one means that no date filter applies.
    m_state.FilterDate = !date.isEmpty();
    m_state.CustomDate = date;
    accept();
}

// Undoes what is in the state by writing back each field of def. The report name is not among
// them, so a name set by an earlier Save stays.
void FrmReport::Close() {
    m_state.CustomReport = def.RReport;
    m_state.FilterAccount = def.RAccount;
    m_state.FilterCategory = def.RCategory;
    m_state.FilterCategoryParent = def.RCategoryParent;
    m_state.FilterPayee = def.RPayee;
    m_state.FilterInvestment = def.RInvest;
    m_state.FilterInvestmentAction = def.RInvestAction;
    m_state.FilterKeyword = def.RKeyword;
    m_state.FilterText = def.RText;
    m_state.ColumnExclude = def.RColumns;
    m_state.ColumnWidths = def.RWidths;
    m_state.CustomCurr = def.RCurrency;
    // The same rule as in SetReg: a start without an end, or the reverse, counts as no range. With
    // both, CustomDate gets the "A#B" form that SelectReport reads from the store.
    const bool range = !def.RDateStart.isEmpty() && !def.RDateEnd.isEmpty();
    m_state.FilterDate = range;
    m_state.CustomDate = range ? def.RDateStart + QLatin1Char('#') + def.RDateEnd : QString();
    reject();
}

void FrmReport::Delete() {
    const int index = cmbReports->currentIndex();
    if (index < 0) return;
    if (MsgBox(QStringLiteral("Do you want to delete the selected report?"), vbYesNo + vbInformation,
               QStringLiteral("Delete Custom Report?")) != vbYes)
        return;
    // The item data, not the shown name, picks the report, so two entries with equal names are
    // still told apart.
    DelReg(QString::number(cmbReports->itemData(index).toInt()));
}

} // namespace cv
