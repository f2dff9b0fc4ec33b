// The report page's drill-down and filter handlers: a click on a row of a
// summary report narrows the filters to its record and opens the report of
// its transactions, a double click on a transaction row opens it, and the
// filter buttons and Remove Filters set the filters and their labels. What
// a row's click does is the report's own (its entry in the report
// catalogue), never its caption.
#include "reportframe/ReportPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/ui/ModForms.h"
#include "controls/TabStrip.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "reportframe/FrmFilter.h"
#include "reportframe/ReportPanel.h"
#include "reports/ReportCatalogue.h"
#include "store/clsCorvanta.h"

namespace cv {

// ---------------------------------------------------------------- drill-down

ListItem* ReportPage::selectedReportRow() const {
    ListView* lv = m_panel->lvReportSelect;
    ListItem* sel = lv && lv->count() > 0 ? lv->selectedItem() : nullptr;
    return sel && !sel->key().isEmpty() ? sel : nullptr;
}

void ReportPage::lvReportSelectClick() {
    const ListItem* sel = selectedReportRow();
    if (!sel) return;
    const QString key = sel->key();
    const int star = key.lastIndexOf(u'*');
    const QString id = star >= 0 ? key.mid(star + 1) : key;
    if (id.trimmed().isEmpty()) return;
    const ReportInfo* report = reportInfo(m_shownReport);
    if (!report || report->drillDown == ReportDrillDown::None) return;
    if (report->transactionRows && m_clickWait) {
        m_clickKey = key;
        m_clickWait->start(QApplication::doubleClickInterval());
        return;
    }
    drillDown(report->drillDown, id);
}

void ReportPage::clickWaitOver() {
    // The row clicked, if the selection is still on it.
    const ListItem* sel = selectedReportRow();
    const ReportInfo* report = reportInfo(m_shownReport);
    if (!sel || !report || sel->key() != m_clickKey) return;
    const QString id = m_clickKey.mid(m_clickKey.lastIndexOf(u'*') + 1);
    if (!id.trimmed().isEmpty()) drillDown(report->drillDown, id);
}

void ReportPage::drillDown(ReportDrillDown kind, const QString& id) {
    ReportPanel& c = *m_panel;
    ReportFilters& f = m_filters;
    clsCorvanta& d = data();
    // The drill-down's filter label; Remove Filters becomes available.
    auto drilled = [&c](QLabel* label, const QString& names) {
        setFilterLabel(label, true, names);
        c.cmdNoFilter->setEnabled(true);
    };
    switch (kind) {
    case ReportDrillDown::None:
        return;
    case ReportDrillDown::Account:
        f.FilterAccount = id;
        drilled(c.lblAccountFilter, d.GetAccountIN(f.FilterAccount));
        break;
    case ReportDrillDown::Month: {
        // The row's id is the month number followed by the four-digit year.
        const QDate first(id.right(4).toInt(), id.left(id.size() - 4).toInt(), 1);
        if (!first.isValid()) return;
        c.DTPickSRep->setDate(first);
        c.DTPickERep->setDate(first.addMonths(1).addDays(-1));
        c.chkUnsetR->setChecked(true);
        f.FilterDate = true;
        c.cmdNoFilter->setEnabled(true);
        break;
    }
    case ReportDrillDown::Category: {
        f.FilterCategory = id;
        if (f.FilterCategoryParent == 1) f.FilterCategory = QString::number(d.GetParentCategoryID(id.trimmed().toInt()));
        db::RecordsetPtr rs = d.GetCategory(f.FilterCategory.trimmed().toInt());
        if (rs && !rs->Eof() && rs->value(QStringLiteral("SubCategory")).toString().isEmpty()) {
            // A parent category: it and all its sub-categories.
            QString parent = rs->value(QStringLiteral("Category")).toString();
            db::RecordsetPtr subs = d.GetSubCategory(parent);
            QStringList ids;
            for (; subs && !subs->Eof(); subs->MoveNext())
                ids << subs->value(QStringLiteral("CategoryId")).toString().trimmed();
            f.FilterCategory = ids.join(u',');
        }
        rs.reset();
        drilled(c.lblCategoryFilter, d.GetCategoryIN(f.FilterCategory));
        break;
    }
    case ReportDrillDown::Payee:
        f.FilterPayee = id;
        drilled(c.lblPayeeFilter, d.GetPayeeIN(f.FilterPayee));
        break;
    case ReportDrillDown::PaymentType:
        // For the next run only: no label, and Remove Filters stays as it is.
        f.FilterPayment = id;
        break;
    case ReportDrillDown::Investment:
        f.FilterInvestment = id;
        drilled(c.lblInvestmentFilter, d.GetInvestmentIN(f.FilterInvestment));
        break;
    case ReportDrillDown::InvestmentOfTransaction: {
        db::RecordsetPtr rs = d.GetTransaction(id.trimmed().toInt());
        if (!rs || rs->Eof()) return;
        f.FilterInvestment = QString::number(rs->value(QStringLiteral("PayeeID")).toInt());
        rs.reset();
        drilled(c.lblInvestmentFilter, d.GetInvestmentIN(f.FilterInvestment));
        break;
    }
    }
    LoadReportTab(drillDownReport(kind));
}

void ReportPage::lvReportSelectDblClick() {
    // The double click's first click drills down no more.
    if (m_clickWait) m_clickWait->stop();
    const ListItem* sel = selectedReportRow();
    if (!sel) return;
    const QString key = sel->key();
    const int shown = m_shownReport;
    const ReportInfo* report = reportInfo(shown);
    if (report && report->transactionRows && sel->selected() && key.contains(u'*') && !key.endsWith(u'*')) {
        int id = key.mid(key.indexOf(u'*') + 1).toInt();
        int probe = id;
        const int parent = data().GetParentFromAllocated(probe);
        if (parent != 0) id = parent; // a split item opens its parent
        int action = 0;
        if (db::RecordsetPtr rs = data().GetTransaction(id); rs && !rs->Eof())
            action = rs->value(QStringLiteral("Action")).toInt();
        if (action != 0) m_host.investDialogs().InvestTransDialog(DialogMode::Edit, id);
        else m_host.transactionEntry().EditTransaction(id);
        LoadReportTab(shown);
    }
    ListView* lv = m_panel->lvReportSelect;
    if (lv->count() > 0) SelectListItemByKey(lv, key);
}

// ---------------------------------------------------------------- filters

void ReportPage::ShowFilterDialog(FilterKind kind) {
    FrmFilter dialog(kind, m_filters, m_host.window());
    dialog.showModal();
}

void ReportPage::FilterButtonClick(FilterKind kind) {
    ShowFilterDialog(kind);
    ReportPanel& c = *m_panel;
    const ReportFilters& f = m_filters;
    // The label follows the filter, whatever the dialog's outcome.
    if (kind == FilterKind::Account) {
        const bool set = !f.FilterAccount.isEmpty();
        setFilterLabel(c.lblAccountFilter, set, set ? data().GetAccountIN(f.FilterAccount) : QString());
    } else if (kind == FilterKind::Category) {
        const bool ids = !f.FilterCategory.isEmpty();
        setFilterLabel(c.lblCategoryFilter, ids || f.FilterCategoryParent == 1,
                       ids ? data().GetCategoryIN(f.FilterCategory) : QString(), ids);
    } else if (kind == FilterKind::Payee) {
        const bool set = !f.FilterPayee.isEmpty();
        setFilterLabel(c.lblPayeeFilter, set, set ? data().GetPayeeIN(f.FilterPayee) : QString());
    }
    c.cmdNoFilter->setEnabled(true);
    reloadShown();
}

void ReportPage::cmdNoFilterClick() {
    m_panel->cmdNoFilter->setEnabled(false);
    m_filters.clearFilters();
    for (QLabel* l : m_panel->filterLabels()) setFilterLabel(l, false, QString());
    reloadShown();
}

void ReportPage::InvestmentFilter() {
    ShowFilterDialog(FilterKind::Investment);
    ReportPanel& c = *m_panel;
    const ReportFilters& f = m_filters;
    if (f.FilterInvestment.isEmpty() && f.FilterInvestmentAction.isEmpty()) {
        setFilterLabel(c.lblInvestmentFilter, false, QString());
    } else {
        QString description;
        if (!f.FilterInvestment.isEmpty())
            description = namesOf([&] { return data().GetInvestmentIN(f.FilterInvestment); });
        // The action is named only as such.
        if (!f.FilterInvestmentAction.isEmpty())
            description = description.isEmpty() ? QStringLiteral("Action") : description + QStringLiteral(" + Action");
        setFilterLabel(c.lblInvestmentFilter, true, description);
    }
    c.cmdNoFilter->setEnabled(true);
    runReportAgain();
}

void ReportPage::KeywordFilter() {
    ShowFilterDialog(FilterKind::Keyword);
    ReportPanel& c = *m_panel;
    const ReportFilters& f = m_filters;
    setFilterLabel(c.lblKeywordFilter, !f.FilterKeyword.isEmpty(),
                   f.FilterKeyword.isEmpty() ? QString()
                                             : namesOf([&] { return data().GetKeywordIN(f.FilterKeyword); }));
    c.cmdNoFilter->setEnabled(true);
    runReportAgain();
}

void ReportPage::TextFilter() {
    ReportFilters& f = m_filters;
    // Cancel gives the empty text, which clears the filter.
    f.FilterText = InputBox(QStringLiteral("Please Enter Text Filter"), QStringLiteral("Filter by Text"), f.FilterText);
    setFilterLabel(m_panel->lblTextFilter, !f.FilterText.isEmpty(), f.FilterText);
    m_panel->cmdNoFilter->setEnabled(true);
    runReportAgain();
}

} // namespace cv
