/*
 * Lets the user tick the report columns to show and hands back the ones left unticked. The opener
 * puts the excluded titles into ReportColumns before showing the dialog; onActivate builds the
 * list from them, and Apply writes the new comma list to the shared ReportFilters and accepts.
 * Closing leaves that state as it was.
 */
#include "reportframe/FrmColumns.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ui/ModForms.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"

namespace cv {

namespace {
constexpr int kColumnsHelp = 800;
}

// Titles are split, stored and joined with commas, so none may contain one. A title is also what
// gets saved, so renaming one stops older exclusions from matching it.
const QStringList& FrmColumns::ReportColumnNames() {
    static const QStringList names = QStringLiteral(
        "Account,Action,Actual,April,August,Balance,Budget,Category,Commission,Currency,Date,December,"
        "Description,Difference,Dividend,Expense,February,Gain,Income,January,July,June,Last Price,March,May,"
        "Name,November,October,Payee,Payment,Payment Type,Price,Quantity,Records,Ref,September,Shares,Status,"
        "Sub Category,Symbol,Total,Year/Month").split(QLatin1Char(','));
    return names;
}

FrmColumns::FrmColumns(ReportFilters& state, QWidget* parent) : ModalDialog(parent), m_state(state) {
    setObjectName(QStringLiteral("FrmColumns"));
    lstColumns = new QListWidget(this);
    lstColumns->setObjectName(QStringLiteral("lstColumns"));
    cmdSelect = new QPushButton(QStringLiteral("&Select All"), this);
    cmdSelect->setToolTip(QStringLiteral("Select All"));
    cmdAccept = new QPushButton(QStringLiteral("&Apply"), this);
    cmdAccept->setToolTip(QStringLiteral("Apply"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setToolTip(QStringLiteral("Close"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setToolTip(QStringLiteral("Help"));
    // Buttons in a dialog are auto-default, so the one with the focus would take the Enter key;
    // with that off, Enter stays with cmdSelect.
    for (QPushButton* b : {cmdSelect, cmdAccept, cmdCancel, cmdHelp}) b->setAutoDefault(false);
    cmdSelect->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->addWidget(lstColumns, 1);
    top->addLayout(buttons);
    resize(380, 460);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { SelectAll(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, kColumnsHelp);
    SetFormCaption(this, QStringLiteral("Pick Columns for Report"));
}

void FrmColumns::onActivate() {
    SetFormCaption(this, QStringLiteral("Pick Columns for Report"));
    // The list is rebuilt from ReportColumns at each activation, which drops ticks that were not
    // applied.
    LoadColumnList(ReportColumns);
    // No item current, so none shows the focus mark.
    cmdSelect->setFocus();
    lstColumns->setCurrentRow(-1);
}

// "Budget,Date" leaves those two unticked and ticks the rest. An empty text splits into one empty
// entry, which matches no title, so everything is ticked.
void FrmColumns::LoadColumnList(const QString& excluded) {
    lstColumns->clear();
    const QStringList exclude = excluded.split(QLatin1Char(','));
    const QStringList& names = ReportColumnNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names.at(i), lstColumns);
        // The position in ReportColumnNames, from which GetExcludedColumns gets the title back
        // without relying on the item's text.
        item->setData(Qt::UserRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Titles compare exactly, case and inner blanks included.
        item->setCheckState(exclude.contains(names.at(i)) ? Qt::Unchecked : Qt::Checked);
    }
}

// False means that nothing was ticked and the user has been told; names is then empty and must not
// be stored. With everything ticked it returns true, also with an empty text, which excludes
// nothing.
bool FrmColumns::GetExcludedColumns(QString& names) const {
    QStringList unticked;
    int ticked = 0;
    for (int i = 0; i < lstColumns->count(); ++i) {
        const QListWidgetItem* item = lstColumns->item(i);
        if (item->checkState() == Qt::Checked)
            ++ticked;
        else
            unticked << ReportColumnNames().value(item->data(Qt::UserRole).toInt());
    }
    if (ticked == 0) {
        MsgBox(QStringLiteral("Please select at least one column for the report"), vbInformation,
               QStringLiteral("Pick Columns"));
        names.clear();
        return false;
    }
    names = unticked.join(QLatin1Char(','));
    return true;
}

void FrmColumns::SelectAll() {
    for (int i = 0; i < lstColumns->count(); ++i) lstColumns->item(i)->setCheckState(Qt::Checked);
}

void FrmColumns::Apply() {
    QString names;
    // Leaves before the state is touched, so the dialog stays open with the old exclusions in
    // place.
    if (!GetExcludedColumns(names)) return;
    m_state.ColumnExclude = names;
    accept();
}

} // namespace cv
