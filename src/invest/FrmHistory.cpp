/*
 * Keeps the list of stored prices, the date and price boxes, and the investment editor's two boxes
 * in step with the database. The opener sets mInvestmentID and the editor boxes before showing the
 * dialog, since activation does the first load. Picking a row copies it into the boxes and sets
 * mbRowPicked, which decides whether Save rewrites that row or stores a price for the date.
 * Successful changes end in RefreshLVHistory, which rebuilds the list and forgets the picked row.
 */
#include "invest/FrmHistory.h"

#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ui/AmountEdit.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "invest/InvestColumns.h"
#include "platform/Clock.h"
#include "platform/LeadingNumber.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ListView.h"
#include "store/StoreSupport.h"

namespace cv {

FrmHistory::FrmHistory(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmHistory"));
    lblInvestment = new QLabel(QStringLiteral("Investment"), this);
    QFont bold = lblInvestment->font();
    bold.setBold(true);
    lblInvestment->setFont(bold);
    dtStock = new DateBox(this);
    txtPrice = new FigureEdit(this);
    cmdDownload = dialogButton(this, "&Download", "Download latest rate", "cmdDownload");
    lvHistory = new ListView(this);
    lvHistory->setObjectName(QStringLiteral("lvHistory"));
    lvHistory->setFullRowSelect(true);
    lvHistory->setHideSelection(false);
    lvHistory->setMinimumSize(300, 220);
    makeRecordButtons(this);

    FieldGrid fields(this);
    fields.addRow("Date", dtStock);
    fields.addRow("Price", txtPrice, cmdDownload);
    auto* left = new QVBoxLayout;
    left->addLayout(fields.layout());
    left->addSpacing(6);
    left->addWidget(lblInvestment);
    left->addWidget(lvHistory, 1);
    frameWithCommands(this, left, commandColumn({cmdAccept, cmdNew, cmdCancel, cmdDelete}, {cmdHelp}));

    chainTabOrder({dtStock, txtPrice, cmdDownload, lvHistory, cmdAccept});

    // Both signals run the same method, which only copies the selected row into the boxes, so
    // running it twice for one click does no harm.
    connect(lvHistory, &ListView::itemClick, this, [this] { PickRow(); });
    connect(lvHistory, &ListView::itemSelect, this, [this] { PickRow(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { Download(); });
    setWindowHelp(this, {cmdHelp}, HelpInvestments);

    SetFormCaption(this, QStringLiteral("Stock Price History"));
    dtStock->setDate(today());
    cmdDelete->setEnabled(false);
}

FrmHistory::~FrmHistory() = default;

// The boxes belong to the editor and are held through QPointer, which turns null if they are
// destroyed; the reload tests them before writing.
void FrmHistory::setEditorBoxes(QLineEdit* lastPrice, QLineEdit* lastDate) {
    m_lastPrice = lastPrice;
    m_lastDate = lastDate;
}

void FrmHistory::onActivate() {
    RefreshLVHistory();
    cmdDelete->setEnabled(false);
}

// Accepting and rejecting both pass through done, so the column widths are kept whichever way the
// dialog closes. They are read while the list still exists on screen.
void FrmHistory::done(int r) {
    SetColumnWidths(*lvHistory, true);
    ModalDialog::done(r);
}

void FrmHistory::RefreshLVHistory() {
    // Reset before anything can return or throw, so that a later Save cannot take a row of the old
    // list for a picked one.
    mbRowPicked = false;
    if (mInvestmentID == 0) return;
    try {
        db::RecordsetPtr inv = m_data.GetInvestment(mInvestmentID);
        if (inv && !inv->Eof()) lblInvestment->setText(inv->value(QStringLiteral("Investment")).toString());
        // The list is reloaded many times, but its columns are added on the first load only.
        if (lvHistory->columnCount() == 0) {
            const double third = lvHistory->widthTwips() / 3;
            lvHistory->addColumn(QStringLiteral("Date"), third, lvwColumnLeft);
            lvHistory->addColumn(QStringLiteral("Price"), third, lvwColumnRight);
        }
        SetColumnWidths(*lvHistory, false);
        // Without kept widths the two columns share the list's width.
        if (!hasStoredColumnWidths(*lvHistory)) {
            for (int i = 1; i <= 2; ++i) lvHistory->column(i)->setWidth(1);
            fitColumnsToWidth(*lvHistory);
        }
        lvHistory->clear();
        db::RecordsetPtr rs = m_data.GetStockHistory(mInvestmentID);
        bool first = true;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const db::Variant d = rs->value(QStringLiteral("Date"));
            const QString date = d.isNull() ? QString() : store::dateText(store::variantDate(d).date());
            const QString price = InvestFigure(rs->value(QStringLiteral("Price")).toDouble());
            // Rows come newest first, so the first one supplies the editor's latest price and
            // date.
            if (first) {
                first = false;
                if (m_lastDate) m_lastDate->setText(date);
                if (m_lastPrice) m_lastPrice->setText(price);
            }
            // The row key is the history id followed by an asterisk: id 17 gives "17*", from which
            // Save and Delete read 17 back as the leading number.
            ListItem* it = lvHistory->addItem(
                QString::number(rs->value(QStringLiteral("HistoryID")).toInt()) + QLatin1Char('*'), date);
            if (it) it->setSubItem(1, price);
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    // Cleared again because a selection signalled while the list is being filled would run PickRow
    // and set it.
    mbRowPicked = false;
}

void FrmHistory::PickRow() {
    if (lvHistory->count() == 0) return;
    ListItem* it = lvHistory->selectedItem();
    if (!it || !it->selected() || leadingNumber(it->key()) == 0) return;
    const QDate date = parseShortDate(it->text());
    // A price stored without a date shows an empty text, which does not parse; the date box then
    // keeps its date.
    if (date.isValid()) dtStock->setDate(date);
    txtPrice->setText(it->subItem(1));
    cmdDelete->setEnabled(true);
    mbRowPicked = true;
}

void FrmHistory::Save() {
    double price = 0;
    if (!ReadAmount(txtPrice->text(), price) || price == 0) {
        SaveWarning(QStringLiteral("Please enter a valid value for Price"), txtPrice);
        return;
    }
    // Writing the figure back and reading it again makes the stored price equal the visible one:
    // with two decimals, 1.239 would be stored as 1.24.
    txtPrice->setValue(price);
    // The price as shown, rounded to the decimals the box shows.
    ReadAmount(txtPrice->text(), price);
    // An id of 0 means no row was picked and the price is stored for the date; a picked row passes
    // its own id and is rewritten, even when its date was changed.
    int historyId = 0;
    if (mbRowPicked && lvHistory->count() > 0)
        if (const ListItem* it = lvHistory->selectedItem()) historyId = leadingWholeNumber(it->key());
    try {
        m_data.SaveStockHistoryRow(mInvestmentID, price, store::dateText(dtStock->date()), historyId);
    } catch (const std::exception& e) {
        // The price stays in the box to be saved again.
        reportError(e);
        // Returning before the reload also keeps the picked row, so a second try still rewrites
        // the same one.
        return;
    }
    RefreshLVHistory();
}

void FrmHistory::AddNew() {
    txtPrice->setValue(0);
    // The reload drops the picked row, so the next Save stores a price for the date instead of
    // rewriting a row.
    RefreshLVHistory();
}

void FrmHistory::Delete() {
    if (lvHistory->count() > 0) {
        const ListItem* it = lvHistory->selectedItem();
        // With no row selected the id stays 0 and nothing is deleted, though the price box is
        // still cleared.
        const int id = it && it->selected() ? leadingWholeNumber(it->key()) : 0;
        if (id != 0) {
            try {
                m_data.DeleteStockHistory(id);
            } catch (const std::exception& e) {
                reportError(e);
                // After a failed delete the box, the button and the selection stay as they were
                // for another try.
                return;
            }
        }
    }
    txtPrice->clear();
    cmdDelete->setEnabled(false);
    RefreshLVHistory();
}

void FrmHistory::Download() {
    m_data.UpdateInvestment(mInvestmentID);
    RefreshLVHistory();
}

} // namespace cv
