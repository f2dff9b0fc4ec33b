#include "shell/ListEvents.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>

#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "registers/RegisterCommon.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"

namespace cv {

namespace {

void (*g_popupHandler)(QMenu*) = nullptr;

constexpr int vbRightButton = 2;

bool hasRows(const ListView* lv) { return lv && lv->count() > 0; }

} // namespace

// ---------------------------------------------------------------- FrmMain's lists

ListView* FrmMain::ListForCode(ListCode code) {
    switch (code) {
    // The accounts, register, payees, categories and schedule panes' own
    // lists: the register panes answer for them.
    case ListCode::Accounts:
    case ListCode::Reminders:
    case ListCode::Register:
    case ListCode::Payees:
    case ListCode::Categories:
    case ListCode::Schedule: return m_registers ? m_registers->paneList(code) : nullptr;
    case ListCode::Investments:
    case ListCode::InvestTrans: return m_invest ? m_invest->paneList(code) : nullptr;
    case ListCode::ReportRows: return lvReportSelect;
    case ListCode::NoList: break;
    }
    return nullptr;
}

bool FrmMain::ListShown(const QWidget* list) {
    return list && list->isVisibleTo(list->window());
}

// ---------------------------------------------------------------- wiring

ListEvents::ListEvents(FrmMain& main) : QObject(&main), m(main) {
    setObjectName(QStringLiteral("ListEvents"));
    wire();
}

void ListEvents::setPopupHandler(void (*handler)(QMenu*)) { g_popupHandler = handler; }

bool ListEvents::IsDataRow(const ListItem* item) { return item && KeyId(item->key()) != 0; }


void ListEvents::showPopup(QMenu* menu) {
    if (!menu) return;
    if (g_popupHandler) g_popupHandler(menu);
    else menu->popup(QCursor::pos());
}

void ListEvents::wire() {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });

    // The hand cursor over a selected data row.
    for (ListView* lv : {m.lvReports}) {
        lv->viewport()->setMouseTracking(true);
        lv->viewport()->installEventFilter(this);
    }

    // Reports.
    connect(m.lvReports, &ListView::itemDblClick, this, [this] { lvReportsDblClick(); });
    connect(m.lvReports, &ListView::itemClick, this, [this] { lvReportsItemClick(); });
    connect(m.lvReportSelect, &ListView::columnClick, this,
            [this](ColumnHeader* c) { lvReportSelectColumnClick(c ? c->index() : 1); });
    connect(m.lvReportSelect, &ListView::itemClick, this, [this] { lvReportSelectClick(); });
    connect(m.lvReportSelect, &ListView::itemDblClick, this, [this] { lvReportSelectDblClick(); });
}

void ListEvents::onFocusChanged(QWidget* now) {
    if (!now) return;
    for (ListCode code : {ListCode::Accounts, ListCode::Reminders, ListCode::Register, ListCode::Payees,
                          ListCode::Categories, ListCode::Schedule, ListCode::Investments, ListCode::InvestTrans,
                          ListCode::ReportRows}) {
        ListView* lv = m.ListForCode(code);
        if (lv && (lv == now || lv->isAncestorOf(now))) {
            m.mListViewFocus = code;
            return;
        }
    }
}

bool ListEvents::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Leave) {
        for (ListView* lv : {m.lvReports}) {
            if (watched != lv->viewport()) continue;
            if (e->type() == QEvent::Leave) {
                lv->viewport()->unsetCursor();
            } else {
                ListItem* sel = lv->count() > 0 ? lv->selectedItem() : nullptr;
                if (sel && sel->selected() && IsDataRow(sel)) lv->viewport()->setCursor(Qt::PointingHandCursor);
            }
        }
    }
    return QObject::eventFilter(watched, e);
}

// ---------------------------------------------------------------- reports

QString ListEvents::shownReportName() const {
    return m.tbReport->tabCount() >= 2 ? m.tbReport->tabCaption(2) : QString();
}

void ListEvents::lvReportsDblClick() {
    ListItem* sel = m.lvReports->selectedItem();
    if (!sel) return;
    const int n = KeyId(sel->key());
    if (n == 0) return;
    m.reportFilters().CustomReportName.clear();
    m.reports().LoadReportTab(n);
}

void ListEvents::lvReportsItemClick() {
    ListItem* sel = m.lvReports->selectedItem();
    if (sel && KeyId(sel->key()) == 0) sel->setSelected(false);
}

void ListEvents::lvReportSelectColumnClick(int column1) {
    m.listSort().sbROrder = !m.listSort().sbROrder;
    m.listSort().siRCol = short(column1 - 1);
    m.reports().ReloadlvReportSelectColH();
}

void ListEvents::setFilterLabel(const char* label, const QString& names) {
    if (auto* l = m.findChild<QLabel*>(QString::fromLatin1(label))) {
        l->setToolTip(names.left(40) + QStringLiteral("..."));
        l->setText(QStringLiteral("Yes"));
    }
    m.cmdNoFilter->setEnabled(true);
}

void ListEvents::lvReportSelectClick() {
    ListView* lv = m.lvReportSelect;
    ListItem* sel = hasRows(lv) ? lv->selectedItem() : nullptr;
    if (!sel || sel->key().isEmpty()) return;
    const QString key = sel->key();
    const int star = key.lastIndexOf(u'*');
    const QString id = star >= 0 ? key.mid(star + 1) : key;
    if (id.trimmed().isEmpty()) return;

    const QString report = shownReportName();
    clsCorvanta& data = m.Data();
    if (report == QLatin1String("Account Summary")) {
        m.reportFilters().FilterAccount = id;
        setFilterLabel("lblAccountFilter", data.GetAccountIN(m.reportFilters().FilterAccount));
        m.reports().LoadReportTab(3);
    } else if (report == QLatin1String("Monthly Cash Flow")) {
        // The row's id is the month number followed by the four-digit year.
        const QDate first(id.right(4).toInt(), id.left(id.size() - 4).toInt(), 1);
        if (!first.isValid()) return;
        m.DTPickSRep->setDate(first);
        m.DTPickERep->setDate(first.addMonths(1).addDays(-1));
        m.chkUnsetR->setChecked(true);
        m.reportFilters().FilterDate = true;
        m.cmdNoFilter->setEnabled(true);
        m.reports().LoadReportTab(3);
    } else if (report == QLatin1String("Budget Report") || report == QLatin1String("Spending by Category") ||
               report == QLatin1String("Monthly Spending by Category")) {
        m.reportFilters().FilterCategory = id;
        if (m.reportFilters().FilterCategoryParent == 1)
            m.reportFilters().FilterCategory = QString::number(data.GetParentCategoryID(id.trimmed().toInt()));
        db::RecordsetPtr rs = data.GetCategory(m.reportFilters().FilterCategory.trimmed().toInt());
        if (rs && !rs->Eof() && rs->value(QStringLiteral("SubCategory")).toString().isEmpty()) {
            // A parent category: it and all its sub-categories.
            QString parent = rs->value(QStringLiteral("Category")).toString();
            db::RecordsetPtr subs = data.GetSubCategory(parent);
            QStringList ids;
            for (; subs && !subs->Eof(); subs->MoveNext())
                ids << subs->value(QStringLiteral("CategoryId")).toString().trimmed();
            m.reportFilters().FilterCategory = ids.join(u',');
        }
        rs.reset();
        setFilterLabel("lblCategoryFilter", data.GetCategoryIN(m.reportFilters().FilterCategory));
        m.reports().LoadReportTab(3);
    } else if (report == QLatin1String("Spending by Payee") || report == QLatin1String("Monthly Spending by Payee")) {
        m.reportFilters().FilterPayee = id;
        setFilterLabel("lblPayeeFilter", data.GetPayeeIN(m.reportFilters().FilterPayee));
        m.reports().LoadReportTab(3);
    } else if (report == QLatin1String("Spending by Payment Type")) {
        m.reportFilters().FilterPayment = id;
        m.reports().LoadReportTab(3);
    } else if (report == QLatin1String("Investment Gains and Losses")) {
        m.reportFilters().FilterInvestment = id;
        setFilterLabel("lblInvestmentFilter", data.GetInvestmentIN(m.reportFilters().FilterInvestment));
        m.reports().LoadReportTab(3);
    } else if (report == QLatin1String("Investment Transactions")) {
        db::RecordsetPtr rs = data.GetTransaction(id.trimmed().toInt());
        if (rs && !rs->Eof()) {
            m.reportFilters().FilterInvestment = QString::number(rs->value(QStringLiteral("PayeeID")).toInt());
            rs.reset();
            setFilterLabel("lblInvestmentFilter", data.GetInvestmentIN(m.reportFilters().FilterInvestment));
            m.reports().LoadReportTab(11);
        }
    }
}

void ListEvents::lvReportSelectDblClick() {
    ListView* lv = m.lvReportSelect;
    ListItem* sel = hasRows(lv) ? lv->selectedItem() : nullptr;
    if (!sel || sel->key().isEmpty()) return;
    const QString key = sel->key();
    const QString report = shownReportName();
    const bool accountTrans = report == QLatin1String("Account Transactions");
    if ((accountTrans || report == QLatin1String("Investment Transactions")) && sel->selected() &&
        key.contains(u'*') && !key.endsWith(u'*')) {
        int id = key.mid(key.indexOf(u'*') + 1).toInt();
        int probe = id;
        const int parent = m.Data().GetParentFromAllocated(probe);
        if (parent != 0) id = parent; // a split item opens its parent
        int action = 0;
        if (db::RecordsetPtr rs = m.Data().GetTransaction(id); rs && !rs->Eof())
            action = rs->value(QStringLiteral("Action")).toInt();
        if (action != 0) shell::dialogFamilies().invest->InvestTransDialog(DialogMode::Edit, id);
        else shell::dialogFamilies().entry->EditTransaction(id);
        m.reports().LoadReportTab(accountTrans ? 3 : 11);
    }
    if (hasRows(lv)) SelectListItemByKey(lv, key);
}

} // namespace cv
