#include "registers/RegisterPane.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "common/DateFormats.h"
#include "common/ErrorReport.h"
#include "common/Help.h"
#include "platform/EventYield.h"
#include "store/InvestText.h"
#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "common/ui/ModListView.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/db/FieldReads.h"
#include "platform/ui/Colour.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "registers/RegisterCommon.h"
#include "registers/ListSorting.h"
#include "common/ui/RowIcons.h"
#include "store/RegisterFilter.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {

QString text(const db::Variant& v) { return v.isNull() ? QString() : v.toString(); }

// Busy pointer for the length of a scope.
class BusyScope {
public:
    explicit BusyScope(IRegisterHost& host) : m_host(host) { m_host.setBusy(true); }
    ~BusyScope() { m_host.setBusy(false); }

private:
    IRegisterHost& m_host;
};

} // namespace

RegisterPane::RegisterPane(IRegisterHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("RegisterPane"));
    buildDesign();
}

RegisterPane::~RegisterPane() = default;

void RegisterPane::buildDesign() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    fraTransactions = new QFrame(this);
    fraTransactions->setObjectName(QStringLiteral("fraTransactions"));
    fraTransactions->setFixedWidth(200);
    // The buttons' access keys keep clear of the menu bar's (Alt+A, Alt+T,
    // Alt+E): each marks another letter of its caption.
    auto* left = new QVBoxLayout(fraTransactions);
    left->setContentsMargins(8, 8, 8, 8);
    left->setSpacing(6);

    auto* accountCaption = new QLabel(QStringLiteral("Account"), fraTransactions);
    accountCaption->setObjectName(QStringLiteral("lblAccountCaption"));
    cmbAccount = new QComboBox(fraTransactions);
    cmbAccount->setObjectName(QStringLiteral("cmbAccount"));
    chkAStartAccount = new QCheckBox(QStringLiteral("Show on Startup"), fraTransactions);
    chkAStartAccount->setObjectName(QStringLiteral("chkAStartAccount"));
    left->addWidget(accountCaption);
    left->addWidget(cmbAccount);
    left->addWidget(chkAStartAccount);

    auto* figures = new QFrame(fraTransactions);
    figures->setObjectName(QStringLiteral("fraFigures"));
    figures->setFrameShape(QFrame::StyledPanel);
    auto* fig = new QVBoxLayout(figures);
    fig->setContentsMargins(8, 6, 8, 6);
    fig->setSpacing(3);
    lblPeriod = new QLabel(figures);
    lblIncome = new QLabel(figures);
    lblExpenditure = new QLabel(figures);
    lblBalance = new QLabel(figures);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    lblIncome->setObjectName(QStringLiteral("lblIncome"));
    lblExpenditure->setObjectName(QStringLiteral("lblExpenditure"));
    lblBalance->setObjectName(QStringLiteral("lblBalance"));
    QFont bold = lblBalance->font();
    bold.setBold(true);
    lblBalance->setFont(bold);
    for (QLabel* l : {lblPeriod, lblIncome, lblExpenditure, lblBalance}) fig->addWidget(l);
    left->addSpacing(4);
    left->addWidget(figures);

    auto* dates = new QGridLayout();
    dates->setHorizontalSpacing(6);
    auto* fromLabel = new QLabel(QStringLiteral("From"), fraTransactions);
    auto* toLabel = new QLabel(QStringLiteral("To"), fraTransactions);
    DTPickStart = new DateBox(fraTransactions);
    DTPickEnd = new DateBox(fraTransactions);
    DTPickStart->setObjectName(QStringLiteral("DTPickStart"));
    DTPickEnd->setObjectName(QStringLiteral("DTPickEnd"));
    const QDate t = today();
    DTPickStart->setDate(QDate(t.year(), t.month(), 1));
    DTPickEnd->setDate(t);
    chkUnset = new QCheckBox(QStringLiteral("Set"), fraTransactions);
    chkUnset->setObjectName(QStringLiteral("chkUnset"));
    cmdApplyDate = new QPushButton(QStringLiteral("A&pply Dates"), fraTransactions);
    cmdApplyDate->setObjectName(QStringLiteral("cmdApplyDate"));
    dates->addWidget(fromLabel, 0, 0);
    dates->addWidget(DTPickStart, 0, 1);
    dates->addWidget(toLabel, 1, 0);
    dates->addWidget(DTPickEnd, 1, 1);
    left->addSpacing(4);
    left->addLayout(dates);
    auto* dateButtons = new QHBoxLayout();
    dateButtons->addWidget(chkUnset);
    dateButtons->addWidget(cmdApplyDate, 1);
    left->addLayout(dateButtons);

    left->addSpacing(8);
    cmdNewTrans = new QPushButton(QStringLiteral("Add Tra&nsaction"), fraTransactions);
    cmdEditTrans = new QPushButton(QStringLiteral("Ed&it Transaction"), fraTransactions);
    cmdDelTrans = new QPushButton(QStringLiteral("&Delete Transaction"), fraTransactions);
    cmdBalanceAccountT = new QPushButton(QStringLiteral("Ba&lance Account"), fraTransactions);
    cmdNewTrans->setObjectName(QStringLiteral("cmdNewTrans"));
    cmdEditTrans->setObjectName(QStringLiteral("cmdEditTrans"));
    cmdDelTrans->setObjectName(QStringLiteral("cmdDelTrans"));
    cmdBalanceAccountT->setObjectName(QStringLiteral("cmdBalanceAccountT"));
    for (QPushButton* b : {cmdNewTrans, cmdEditTrans, cmdDelTrans, cmdBalanceAccountT}) left->addWidget(b);
    left->addStretch(1);

    lvBank = new ListView(this);
    lvBank->setObjectName(QStringLiteral("lvBank"));
    lvBank->setProperty("HelpContextID", int(HelpTransactions));
    lvBank->setMultiSelect(true);
    lvBank->setFullRowSelect(true);
    lvBank->setHideSelection(false);
    for (const QString& key : RegisterRowIconKeys()) lvBank->addSmallImage(key, RegisterRowIcon(key));

    outer->addWidget(fraTransactions);
    outer->addWidget(lvBank, 1);

    buildPopupMenu();

    ResetLabels();
    setRowButtons(false);

    connect(cmdNewTrans, &QPushButton::clicked, this, [this] { TransactionAdd(); });
    connect(cmdEditTrans, &QPushButton::clicked, this, [this] { bool a = false; TransactionEdit(a); });
    connect(cmdDelTrans, &QPushButton::clicked, this, [this] { TransactionDelete(); });
    connect(cmdBalanceAccountT, &QPushButton::clicked, this, [this] { BalanceAccount(); });
    connect(cmdApplyDate, &QPushButton::clicked, this, [this] { onApplyDates(); });
    connect(chkUnset, &QCheckBox::clicked, this, [this] { onDateFilterClicked(); });
    connect(chkAStartAccount, &QCheckBox::clicked, this, [this] { onStartupToggled(); });
    connect(cmbAccount, qOverload<int>(&QComboBox::activated), this, [this](int i) { onAccountChosen(i); });

    connect(lvBank, &ListView::columnClick, this, [this](ColumnHeader* c) { onColumnClick(c->index() - 1); });
    connect(lvBank, &ListView::itemClick, this, [this](ListItem*) { onItemClick(); });
    connect(lvBank, &ListView::itemDblClick, this, [this](ListItem*) {
        if (lvBank->selectedCount() > 0) {
            bool a = false;
            TransactionEdit(a);
        }
    });
    connect(lvBank, &ListView::keyDown, this, [this](int k, int s) { onKeyDown(k, s); });
    connect(lvBank, &ListView::mouseDown, this,
            [this](int b, int s, double x, double y) { onMouseDown(b, s, x, y); });
}

void RegisterPane::buildPopupMenu() {
    mnuTrans = new QMenu(this);
    mnuTrans->setObjectName(QStringLiteral("mnuTrans"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuTransEdit = item(mnuTrans, "mnuTransEdit", QStringLiteral("&Edit..."));
    mnuTrans->addSeparator();
    mnuTransAutofil = item(mnuTrans, "mnuTransAutofil", QStringLiteral("A&utoFill..."));
    mnuTransAdd = item(mnuTrans, "mnuTransAdd", QStringLiteral("&Add New..."));
    mnuTrans->addSeparator();
    mnuTransCopy = item(mnuTrans, "mnuTransCopy", QStringLiteral("&Copy"));
    mnuTransPaste = item(mnuTrans, "mnuTransPaste", QStringLiteral("&Paste"));
    mnuTransDel = item(mnuTrans, "mnuTransDel", QStringLiteral("&Delete"));
    mnuTransBreak1 = mnuTrans->addSeparator();
    mnuTransBreak1->setObjectName(QStringLiteral("mnuTransBreak1"));
    mnuTransSch = item(mnuTrans, "mnuTransSch", QStringLiteral("&Schedule Item"));
    mnuTransTfr = item(mnuTrans, "mnuTransTfr", QStringLiteral("&Transfer Item"));
    mnuTrans->addSeparator();
    // The submenus' items are arrays in menu order: the keywords' first
    // item is "None"; the attachments' are "Attach...", "Remove All..." and
    // a separator, then one item per attached file.
    mnuTransTag = mnuTrans->addMenu(QStringLiteral("&Keywords"));
    mnuTransTag->setObjectName(QStringLiteral("mnuTransTag"));
    mnuTransTag->menuAction()->setObjectName(QStringLiteral("mnuTransTag"));
    item(mnuTransTag, "mnuTransKeywordItem", QStringLiteral("None"));
    mnuTransAttach = mnuTrans->addMenu(QStringLiteral("Attac&hments"));
    mnuTransAttach->setObjectName(QStringLiteral("mnuTransAttach"));
    mnuTransAttach->menuAction()->setObjectName(QStringLiteral("mnuTransAttach"));
    item(mnuTransAttach, "mnuTransAttachItem", QStringLiteral("Attach..."));
    item(mnuTransAttach, "mnuTransAttachItem", QStringLiteral("Remove All..."));
    mnuTransAttach->addSeparator()->setObjectName(QStringLiteral("mnuTransAttachItem"));
    mnuTrans->addSeparator();
    mnuTransUChk = item(mnuTrans, "mnuTransUChk", QStringLiteral("U&ncleared"));
    mnuTransChk = item(mnuTrans, "mnuTransChk", QStringLiteral("C&leared"));
    mnuTranRec = item(mnuTrans, "mnuTranRec", QStringLiteral("&Reconciled"));
    for (QAction* a : {mnuTransUChk, mnuTransChk, mnuTranRec}) a->setCheckable(true);
    for (QAction* a : {mnuTransBreak1, mnuTransSch, mnuTransTfr}) a->setVisible(false);

    connect(mnuTransEdit, &QAction::triggered, this, [this] { bool a = false; TransactionEdit(a); });
    connect(mnuTransAutofil, &QAction::triggered, this, [this] { bool a = true; TransactionEdit(a); });
    connect(mnuTransAdd, &QAction::triggered, this, [this] { TransactionAdd(); });
    connect(mnuTransCopy, &QAction::triggered, this, [this] { m_host.copySelected(); });
    connect(mnuTransPaste, &QAction::triggered, this, [this] { m_host.pasteSelected(); });
    connect(mnuTransDel, &QAction::triggered, this, [this] { TransactionDelete(); });
    connect(mnuTransSch, &QAction::triggered, this, [this] { TransactionSchedule(); });
    connect(mnuTransTfr, &QAction::triggered, this, [this] { TransactionTransfer(); });
    connect(mnuTransUChk, &QAction::triggered, this, [this] { TransactionUnClear(); });
    connect(mnuTransChk, &QAction::triggered, this, [this] { TransactionClear(); });
    connect(mnuTranRec, &QAction::triggered, this, [this] { TransactionReconcile(); });
    // A submenu item is chosen by its place in its submenu.
    connect(mnuTransTag, &QMenu::triggered, this, [this](QAction* a) {
        const int index = int(mnuTransTag->actions().indexOf(a));
        if (index >= 0) m_host.keywordChosen(index);
    });
    connect(mnuTransAttach, &QMenu::triggered, this, [this](QAction* a) {
        const int index = int(mnuTransAttach->actions().indexOf(a));
        if (index >= 0) m_host.attachmentChosen(index);
    });
}

void RegisterPane::ResetLabels() {
    lblPeriod->setText(QStringLiteral("This Period: "));
    lblBalance->setText(QStringLiteral("Balance: "));
    lblIncome->setText(QStringLiteral("Paid In: "));
    lblExpenditure->setText(QStringLiteral("Paid Out: "));
}

void RegisterPane::setRowButtons(bool enabled) {
    cmdEditTrans->setEnabled(enabled);
    cmdDelTrans->setEnabled(enabled);
}

// ---- pane procedures

void RegisterPane::TransactionShow() {
    m_host.showPane(this);
    ResetLabels();
    lvBank->setVisible(true);
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    LoadlvAccountTrans();
    RefreshDateSelected();
    ReloadlvBankColH();
    m_host.addHistory(QStringLiteral("TransactionShow"));
}

void RegisterPane::LoadlvAccountTrans() {
    lvBank->clear();
    if (lvBank->columnCount() == 0) {
        const double w = lvBank->widthTwips();
        // A whole date beside the row's icon, however narrow the list.
        const double dateWidth = pixelsToTwips(QFontMetrics(lvBank->font()).horizontalAdvance(
                                                   formatShortDate(QDate(2028, 12, 28)))
                                               + lvBank->iconSize().width() + 20);
        struct Col { const char* text; double width; int align; const char* tag; };
        const Col cols[] = {
            {"Date", std::max(w / 10, dateWidth), lvwColumnLeft, "Date"},
            {"Payee", w / 9, lvwColumnLeft, "Text"},
            {"Category", w / 6, lvwColumnLeft, "Text"},
            {"Payment", w / 9, lvwColumnLeft, "Text"},
            {"Ref", mod::ShowRefColumn ? w / 20 : 0, lvwColumnLeft, "Text"},
            {"Description", mod::ShowDescColumn ? w / 8 : 0, lvwColumnLeft, "Text"},
            {"Status", mod::ShowStatusColumn ? w / 30 : 0, lvwColumnLeft, "Text"},
            {"Paid Out", w / 9, lvwColumnRight, "Numeric"},
            {"Paid In", w / 9, lvwColumnRight, "Numeric"},
            {"Balance", w / 9, lvwColumnRight, "Numeric"},
        };
        for (const Col& c : cols)
            lvBank->addColumn(QString::fromLatin1(c.text), c.width, c.align)->setTag(QString::fromLatin1(c.tag));
    }
    SetColumnWidths(*lvBank, false);
}

void RegisterPane::RefreshDateSelected() {
    try {
        mStartDateSQL = FormatSQLDate(DTPickStart->date());
        mEndDateSQL = FormatSQLDate(DTPickEnd->date());
        ResetLabels();
        const ViewTicks ticks = m_host.viewTicks();
        const int account = mod::CurrentAccountID;
        const bool ranged = m_host.registerDateFilter();
        mDateClause = ranged ? store::dateRangeClause(DTPickStart->date(), DTPickEnd->date()) : QString();
        const std::optional<PeriodTotals> period = m_data.GetPeriodTotals(account, ticks, mDateClause);
        if (period) {
            lblPeriod->setText(QStringLiteral("This Period: ") + FormatRegionalNumber(period->balance));
            lblIncome->setText(QStringLiteral("Paid In : ") + FormatRegionalNumber(period->income));
            lblExpenditure->setText(QStringLiteral("Paid Out : ") + FormatRegionalNumber(std::abs(period->expense)));
        }
        // The balance counts every row up to the end of the range.
        const std::optional<PeriodTotals> upToEnd =
            ranged ? m_data.GetPeriodTotals(account, ticks, store::dateUpToClause(DTPickEnd->date())) : period;
        if (upToEnd) lblBalance->setText(QStringLiteral("Balance: ") + FormatRegionalNumber(upToEnd->balance));
        m_host.setStatusBar(QStringLiteral("Number of Uncleared records = ")
                            + QString::number(m_data.GetUnclearedCount(account)));
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    LoadlvBank();
}

void RegisterPane::LoadlvBank() {
    BusyScope busy(m_host);
    try {
        lvBank->setSorted(false);
        lvBank->setSortKey(0);
        lvBank->clear();

        const QString status = store::statusCondition(m_host.viewTicks(), !mDateClause.isEmpty());
        const QString search = m_host.findText().trimmed().isEmpty() ? QString() : m_host.findText();
        const bool descending = m_host.registerSortDescending();
        const int account = mod::CurrentAccountID;
        db::RecordsetPtr rs = m_data.GetTransactionByDate(account, mDateClause, status, descending, search);
        if (rs && !rs->Eof()) {
            double balance = 0;
            if (m_host.registerDateFilter()) {
                if (!descending) {
                    const QDate start = QDate::fromString(mStartDateSQL, QStringLiteral("MM/dd/yyyy"));
                    balance = m_data.GetBalanceByDate(account, FormatSQLDate(start.addDays(-1)), status);
                } else {
                    balance = m_data.GetBalanceByDate(account, FormatSQLDate(QDate::fromString(mEndDateSQL, QStringLiteral("MM/dd/yyyy"))), status);
                }
            } else if (descending) {
                balance = m_data.GetBalanceSum(account, status);
            }
            const db::Variant opening = rs->value(QStringLiteral("OpeningBalance"));
            balance += opening.isNull() ? 0.0 : opening.toDouble();

            const QColor uncleared = oleColour(quint32(mod::UnclearedColour));
            const QColor cleared = oleColour(quint32(mod::ClearedColour));
            const QColor windowText = WindowTextColour();
            const int visibleHeight = lvBank->viewport()->height();
            int rowHeight = 0;
            bool yielded = false;
            double previous = 0;
            bool first = true;
            QHash<qint64, QString> dateTexts;
            // The fields by position, found once.
            const int fAmount = db::fieldIndex(*rs, QStringLiteral("Amount"));
            const int fId = db::fieldIndex(*rs, QStringLiteral("TransactionID"));
            const int fBankSch = db::fieldIndex(*rs, QStringLiteral("BankSch"));
            const int fTransfer = db::fieldIndex(*rs, QStringLiteral("TransferID"));
            const int fAction = db::fieldIndex(*rs, QStringLiteral("Action"));
            const int fAttachment = db::fieldIndex(*rs, QStringLiteral("bAttachment"));
            const int fAllocated = db::fieldIndex(*rs, QStringLiteral("Allocated"));
            const int fDate = db::fieldIndex(*rs, QStringLiteral("Date"));
            const int fPayee = db::fieldIndex(*rs, QStringLiteral("Payee"));
            const int fCategory = db::fieldIndex(*rs, QStringLiteral("Category"));
            const int fSubCategory = db::fieldIndex(*rs, QStringLiteral("SubCategory"));
            const int fPayment = db::fieldIndex(*rs, QStringLiteral("Payment"));
            const int fReference = db::fieldIndex(*rs, QStringLiteral("Reference"));
            const int fDescription = db::fieldIndex(*rs, QStringLiteral("Description"));
            const int fChk = db::fieldIndex(*rs, QStringLiteral("BankChk"));
            const int fRec = db::fieldIndex(*rs, QStringLiteral("BankRec"));
            const QString blank = QStringLiteral(" ");
            const QString clearedMark = QStringLiteral("C");
            const QString reconciledMark = QStringLiteral("R");
            const QString iconSchedule = QStringLiteral("SCHEDULE"), iconAllocated = QStringLiteral("ALLOCATED"),
                          iconTransfer = QStringLiteral("TRANSFER"), iconBlank = QStringLiteral("BLANK"),
                          iconAttach = QStringLiteral("ATTACH");
            // Amounts repeat (the same rent every month): each rounded amount
            // is formatted once. Its text depends on the rounded value alone.
            const double scale = std::pow(10.0, regionalDecimals());
            QHash<qint64, QString> amountTexts;
            auto amountText = [&](double value) {
                const double units = std::round(value * scale);
                if (!(std::fabs(units) < 1e15) || amountTexts.size() > 4096) return FormatRegionalNumber(value);
                auto known = amountTexts.constFind(qint64(units));
                if (known == amountTexts.constEnd()) known = amountTexts.insert(qint64(units), FormatRegionalNumber(value));
                return known.value();
            };
            lvBank->beginUpdate();
            for (; !rs->Eof(); rs->MoveNext()) {
                const double amount = db::fieldNumber(*rs, fAmount);
                if (!descending) {
                    balance += amount;
                } else {
                    if (!first) balance -= previous;
                    previous = amount;
                }
                first = false;

                const int id = int(db::fieldInteger(*rs, fId));
                const long long bankSch = db::fieldInteger(*rs, fBankSch);
                const int transferId = int(db::fieldInteger(*rs, fTransfer));
                const long long action = db::fieldInteger(*rs, fAction);
                const bool attachment = db::fieldInteger(*rs, fAttachment) != 0;
                const bool allocated = db::fieldInteger(*rs, fAllocated) != 0;
                QString icon = bankSch != 0 ? iconSchedule : allocated ? iconAllocated : transferId != 0 ? iconTransfer : iconBlank;
                if (attachment) icon = bankSch == 0 && !allocated && transferId == 0 ? iconAttach : QStringLiteral("A") + icon;

                const QDate date = db::fieldDate(*rs, fDate);
                // Many rows share a date: each date is formatted once.
                auto shown = dateTexts.constFind(date.toJulianDay());
                if (shown == dateTexts.constEnd()) shown = dateTexts.insert(date.toJulianDay(), formatShortDate(date));

                const QString key = QString::number(id) + QStringLiteral("*");
                QStringList cells;
                cells.reserve(10);
                cells.append(shown.value());
                try {
                    cells.append(transferId != 0 ? m_data.GetTransferAccount(transferId, 0) : db::fieldText(*rs, fPayee));
                    if (action != 0) {
                        cells.append(GetInvestTransText(id));
                    } else {
                        QString category = db::fieldText(*rs, fCategory);
                        const QString sub = db::fieldText(*rs, fSubCategory);
                        if (!sub.isEmpty()) category += QStringLiteral(":") + sub;
                        cells.append(category);
                    }
                } catch (...) {
                    // A look-up that fails stops the fill (reported below);
                    // the row stays with what it had, as a row filled cell
                    // by cell would.
                    lvBank->addRow(key, std::move(cells), icon);
                    throw;
                }
                cells.append(db::fieldText(*rs, fPayment));
                cells.append(db::fieldText(*rs, fReference));
                cells.append(db::fieldText(*rs, fDescription));
                const long long chk = db::fieldInteger(*rs, fChk);
                const long long rec = db::fieldInteger(*rs, fRec);
                cells.append(chk == 1 && rec == 0 ? clearedMark : chk == 1 && rec == 1 ? reconciledMark : QString());
                if (amount < 0) {
                    cells.append(amountText(std::abs(amount)));
                    cells.append(blank);
                } else {
                    cells.append(blank);
                    cells.append(amountText(amount));
                }
                cells.append(FormatRegionalNumber(balance));
                ListItem* it = lvBank->addRow(key, std::move(cells), icon);
                if (!it) continue;

                // The row's colour is every cell's colour.
                QColor colour;
                if (chk != 0 && rec != 0) colour = windowText;
                else if (chk == 0 && rec == 0) colour = uncleared;
                else if (chk == 1 && rec == 0) colour = cleared;
                if (colour.isValid()) it->setRowForeColor(colour);

                if (!yielded) {
                    if (rowHeight == 0) rowHeight = std::max(1, lvBank->fontMetrics().height() + 2);
                    if (lvBank->count() * rowHeight > visibleHeight) {
                        // Let the first screenful paint while loading goes on.
                        yielded = true;
                        lvBank->endUpdate();
                        yieldToEvents(QEventLoop::ExcludeUserInputEvents);
                        lvBank->beginUpdate();
                    }
                }
            }
            lvBank->endUpdate();
            if (lvBank->count() > 0) {
                if (!descending) {
                    lvBank->item(lvBank->count())->ensureVisible();
                } else if (ListItem* sel = lvBank->selectedItem()) {
                    sel->ensureVisible();
                } else {
                    lvBank->item(1)->ensureVisible();
                }
            }
        }
        setRowButtons(false);
    } catch (const std::exception& e) {
        lvBank->endUpdate();
        reportError(e);
    }
}

void RegisterPane::ReloadlvBankColH() {
    const int col = m_host.registerSortColumn();
    const bool desc = m_host.registerSortDescending();
    if (col != 0) SortListView(*lvBank, col, desc ? 1 : 0);
    MarkSortHeader(*lvBank, col, desc);
    int band = 1;
    SetListViewStyle(*lvBank, band, false);
}

void RegisterPane::SaveColumnWidths() {
    if (lvBank->columnCount() > 0) SetColumnWidths(*lvBank, true);
}

void RegisterPane::LoadAccountChooser() {
    m_loadingChooser = true;
    cmbAccount->clear();
    try {
        db::RecordsetPtr rs = m_data.GetAccountsByName(mod::ShowClosedAccounts);
        for (; !rs->Eof(); rs->MoveNext())
            cmbAccount->addItem(text(rs->value(QStringLiteral("Account"))),
                                rs->value(QStringLiteral("AccountID")).toInt());
    } catch (const std::exception& e) {
        reportError(e);
    }
    cmbAccount->setCurrentIndex(cmbAccount->findData(mod::CurrentAccountID));
    cmbAccount->setToolTip(mod::CurrentAccountName);
    chkAStartAccount->setChecked(mod::CurrentAccountID != 0 && mod::CurrentAccountID == m_host.startupAccountID());
    m_loadingChooser = false;
}

// ---- handlers

void RegisterPane::onColumnClick(int column0) {
    m_host.setRegisterSort(column0, !m_host.registerSortDescending());
    RefreshDateSelected();
    ReloadlvBankColH();
}

void RegisterPane::onItemClick() { setRowButtons(lvBank->count() > 0); }

void RegisterPane::onKeyDown(int keyCode, int shift) {
    if (keyCode == 46 && lvBank->count() > 0) TransactionDelete();
    // Enter opens the selected transaction as a double click does.
    if (keyCode == 13 && shift == 0 && lvBank->selectedCount() > 0) {
        bool autoFill = false;
        TransactionEdit(autoFill);
    }
}

void RegisterPane::onMouseDown(int button, int, double, double) {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Add Item"));
        return;
    }
    if (lvBank->selectedCount() == 0) {
        if (mod::UseAutoFill) m_host.scheduleDialogs().AutoFillDialog(DialogMode::Add, 0);
        else m_host.transactionEntry().TransactionDialog(DialogMode::Add, 0);
        RefreshDateSelected();
        ReloadlvBankColH();
        return;
    }
    if (button != 2) return;
    ListItem* current = lvBank->selectedItem();
    const int id = current ? KeyId(current->key()) : 0;
    if (id == 0) return;
    PreparePopupMenu(id);
    mnuTrans->popup(QCursor::pos());
}

void RegisterPane::PreparePopupMenu(int transactionId) {
    try {
        db::RecordsetPtr rs = m_data.GetTransaction(transactionId);
        if (!rs || rs->Eof()) return;
        const int chk = rs->value(QStringLiteral("BankChk")).toInt();
        const int rec = rs->value(QStringLiteral("BankRec")).toInt();
        mnuTransUChk->setChecked(chk == 0 && rec == 0);
        mnuTransChk->setChecked(chk == 1 && rec == 0);
        mnuTranRec->setChecked(chk == 1 && rec == 1);
        mnuTransBreak1->setVisible(false);
        mnuTransSch->setVisible(false);
        mnuTransTfr->setVisible(false);
        const int bankSch = rs->value(QStringLiteral("BankSch")).toInt();
        const int transferId = rs->value(QStringLiteral("TransferID")).toInt();
        if (lvBank->selectedCount() == 1 && (bankSch != 0 || transferId != 0)) {
            mnuTransBreak1->setVisible(true);
            if (bankSch != 0) {
                mnuTransSch->setVisible(true);
                mnuTransSch->setData(bankSch);
            }
            if (transferId != 0) {
                mnuTransTfr->setVisible(true);
                mnuTransTfr->setData(transferId);
            }
        }
        m_host.prepareRowSubmenus(transactionId);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void RegisterPane::onAccountChosen(int index) {
    if (m_loadingChooser || index < 0) return;
    const int oldId = mod::CurrentAccountID;
    lvBank->setVisible(true);
    try {
        db::RecordsetPtr rs = m_data.GetAccount(cmbAccount->itemData(index).toInt());
        if (rs && !rs->Eof()) {
            mod::CurrentAccountName = text(rs->value(QStringLiteral("Account")));
            mod::CurrentAccountID = rs->value(QStringLiteral("AccountID")).toInt();
            mod::CurrentAccountClosed = rs->value(QStringLiteral("CloseAccount")).toInt() == 1;
        }
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    const bool tick = mod::CurrentAccountID == m_host.startupAccountID();
    if (chkAStartAccount->isChecked() != tick) {
        chkAStartAccount->setChecked(tick);
        onStartupToggled();
    }
    if (mod::CurrentAccountID != oldId) TransactionShow();
    cmbAccount->setToolTip(mod::CurrentAccountName);
}

void RegisterPane::onStartupToggled() {
    int startup = m_host.startupAccountID();
    if (chkAStartAccount->isChecked() && mod::CurrentAccountID != 0) {
        startup = mod::CurrentAccountID;
    } else if (!chkAStartAccount->isChecked() && startup == mod::CurrentAccountID) {
        startup = 0;
    } else {
        return;
    }
    m_host.setStartupAccountID(startup);
    SetRegString(HKEY_CURRENT_USER, mod::settingsKey(), QStringLiteral("Account"), QString::number(startup));
}

void RegisterPane::onDateFilterClicked() {
    m_host.setRegisterDateFilter(chkUnset->isChecked());
    SetRegString(HKEY_CURRENT_USER, mod::settingsKey(), QStringLiteral("SetDate"),
                 chkUnset->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (lvBank->isVisible()) {
        RefreshDateSelected();
        ReloadlvBankColH();
    }
    m_host.addHistory(QStringLiteral("TransactionShow"));
}

void RegisterPane::onApplyDates() {
    if (!chkUnset->isChecked()) {
        chkUnset->setChecked(true);
        onDateFilterClicked();
    }
    m_host.setRegisterDateFilter(true);
    RefreshDateSelected();
    ReloadlvBankColH();
    m_host.addHistory(QStringLiteral("TransactionShow"));
}

// ---- commands

QString RegisterPane::currentKey() const {
    ListItem* it = lvBank->count() > 0 ? lvBank->selectedItem() : nullptr;
    return it ? it->key() : QString();
}

void RegisterPane::reselect(const QString& key) {
    if (lvBank->count() == 0) return;
    lvBank->clearSelection();
    if (ListItem* it = lvBank->findKey(key)) {
        lvBank->setSelectedItem(it);
        it->ensureVisible();
    }
}

void RegisterPane::rebuild() {
    RefreshDateSelected();
    ReloadlvBankColH();
}

template <typename Step>
bool RegisterPane::runOnSelection(const QString& message, Step step) {
    QList<int> rows;
    const int n = GetSelectedItems(*lvBank, rows);
    if (n < 1) return true;
    QList<int> ids;
    for (int r : rows)
        if (ListItem* it = lvBank->item(r + 1)) ids << KeyId(it->key());

    const QString saved = m_host.statusBarText();
    m_host.showProgress(n - 1);
    m_host.setProgressMessage(message);
    bool ok = true;
    try {
        // The rows change together or not at all; the guard rolls back
        // before the failure is shown.
        store::TransactionGuard guard;
        for (int i = 0; i < ids.size(); ++i) {
            step(ids[i]);
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
            m_host.updateProgress(i);
        }
        guard.commit();
    } catch (const std::exception& e) {
        ok = false;
        m_host.hideProgress();
        m_host.setStatusBar(saved);
        reportError(e);
        return false;
    }
    m_host.hideProgress();
    m_host.setStatusBar(saved);
    return ok;
}

void RegisterPane::TransactionAdd() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be added"), vbOKOnly | vbInformation,
               QStringLiteral("Add Item"));
        return;
    }
    if (mod::UseAutoFill) m_host.scheduleDialogs().AutoFillDialog(DialogMode::Add, 0);
    else m_host.transactionEntry().TransactionDialog(DialogMode::Add, 0);
    rebuild();
}

void RegisterPane::TransactionEdit(bool& bAutoFill) {
    if (mod::UseAutoFill) bAutoFill = true;
    if (lvBank->count() == 0) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Edit Item"));
        return;
    }
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Edit Item"));
        return;
    }
    const QString key = currentKey();
    if (key.isEmpty()) return;   // no current row: nothing to open
    const int id = KeyId(key);
    try {
        int action = 0;
        {
            db::RecordsetPtr rs = m_data.GetTransaction(id);
            if (rs && !rs->Eof()) action = rs->value(QStringLiteral("Action")).toInt();
        }
        if (action != 0) {
            m_host.investDialogs().InvestTransDialog(DialogMode::Edit, id);
        } else {
            const int n = lvBank->selectedCount();
            if (n == 1 && bAutoFill) {
                m_host.scheduleDialogs().AutoFillDialog(DialogMode::Edit, id);
            } else if (n == 1) {
                m_host.transactionEntry().TransactionDialog(DialogMode::Edit, id);
            } else if (n > 1) {
                QList<int> rows, ids;
                GetSelectedItems(*lvBank, rows);
                for (int r : rows) ids << KeyId(lvBank->item(r + 1)->key());
                m_host.scheduleDialogs().MultiChangeDialog(ids);
            }
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionDelete() {
    if (lvBank->count() == 0) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
        return;
    }
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be deleted"), vbOKOnly | vbInformation,
               QStringLiteral("Delete Item"));
        return;
    }
    {
        BusyScope busy(m_host);
        const int n = lvBank->selectedCount();
        const int answer =
            n > 1 ? MsgBox(QStringLiteral("Do you wish to delete these ") + QString::number(n) + QStringLiteral(" items?"),
                           vbYesNo | vbInformation, QStringLiteral("Delete Items?"))
                  : MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                           QStringLiteral("Delete Item?"));
        if (answer == vbYes && n >= 1)
            runOnSelection(QStringLiteral("Please wait deleting records..."),
                           [this](int id) { m_data.DeleteTransaction(id); });
    }
    rebuild();
}

void RegisterPane::TransactionUnClear() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Amend Item"));
        return;
    }
    const QString key = currentKey();
    runOnSelection(QStringLiteral("Please wait updating records..."),
                   [this](int id) { m_data.UpdateCheckTrans(id, 0, 1, 1); });
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionClear() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Amend Item"));
        return;
    }
    const QString key = currentKey();
    const int v = mnuTransChk->isChecked() ? 0 : 1;
    runOnSelection(QStringLiteral("Please wait updating records..."), [this, v](int id) {
        m_data.UpdateCheckTrans(id, v, 1, 0);
        m_data.UpdateCheckTrans(id, 0, 0, 1);
    });
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionReconcile() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Amend Item"));
        return;
    }
    const QString key = currentKey();
    const int v = mnuTranRec->isChecked() ? 0 : 1;
    runOnSelection(QStringLiteral("Please wait updating records..."), [this, v](int id) {
        m_data.UpdateCheckTrans(id, v, 0, 1);
        m_data.UpdateCheckTrans(id, 1, 1, 0);
    });
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionSchedule() {
    const int id = mnuTransSch->data().toInt();
    m_host.scheduleDialogs().ScheduleDialog(DialogMode::Edit, id);
    const QString key = currentKey();
    rebuild();
    if (!key.isEmpty()) reselect(key);
}

void RegisterPane::TransactionTransfer() {
    const int id = mnuTransTfr->data().toInt();
    m_host.transactionEntry().TransactionDialog(DialogMode::Edit, id);
    const QString key = currentKey();
    rebuild();
    if (!key.isEmpty()) reselect(key);
}

void RegisterPane::BalanceAccount() { m_host.reconcileAccount(); }

} // namespace cv
