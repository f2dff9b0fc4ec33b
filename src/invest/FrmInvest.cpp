/*
 * Edits one investment and fetches its current price. The constructor fills the lists, then the
 * first activation loads the record for an edit or sets mInvestID to 0 for a new entry; that id
 * decides from then on whether store adds or updates. A downloaded price goes straight into the
 * history of a stored investment, but waits in m_pendingPrice for one that has no id yet and is
 * written by its first save. The price history works on a stored investment, so opening it may
 * save the entry first.
 */
#include "invest/FrmInvest.h"

#include <QApplication>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ui/AmountEdit.h"
#include "common/ui/ModForms.h"
#include "invest/FrmHistory.h"
#include "invest/InvestLinks.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/FormCaption.h"
#include "store/QuoteDownload.h"
#include "store/StoreSupport.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

namespace {
constexpr int kInvestMaxDescription = 200;

// Gives the id kept with the selected row, or 0 when nothing is selected.
int selectedData(const QComboBox* combo) { return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0; }

// Restores the pointer when the work ends, however it ends.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore; tying the
    // pair to a scope covers early returns and exceptions too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// Takes the three characters after the last opening bracket: "Euro (EUR)" has it at position 5, so
// characters 6 to 8 give "EUR". Searching from the end lets a name contain brackets of its own. No
// selection or no bracket gives an empty string, which Download treats as an unknown currency.
QString comboCurrencyCode(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return QString();
    const QString t = combo->currentText();
    const int open = t.lastIndexOf(QLatin1Char('('));
    return open < 0 ? QString() : t.mid(open + 1, 3);
}

FrmInvest::FrmInvest(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmInvest"));
    txtInvestment = new QLineEdit(this);
    txtInvestment->setMaxLength(100);
    txtSymbol = new QLineEdit(this);
    txtSymbol->setMaxLength(40);
    cmbDataSource = new QComboBox(this);
    cmbCurrency = new QComboBox(this);
    cmbCurrencyInvest = new QComboBox(this);
    for (QComboBox* c : {cmbDataSource, cmbCurrency, cmbCurrencyInvest}) c->setMinimumWidth(240);
    txtConvert = new FigureEdit(this, 10);
    // The factor multiplies a downloaded quote, so a blank or zero entry turns into 1, which
    // leaves the quote unchanged.
    txtConvert->setZeroIsOne(true);
    txtLastPrice = new QLineEdit(this);
    txtLastDate = new QLineEdit(this);
    // The user cannot type here; the texts come from loading the record, from Download and from
    // the price history dialog, which writes into these same boxes.
    for (QLineEdit* box : {txtLastPrice, txtLastDate}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setBackgroundRole(QPalette::Button);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
        box->setToolTip(QStringLiteral("To amend this value click on Price History"));
    }
    txtLastPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDescription = descriptionBox(this, kInvestMaxDescription, 64);
    cmdAccept = dialogButton(this, "&Save", "Save", "cmdAccept");
    cmdCancel = dialogButton(this, "&Close", "Close", "cmdCancel");
    cmdNew = dialogButton(this, "Add &New", "Add New", "cmdNew");
    cmdDelete = dialogButton(this, "&Delete", "Delete", "cmdDelete");
    cmdHistory = dialogButton(this, "&Price History", "Edit/View price history", "cmdHistory");
    cmdDownload = dialogButton(this, "Do&wnload", "Download latest rates", "cmdDownload");
    cmdLookup = dialogButton(this, "&Lookup", "Lookup Stock Symbol", "cmdLookup");
    cmdHelp = dialogButton(this, "&Help", "Help", "cmdHelp");
    // Enter saves, except in the description, where it makes a new line.
    releaseDefaultWhileFocused(txtDescription, cmdAccept);

    FieldGrid grid(this);
    grid.addRow("Investment Name", txtInvestment);
    grid.addRow("Symbol", txtSymbol, cmdLookup);
    grid.addRow("Data Source", cmbDataSource);
    grid.addRow("Account Currency", cmbCurrency);
    grid.addRow("Investment Currency", cmbCurrencyInvest);
    grid.addRow("Conversion Factor", txtConvert);
    grid.addRow("Latest Price", txtLastPrice, cmdDownload);
    grid.addRow("Date", txtLastDate);
    grid.addWideRow("Description", txtDescription);
    frameWithCommands(this, grid.layout(),
                      commandColumn({cmdAccept, cmdNew, cmdCancel, cmdDelete, nullptr, cmdHistory}, {cmdHelp}));

    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdHistory, &QPushButton::clicked, this, [this] { PriceHistory(); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { Download(); });
    connect(cmdLookup, &QPushButton::clicked, this, [this] { LookupStockSymbol(selectedData(cmbDataSource)); });
    setWindowHelp(this, {cmdHelp}, HelpInvestments);

    SetFormCaption(this, QStringLiteral("Investment"));
    // The lists must be filled before activation, because an edit selects its currencies and data
    // source by looking up their ids in them.
    LoadAllData();
}

void FrmInvest::LoadAllData() {
    try {
        m_data.LoadCurrency(asItems(cmbCurrencyInvest).get());
        m_data.LoadCurrency(asItems(cmbCurrency).get());
        m_data.LoadDataSource(QStringLiteral("STOCK"), *asItems(cmbDataSource));
        // Both currency lists start on the same currency, that of the last account or, when there
        // is none, the local one. A download then needs no exchange rate until the user makes them
        // differ.
        int currency = 0;
        db::RecordsetPtr last = m_data.GetLastAccount();
        if (last && !last->Eof()) currency = last->value(QStringLiteral("CurrencyID")).toInt();
        else currency = m_data.GetCurrencyLocal();
        cmbCurrency->setCurrentIndex(GetComboIndexByItemData(cmbCurrency, currency));
        cmbCurrencyInvest->setCurrentIndex(GetComboIndexByItemData(cmbCurrencyInvest, currency));
        cmbDataSource->setCurrentIndex(cmbDataSource->count() > 0 ? 0 : -1);
    } catch (const std::exception& e) {
        reportError(e);
    }
    cmdAccept->setDefault(true);
    cmdHistory->setEnabled(true);
    cmdDelete->setEnabled(false);
    txtConvert->setValue(1);
    for (QLineEdit* box : {txtSymbol, txtInvestment, txtLastPrice, txtLastDate}) box->clear();
    txtDescription->clear();
    // Without this, a price downloaded for an entry that was dropped would be stored with the next
    // new investment.
    m_pendingPrice = 0;
}

void FrmInvest::onActivate() {
    // Coming back from the price history keeps what is shown (the history
    // wrote the latest price and date into it).
    if (m_loaded) return;
    m_loaded = true;
    // A selected holding takes precedence over an id set earlier, but only an edit uses it: the
    // next test puts the id back to 0 for a new entry.
    if (const auto holding = selectedHolding()) mInvestID = *holding;
    if (m_tag != DialogMode::Edit) {
        mInvestID = 0;
        return;
    }
    bool found = false;
    try {
        db::RecordsetPtr rs = mInvestID != 0 ? m_data.GetInvestment(mInvestID) : nullptr;
        found = rs && !rs->Eof();
        if (found) {
            db::RecordsetPtr prices = m_data.GetLastStockPrice(mInvestID);
            if (prices && !prices->Eof()) {
                txtLastPrice->setText(InvestFigure(prices->value(QStringLiteral("Price")).toDouble()));
                const db::Variant date = prices->value(QStringLiteral("Date"));
                // A price stored without a date is shown with today's date.
                txtLastDate->setText(date.isNull() ? store::dateText(today())
                                                   : store::dateText(store::variantDate(date).date()));
            }
            txtSymbol->setText(rs->value(QStringLiteral("Symbol")).toString());
            txtInvestment->setText(rs->value(QStringLiteral("Investment")).toString());
            const int currency = rs->value(QStringLiteral("CurrencyID")).toInt();
            const db::Variant invest = rs->value(QStringLiteral("InvestCurrencyID"));
            cmbCurrency->setCurrentIndex(GetComboIndexByItemData(cmbCurrency, currency));
            // A record with no investment currency, null or 0, is shown in its account currency:
            // with CurrencyID 3 and a null InvestCurrencyID both lists select 3.
            cmbCurrencyInvest->setCurrentIndex(
                GetComboIndexByItemData(cmbCurrencyInvest, invest.isNull() || invest.toInt() == 0 ? currency : invest.toInt()));
            cmbDataSource->setCurrentIndex(GetComboIndexByItemData(cmbDataSource, rs->value(QStringLiteral("DataID")).toInt()));
            const db::Variant factor = rs->value(QStringLiteral("Conversion"));
            // A missing factor counts as 1, the value that changes no price.
            txtConvert->setValue(factor.isNull() ? 1 : factor.toDouble());
            txtDescription->setPlainText(rs->value(QStringLiteral("Description")).toString());
        }
    } catch (const std::exception& e) {
        reportError(e);
        reject();
        return;
    }
    // An edit with no investment to show would save a new one and delete
    // none: the user is told, and nothing is changed.
    if (!found) {
        MsgBox(QStringLiteral("The investment to edit could not be found. Select it in the list and try again."),
               vbInformation, QStringLiteral("Edit Investment"));
        reject();
        return;
    }
    cmdHistory->setEnabled(true);
    cmdDelete->setEnabled(true);
}

bool FrmInvest::Save() { return store(false); }

// Checks the entry, writes it and returns true only when it was written. The first check that
// fails names its box to the user and ends the save. With thenHistory the dialog stays open for
// the price history; otherwise a successful save closes it.
bool FrmInvest::store(bool thenHistory) {
    if (txtSymbol->text().isEmpty()) {
        SaveWarning(QStringLiteral("You need to enter a Symbol"), txtSymbol);
        return false;
    }
    if (txtInvestment->text().isEmpty()) {
        SaveWarning(QStringLiteral("You need to enter an Investment Name"), txtInvestment);
        return false;
    }
    if (cmbCurrencyInvest->currentIndex() < 0) {
        SaveWarning(QStringLiteral("You need to select an Investment Currency"), cmbCurrencyInvest);
        return false;
    }
    if (cmbCurrency->currentIndex() < 0) {
        SaveWarning(QStringLiteral("You need to select an Account Currency"), cmbCurrency);
        return false;
    }
    if (cmbDataSource->currentIndex() < 0) {
        SaveWarning(QStringLiteral("You need to select a Data Source"), cmbDataSource);
        return false;
    }
    try {
        // The save goes on only when the check hands back this dialog's own id, which is 0 for a
        // new entry. Any other id sends the user back to the name.
        if (m_data.CheckDupInvestment(txtInvestment->text().trimmed(), mInvestID) != mInvestID) {
            txtInvestment->setFocus();
            return false;
        }
        double factor = 0;
        // Enter can press Save while the factor box still has the focus, before its text was
        // rewritten on leaving, so the text is checked here as well.
        if (!ReadAmount(txtConvert->text(), factor) || factor < 0) {
            factor = 1;
            txtConvert->setValue(1);
        }
        const bool isNew = mInvestID == 0;
        // Declared inside the try block, so the normal pointer is back before an error is
        // reported.
        WaitCursor wait;
        // The call works on a copy of the id, and mInvestID takes the result only after it
        // returns. If it throws, a new entry still counts as new and its pending price is kept for
        // the next attempt.
        int id = mInvestID;
        // A price downloaded before the first save is kept with the new investment.
        m_data.AddInvestment(txtSymbol->text().trimmed(), txtInvestment->text().trimmed(), factor,
                             selectedData(cmbCurrency), selectedData(cmbCurrencyInvest), selectedData(cmbDataSource),
                             txtDescription->toPlainText().trimmed(), isNew ? m_pendingPrice : 0,
                             isNew && m_pendingPrice != 0 ? txtLastDate->text() : QString(), id);
        mInvestID = id;
        m_pendingPrice = 0;
    } catch (const std::exception& e) {
        // Nothing is lost: the dialog stays open with the entry.
        reportError(e);
        return false;
    }
    cmdDelete->setEnabled(true);
    if (thenHistory) return true;
    accept();
    return true;
}

// Fetches a quote, brings it into the account currency and then stores or holds it. The price is
// the quote times the factor times the exchange rate: a quote of 250 with factor 0.01 gives 2.5,
// and a rate of 1.2 makes it 3.
void FrmInvest::Download() {
    const int source = selectedData(cmbDataSource);
    const QString accountCode = comboCurrencyCode(cmbCurrency);
    const QString investCode = comboCurrencyCode(cmbCurrencyInvest);
    const QString symbol = txtSymbol->text().trimmed();
    if (symbol.isEmpty()) {
        SaveWarning(QStringLiteral("You need to enter a Symbol"));
        return;
    }
    QStringList values;
    int used = source;
    bool ok = false;
    {
        // The inner block ends the wait pointer before any of the message boxes below is shown.
        WaitCursor wait;
        ok = DownloadStockPrice(symbol, values, used);
    }
    if (!ok) {
        // Nothing came back: the user is told rather than left guessing.
        MsgBox(QStringLiteral("Could not connect to website") + QStringLiteral("\n\n")
                   + QStringLiteral("The price of %1 could not be downloaded.").arg(symbol),
               vbInformation, QStringLiteral("Download Warning"));
        return;
    }
    // The price is read from the second value, so an answer with fewer than two is reported as an
    // invalid symbol.
    if (values.size() < 2) {
        MsgBox(QStringLiteral("Invalid Symbol ") + txtSymbol->text() + QStringLiteral(" entered"), vbInformation,
               QStringLiteral("Download Warning"));
        return;
    }
    double factor = 0;
    // Text that is no number, zero and negative factors all count as 1 here, without changing the
    // box.
    if (!ReadAmount(txtConvert->text(), factor) || !(factor > 0)) factor = 1;
    double price = 0;
    if (ReadLocalisedNumber(values.at(1), price)) price *= factor;
    else price = 0;
    // A rate is fetched only when both codes are known and differ; a price of 0 needs none, as it
    // would stay 0.
    if (accountCode != investCode && !accountCode.isEmpty() && !investCode.isEmpty() && price != 0) {
        QStringList rates;
        double rate = 0;
        {
            WaitCursor wait;
            ok = DownloadCurrencyRate(investCode, accountCode, rates, 0);
        }
        // A price left in the investment's currency would value the holding
        // wrongly: without a rate nothing is shown or stored.
        if (!ok || rates.size() < 2 || !ReadLocalisedNumber(rates.at(1), rate) || !(rate > 0)) {
            MsgBox(QStringLiteral("Could not connect to website"), vbInformation, QStringLiteral("Download Warning"));
            return;
        }
        price *= rate;
    }
    const QString date = store::dateText(today());
    // A stored investment gets the price in its history at once. The last argument, 0, says that
    // no existing history row is being rewritten.
    if (mInvestID > 0) {
        try {
            m_data.AddStockHistory(mInvestID, price, date, 0);
        } catch (const std::exception& e) {
            reportError(e);
            return;
        }
    } else {
        // There is no id to store the price under yet, so the first save passes it on together
        // with the date shown in the box.
        m_pendingPrice = price;
    }
    // The boxes change last, so a failed conversion or a failed write leaves the earlier price on
    // display.
    txtLastPrice->setText(InvestFigure(price));
    txtLastDate->setText(date);
}

void FrmInvest::PriceHistory() {
    if (mInvestID == 0) {
        // A new investment is stored first; the history opens only for a stored one.
        if (!store(true) || mInvestID == 0) return;
    }
    FrmHistory history(this);
    history.mInvestmentID = mInvestID;
    // The history writes its newest price and date into these boxes at each reload. Activation of
    // this dialog afterwards does not load the record again, so what was written stays.
    history.setEditorBoxes(txtLastPrice, txtLastDate);
    history.showModal();
}

void FrmInvest::AddNew() {
    // With the id at 0 the next save creates an investment instead of overwriting the one shown
    // before. The entry on screen is cleared without being saved.
    mInvestID = 0;
    m_tag = DialogMode::Add;
    LoadAllData();
}

void FrmInvest::Delete() {
    if (m_tag == DialogMode::Edit) {
        if (MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                   QStringLiteral("Delete Item?")) == vbYes) {
            try {
                // Set only after the question is answered, so the question itself appears with the
                // normal pointer.
                WaitCursor wait;
                m_data.DeleteInvestment(mInvestID);
            } catch (const std::exception& e) {
                reportError(e);
                // A failed delete keeps the dialog open with the investment still shown.
                return;
            }
        }
    }
    reject();
}

} // namespace cv
