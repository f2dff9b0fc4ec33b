/*
 * Keeps a list of stock symbols or currency codes in the registry and downloads the latest value
 * for the ticked ones. The tag, STOCKS or CURRENCY, selects the registry key, the visible entry
 * box, the data sources and the kind of download, and it must be set before onActivate runs.
 * SetReg and DelReg change the registry and then rebuild the list through DisplayListItems, so the
 * registry is the master and the rows a copy of it. Downloaded values live only in the rows.
 * Column widths and the chosen Currency In are kept in done.
 */
#include "invest/FrmStock.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <exception>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "invest/FigureEdit.h"
#include "invest/FrmInvest.h"
#include "invest/InvestColumns.h"
#include "invest/InvestLinks.h"
#include "platform/EventYield.h"
#include "platform/LeadingNumber.h"
#include "platform/MessageService.h"
#include "platform/ModRegAPI.h"
#include "platform/db/Ado.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ListView.h"
#include "common/ui/LVPrint.h"
#include "store/QuoteDownload.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

namespace {

const QString kSettings = settingsKey();

// The columns' shares of the list's width until the user's widths are kept.
constexpr double kColumnShares[] = {1700, 1500, 2100, 1200};

// A reply that cannot be shown ends the whole download run.
struct DownloadFailure {};

// The index counts from 0. A missing field and one that is not a number are treated alike: both
// throw, which DownloadValues catches outside its loop.
double replyNumber(const QStringList& values, int index) {
    double v = 0;
    if (index >= values.size() || !ReadLocalisedNumber(values.at(index).trimmed(), v)) throw DownloadFailure{};
    return v;
}

} // namespace

// Sets up what is the same for stocks and currencies. Whatever depends on the tag waits for
// onActivate.
FrmStock::FrmStock(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmStock"));
    lblLabel = new QLabel(QStringLiteral("Stock"), this);
    txtValue = new QLineEdit(this);
    txtValue->setMaxLength(20);
    cmbCurrencyOut = new QComboBox(this);
    cmbCurrencyIn = new QComboBox(this);
    cmbDataSource = new QComboBox(this);
    for (QComboBox* c : {cmbCurrencyOut, cmbCurrencyIn, cmbDataSource}) c->setMinimumWidth(220);
    lvLookUp = new ListView(this);
    lvLookUp->setObjectName(QStringLiteral("lvLookUp"));
    lvLookUp->setCheckboxes(true);
    lvLookUp->setFullRowSelect(true);
    lvLookUp->setMultiSelect(true);
    SpaceTicksCurrentRow(*lvLookUp);
    lvLookUp->setMinimumSize(460, 260);
    cmdNew = dialogButton(this, "&Add", nullptr, "cmdNew");
    cmdDelete = dialogButton(this, "&Delete Selected", nullptr, "cmdDelete");
    cmdDowload = dialogButton(this, "Do&wnload", "Download latest rate", "cmdDowload");
    cmdSelect = dialogButton(this, "&Select All", nullptr, "cmdSelect");
    cmdDSelect = dialogButton(this, "Clea&r All", nullptr, "cmdDSelect");
    cmdPrint = dialogButton(this, "&Print", nullptr, "cmdPrint");
    cmdLookup = dialogButton(this, "&Lookup", "Lookup Stock Symbol", "cmdLookup");
    cmdCancel = dialogButton(this, "&Close", nullptr, "cmdCancel");
    cmdHelp = dialogButton(this, "&Help", nullptr, "cmdHelp");

    auto* entry = new QHBoxLayout;
    entry->addWidget(lblLabel);
    entry->addWidget(txtValue, 1);
    entry->addWidget(cmbCurrencyOut, 1);
    entry->addWidget(cmdNew);
    entry->addWidget(cmdLookup);
    FieldGrid sources(this);
    sources.addRow("Currency In:", cmbCurrencyIn);
    sources.addRow("Data Source:", cmbDataSource);
    auto* left = new QVBoxLayout;
    left->addLayout(entry);
    left->addWidget(lvLookUp, 1);
    left->addLayout(sources.layout());
    frameWithCommands(this, left,
                      commandColumn({cmdDowload, cmdSelect, cmdDSelect, cmdDelete, cmdPrint}, {cmdCancel, cmdHelp}));
    // The symbol box and this combo share one place in the entry row, and onActivate shows the one
    // that fits the tag.
    cmbCurrencyOut->hide();

    connect(cmdNew, &QPushButton::clicked, this, [this] { Add(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(cmdDowload, &QPushButton::clicked, this, [this] { Download(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(cmdDSelect, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdLookup, &QPushButton::clicked, this, [this] {
        LookupStockSymbol(cmbDataSource->currentIndex() >= 0 ? cmbDataSource->currentData().toInt() : 0);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, 1000);

    // Load.
    try {
        if (lvLookUp->columnCount() == 0) {
            lvLookUp->addColumn(QStringLiteral("Symbol"), kColumnShares[0], lvwColumnLeft);
            lvLookUp->addColumn(QStringLiteral("Value"), kColumnShares[1], lvwColumnRight);
            lvLookUp->addColumn(QStringLiteral("Date/Time"), kColumnShares[2], lvwColumnLeft);
            lvLookUp->addColumn(QStringLiteral("Trend"), kColumnShares[3], lvwColumnRight);
        }
        // Counterpart of the call with true in done. onActivate later replaces the widths only
        // when none are stored for this list.
        SetColumnWidths(*lvLookUp, false);
        QString currency;
        QueryRegString(HKEY_CURRENT_USER, kSettings, QStringLiteral("Currency"), currency);
        m_data.LoadCurrency(asItems(cmbCurrencyIn).get());
        cmbCurrencyIn->setCurrentIndex(-1);
        bool number = false;
        // The setting holds the currency's id as text, as done writes it. Text that is no number
        // leaves the box empty, and the fallback below then applies.
        const int id = currency.trimmed().toInt(&number);
        if (number) cmbCurrencyIn->setCurrentIndex(GetComboIndexByItemData(cmbCurrencyIn, id));
        // Until a "Currency In" is kept (or when the kept one is gone), the
        // box starts on the likeliest base rather than empty.
        if (cmbCurrencyIn->currentIndex() < 0) {
            // This has its own try block so that a failed look-up of the default does not skip the
            // list style set after it.
            try {
                cmbCurrencyIn->setCurrentIndex(GetComboIndexByItemData(cmbCurrencyIn, defaultCurrencyIn()));
            } catch (const std::exception& e) {
                // Reported; the box stays empty and the rest of the load goes on.
                reportError(e);
            }
        }
        lvLookUp->setTag(QStringLiteral("0"));
        int band = 0;
        SetListViewStyle(*lvLookUp, band);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

FrmStock::~FrmStock() = default;

// Returns the first usable id in a fixed order: the selected investment's own currency, its
// account's currency, the newest account's, the locale's. If InvestCurrencyID is null and
// CurrencyID is 3, the result is 3. Errors from the store are left to the caller.
int FrmStock::defaultCurrencyIn() {
    // The currency of the investment selected in the investments list.
    if (const auto holding = selectedHolding(); holding && *holding != 0) {
        db::RecordsetPtr rs = m_data.GetInvestment(*holding);
        if (rs && !rs->Eof()) {
            const db::Variant invest = rs->value(QStringLiteral("InvestCurrencyID"));
            if (!invest.isNull() && invest.toInt() != 0) return invest.toInt();
            const int account = rs->value(QStringLiteral("CurrencyID")).toInt();
            if (account != 0) return account;
        }
    }
    // Otherwise the default currency of a new investment: the newest
    // account's, or the locale's when there is no account.
    db::RecordsetPtr last = m_data.GetLastAccount();
    if (last && !last->Eof()) return last->value(QStringLiteral("CurrencyID")).toInt();
    return m_data.GetCurrencyLocal();
}

// Any tag other than CURRENCY leads to the stocks key. The two lists therefore have separate
// entries and separate item numbers.
QString FrmStock::RegKey(const QString& strType) {
    return strType == QLatin1String("CURRENCY") ? QStringLiteral("Software\\Corvanta 2.0\\Currency")
                                                : QStringLiteral("Software\\Corvanta 2.0\\Stocks");
}

// Only the fitting of the columns is limited to the first call. The entries, data sources and
// ticks are set up again each time this runs.
void FrmStock::onActivate() {
    if (!m_columnsFitted) {
        // Laid out now: without kept widths the columns share the list's
        // width and need no horizontal scroll bar.
        m_columnsFitted = true;
        if (!hasStoredColumnWidths(*lvLookUp)) {
            // Columns count from 1 and the shares from 0, so column 2 takes 1500. The limit of 4
            // keeps the index inside the array.
            for (int i = 1; i <= lvLookUp->columnCount() && i <= 4; ++i)
                lvLookUp->column(i)->setWidth(kColumnShares[i - 1]);
            fitColumnsToWidth(*lvLookUp);
        }
    }
    const bool stocks = m_tag == QLatin1String("STOCKS");
    if (stocks || m_tag == QLatin1String("CURRENCY")) {
        try {
            SetFormCaption(this, stocks ? QStringLiteral("Stock Lookup") : QStringLiteral("Currency Lookup"));
            lblLabel->setText(stocks ? QStringLiteral("Stock") : QStringLiteral("Currency"));
            txtValue->setVisible(stocks);
            cmbCurrencyOut->setVisible(!stocks);
            if (!stocks) {
                // Filled only for currencies, as stocks are typed in. The index of -1 makes the
                // user choose, and Add asks for a choice while it is still -1.
                m_data.LoadCurrency(asItems(cmbCurrencyOut).get());
                cmbCurrencyOut->setCurrentIndex(-1);
            }
            m_data.LoadDataSource(stocks ? QStringLiteral("STOCK") : QStringLiteral("CURRENCY"),
                                  *asItems(cmbDataSource));
            GetReg(m_tag);
            cmdLookup->setVisible(stocks);
        } catch (const std::exception& e) {
            reportError(e);
        }
    }
    // Must follow LoadDataSource, which fills this combo. Download refuses to run without a
    // selected source.
    if (cmbDataSource->count() > 0) cmbDataSource->setCurrentIndex(0);
    // Must follow GetReg, which creates the rows. With all of them ticked, Download covers the
    // whole list unless the user unticks some.
    tickAll(true);
}

// In Qt both accept and reject end in done, so saving here covers either way of closing. With no
// Currency In selected the value kept earlier is left alone.
void FrmStock::done(int r) {
    SetColumnWidths(*lvLookUp, true);
    if (cmbCurrencyIn->currentIndex() >= 0)
        SetRegString(HKEY_CURRENT_USER, kSettings, QStringLiteral("Currency"),
                     QString::number(cmbCurrencyIn->currentData().toInt()));
    ModalDialog::done(r);
}

// Qt offers a key to the focused widget first, so in the symbol box these two keys normally act on
// its text and arrive here only if that widget ignores them. The modifier test is exact:
// Ctrl+Shift+C is passed on.
void FrmStock::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A) {
        SelectAll();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_C) {
        CopySelected();
        return;
    }
    ModalDialog::keyPressEvent(event);
}

void FrmStock::GetReg(const QString& strType) { DisplayListItems(RegKey(strType)); }

// Each row's key holds the 1-based position of its value in the registry enumeration, which DelReg
// needs to find the value again. Empty values are skipped but still use up their number: the data
// A, empty, B give the keys 1* and 3*. The cells for value, time and trend start blank, as they
// are not stored.
void FrmStock::DisplayListItems(const QString& strRegKey) {
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, strRegKey, values, count);
    lvLookUp->clear();
    for (int n = 1; n <= count; ++n) {
        const QString data = values.data(n);
        if (data.isEmpty()) continue;
        lvLookUp->addItem(QString::number(n) + QLatin1Char('*'), data);
    }
}

// Adds one value named Item plus a number, unless the same text is already present. The comparison
// is exact, so upper and lower case count as different entries.
void FrmStock::SetReg(const QString& strType, const QString& sVal) {
    const QString key = RegKey(strType);
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, key, values, count);
    int highest = 0;
    bool duplicate = false;
    for (int i = 1; i <= count; ++i) {
        bool ok = false;
        // Skips the four letters of Item and reads the rest; names without a number there are
        // ignored. The new entry gets the highest number plus one, so Item1 and Item3 lead to
        // Item4 and gaps are not filled.
        const int n = values.name(i).mid(4).toInt(&ok);
        if (ok && n > highest) highest = n;
        if (values.data(i) == sVal) duplicate = true;
    }
    if (duplicate) {
        MsgBox(QStringLiteral("Duplicate value entered"), vbInformation, QStringLiteral("Duplicate Entry"));
    } else if (highest >= 32767) {
        MsgBox(QStringLiteral("The list is full: delete some entries first"), vbInformation,
               QStringLiteral("Stock Warning"));
    } else if (!SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("Item") + QString::number(highest + 1), sVal)) {
        MsgBox(QStringLiteral("The entry could not be stored"), vbExclamation, ErrorTitle());
    }
    // Runs after a refusal or a failed write as well, so the list shows what the registry really
    // holds.
    DisplayListItems(key);
}

// Deletes the ticked rows, not the highlighted ones. All value names are read before the first
// deletion, so removing one does not shift the positions the other keys refer to.
void FrmStock::DelReg(const QString& strType) {
    const QString key = RegKey(strType);
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, key, values, count);
    for (int i = 1; i <= lvLookUp->count(); ++i) {
        const ListItem* it = lvLookUp->item(i);
        if (!it->checked()) continue;
        // Turns the key 3* back into 3. This fits only while the enumeration matches the one the
        // rows were built from, which is why each change to the registry key must be followed by
        // DisplayListItems.
        const int position = leadingWholeNumber(it->key());
        if (position >= 1 && position <= count) DeleteRegValue(HKEY_CURRENT_USER, key, values.name(position));
    }
    DisplayListItems(key);
}

void FrmStock::tickAll(bool on) {
    for (int i = 1; i <= lvLookUp->count(); ++i) lvLookUp->item(i)->setChecked(on);
}

// Highlights the rows for CopySelected and leaves the ticks alone. Download and deletion go by the
// ticks, which tickAll sets.
void FrmStock::SelectAll() { SelectAllItems(*lvLookUp); }

void FrmStock::CopySelected() {
    // Cells by tab, rows by CR LF; these rows are no records, so nothing is
    // kept for the main window's Paste.
    QString out;
    for (const ListItem* it : lvLookUp->selectedItems()) {
        QStringList cells{it->text()};
        // Column 0 is the row's own text, so the further cells run from 1 to the column count less
        // one, here 1 to 3.
        for (int k = 1; k < lvLookUp->columnCount(); ++k) cells << it->subItem(k);
        out += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(out);
}

void FrmStock::Add() {
    const bool stocks = m_tag == QLatin1String("STOCKS");
    if (stocks && txtValue->text().isEmpty())
        MsgBox(QStringLiteral("Please enter a stock symbol"), vbInformation, QStringLiteral("Stock Warning"));
    if (m_tag == QLatin1String("CURRENCY") && cmbCurrencyOut->currentIndex() < 0)
        MsgBox(QStringLiteral("Please select a currency"), vbInformation, QStringLiteral("Stock Warning"));
    if (stocks && !txtValue->text().isEmpty()) SetReg(QStringLiteral("STOCKS"), txtValue->text());
    // Stores the three-letter code instead of the combo's full text, because DownloadValues later
    // sends the row's text as the symbol.
    if (!stocks && cmbCurrencyOut->currentIndex() >= 0) SetReg(m_tag, comboCurrencyCode(cmbCurrencyOut));
}

void FrmStock::DeleteSelected() {
    if (lvLookUp->count() == 0) return;
    if (MsgBox(QStringLiteral("Do you want to delete all selected items?"), vbYesNo | vbInformation,
               QStringLiteral("Delete Items?")) == vbYes)
        DelReg(m_tag);
}

// The missing source is reported first. After that the run needs at least one row and a Currency
// In, and the message for either lack depends on the tag.
void FrmStock::Download() {
    if (cmbDataSource->currentIndex() < 0) {
        MsgBox(QStringLiteral("Please select a Data Source"), vbInformation, QStringLiteral("Data Source Required"));
        return;
    }
    if (lvLookUp->count() > 0 && cmbCurrencyIn->currentIndex() >= 0) {
        DownloadValues(m_tag, comboCurrencyCode(cmbCurrencyIn), cmbDataSource->currentData().toInt());
    } else if (m_tag == QLatin1String("CURRENCY")) {
        MsgBox(QStringLiteral("Please select both Currency In, and Add a Currency to lookup"), vbInformation,
               QStringLiteral("Currency Warning"));
    } else if (m_tag == QLatin1String("STOCKS")) {
        MsgBox(QStringLiteral("Please select both Currency In, and Add a Stock to lookup"), vbInformation,
               QStringLiteral("Stock Warning"));
    }
}

// Asks for one quote per ticked row, in list order. A failed request is noted and the run goes on,
// while a reply that cannot be read throws and ends it.
void FrmStock::DownloadValues(const QString& strType, const QString& cCurr, int lSource) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each one set must be restored exactly once. The flag lets end
    // be called before a message box and again by the destructor without removing a cursor that
    // belongs to someone else.
    struct Restore {
        bool on = true;
        void end() {
            if (on) QApplication::restoreOverrideCursor();
            on = false;
        }
        ~Restore() { end(); }
    } restore;
    bool any = false;
    QStringList failed; // symbols whose download brought nothing
    try {
        for (int i = 1; i <= lvLookUp->count(); ++i) {
            ListItem* it = lvLookUp->item(i);
            if (!it->checked()) continue;
            any = true;
            const QString symbol = it->text().toUpper();
            QStringList values;
            bool ok = false;
            if (strType == QLatin1String("CURRENCY")) {
                ok = DownloadCurrencyRate(cCurr, symbol, values, lSource);
            } else {
                // A fresh copy for each row keeps lSource unchanged for the next one, whatever the
                // call does with its argument.
                int source = lSource;
                ok = DownloadStockPrice(symbol, values, source);
            }
            if (!ok) {
                failed << symbol;
                continue;
            }
            // The value is field 1, so a reply with fewer than two fields holds none.
            if (values.size() < 2) {
                if (strType == QLatin1String("STOCKS")) {
                    restore.end();
                    MsgBox(QStringLiteral("Invalid Symbol ") + symbol + QStringLiteral(" entered"), vbInformation,
                           QStringLiteral("Download Warning"));
                    // The normal cursor was needed for the message. Setting the flag again makes
                    // the guard responsible for this new wait cursor.
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    restore.on = true;
                }
                continue;
            }
            // Lets the window repaint between downloads. User input stays excluded because a click
            // on Delete or Add would rebuild the list while this loop still holds a pointer to one
            // of its rows.
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
            const double value = replyNumber(values, 1);
            QString when, trend;
            if (values.size() > 2) {
                // A reply is either a bare value of two fields or a full one with date, time and
                // trend in fields 2 to 4. Three or four fields fit neither form and end the run.
                if (values.size() < 5) throw DownloadFailure{};
                when = QString(values.at(2) + QLatin1Char(' ') + values.at(3)).remove(QLatin1Char('"'));
                trend = InvestFigure(replyNumber(values, 4));
            }
            // The cells are written only after every field has been read, so a bad reply cannot
            // leave a row half updated. A bare value blanks the time and trend of an earlier
            // download.
            it->setSubItem(1, InvestFigure(value));
            it->setSubItem(2, when);
            it->setSubItem(3, trend);
        }
    } catch (...) {
        // One unreadable reply ends the run; the rows filled so far keep their values.
        restore.end();
        MsgBox(QStringLiteral("Internet connection not ready, or no information available"), vbInformation,
               QStringLiteral("Download Warning"));
        return;
    }
    // Ends the wait cursor before the closing message. Failed symbols take precedence over the
    // message of completion, even if other rows were filled.
    restore.end();
    if (!failed.isEmpty())
        MsgBox(QStringLiteral("Internet connection not ready, or no information available") + QStringLiteral("\n\n")
                   + QStringLiteral("Not downloaded: %1").arg(failed.join(QStringLiteral(", "))),
               vbInformation, QStringLiteral("Download Warning"));
    else if (any)
        MsgBox(QStringLiteral("Downloading latest values now complete"), vbInformation,
               QStringLiteral("Downloading Rates"));
    else
        MsgBox(QStringLiteral("No items selected to download"), vbInformation, QStringLiteral("Download Warning"));
}

// The list and the title have to be set before PrintList. Any tag other than CURRENCY prints under
// the stock title, in line with RegKey.
void FrmStock::Print() {
    LVPrint printer;
    printer.LV = lvLookUp;
    printer.ReportTitle =
        m_tag == QLatin1String("CURRENCY") ? QStringLiteral("Currency Lookup") : QStringLiteral("Stock Lookup");
    printer.PrintList(false);
}

} // namespace cv
