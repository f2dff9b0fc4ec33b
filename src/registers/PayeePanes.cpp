#include "registers/PayeePanes.h"

#include <exception>

#include "common/ErrorReport.h"
#include "common/ui/ModForms.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "registers/RegisterCommon.h"
#include "store/PaneQueries.h"

namespace cv {

ReferencePane::ReferencePane(IRegisterHost& host, IPaneHost& panes, const Setup& setup, const QString& view)
    : ListPane(host, panes, setup), m_view(view) {}

void ReferencePane::Load() {
    m_host.setBusy(true);
    try {
        loadRows();
        m_host.setBusy(false);
    } catch (const std::exception& e) {
        // The rows added so far stay; the buttons keep their state.
        m_host.setBusy(false);
        reportError(e);
    }
}

void ReferencePane::Show() {
    showList();
    Load();
    m_host.addHistory(m_view);
}

void ReferencePane::Edit() {
    if (m_list->count() == 0) return;
    const QString key = selectedKey();
    openEditor(DialogMode::Edit, KeyId(key));
    Show();
    if (m_list->count() > 0) SelectListItemByKey(m_list, key);
    ReloadColH();
}

void ReferencePane::Delete() {
    if (m_list->count() == 0) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
        return;
    }
    askAndDeleteSelected(
        QStringLiteral(" If these items are being used by existing Transactions, then these items will not be deleted"),
        QStringLiteral(" If this item is being used by existing Transactions, then this item will not be deleted"));
}

// ---------------------------------------------------------------- payees

PayeePane::PayeePane(IRegisterHost& host, IPaneHost& panes)
    : ReferencePane(host, panes,
                    {QStringLiteral("lvPayee"), QStringLiteral("fraPayee"), QStringLiteral("mnuPayee"),
                     &ListSortState::siPCol, &ListSortState::sbPOrder, &PaneControls::cmdEditPayee,
                     &PaneControls::cmdDelPayee},
                    QStringLiteral("PayeeShow")) {}

void PayeePane::addColumns() {
    const double w = m_list->widthTwips();
    m_list->clearColumns();
    m_list->addColumn(QStringLiteral("Payee"), w / 3);
    m_list->addColumn(QStringLiteral("Description"), w / 3);
    m_list->addColumn(QStringLiteral("No Records"), w / 4)->setTag(QStringLiteral("Numeric"));
}

db::RecordsetPtr PayeePane::query() { return store::GetPayeeList(); }

void PayeePane::addRow(const db::Recordset& rs) {
    ListItem* it = m_list->addItem(QString::number(rs.value(QStringLiteral("PayeeID")).toInt()) + QStringLiteral("*"),
                                   cellText(rs.value(QStringLiteral("Payee"))));
    it->setSubItem(1, cellText(rs.value(QStringLiteral("Description"))));
    it->setSubItem(2, QString::number(rs.value(QStringLiteral("NoRecords")).toLongLong()));
}

void PayeePane::openEditor(DialogMode mode, int id) { m_panes.payeeCategoryDialogs().PayeeDialog(mode, id); }
void PayeePane::deleteRecord(int id) { m_data.DeletePayee(id); }

} // namespace cv
