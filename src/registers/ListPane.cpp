#include "registers/ListPane.h"

#include <QCoreApplication>

#include <exception>

#include "common/ErrorReport.h"
#include "common/ui/ModListView.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "registers/ListSorting.h"
#include "registers/RegisterCommon.h"
#include "store/StoreSupport.h"

namespace cv {

ListPane::ListPane(IRegisterHost& host, IPaneHost& panes, const QString& listName)
    : m_host(host), m_panes(panes) {
    m_list = new ListView(panes.listFrame());
    m_list->setObjectName(listName);
    m_list->setMultiSelect(true);
    m_list->setFullRowSelect(true);
    m_list->setHideSelection(false);
    m_list->hide();
}

ListPane::~ListPane() { delete m_list; }

QString ListPane::selectedKey() const {
    ListItem* it = m_list->count() > 0 ? m_list->selectedItem() : nullptr;
    return it ? it->key() : QString();
}

int ListPane::selectedId() const { return KeyId(selectedKey()); }

void ListPane::resort(int column, bool descending) {
    SortListView(*m_list, column, descending ? 1 : 0);
    MarkSortHeader(*m_list, column, descending);
    int band = 0;
    SetListViewStyle(*m_list, band, false);
}

void ListPane::yieldOnceBelowView(bool& yielded) {
    if (yielded) return;
    const int last = m_list->count();
    if (last == 0) return;
    const QRect r = m_list->visualRect(m_list->model()->index(last - 1, 0));
    if (r.top() > m_list->viewport()->height()) {
        yielded = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

bool ListPane::deleteSelected(const QList<int>& rows, const std::function<void(int)>& del) {
    const QString kept = m_host.statusBarText();
    m_host.showProgress(int(rows.size()) - 1);
    m_host.setProgressMessage(QStringLiteral("Please wait deleting records..."));
    struct Restore {
        IRegisterHost& host;
        QString text;
        ~Restore() {
            host.hideProgress();
            host.setStatusBar(text);
        }
    } restore{m_host, kept};
    // The ids first: the rows stay while the deletes run.
    QList<int> ids;
    for (int row : rows)
        if (ListItem* it = m_list->item(row + 1)) ids << KeyId(it->key());
    try {
        store::TransactionGuard unit;
        for (int i = 0; i < ids.size(); ++i) {
            if (ListItem* it = m_list->item(rows.at(i) + 1)) m_list->setSelectedItem(it);
            if (ids.at(i) != 0) del(ids.at(i));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            m_host.updateProgress(i);
        }
        unit.commit();
        return true;
    } catch (const std::exception& e) {
        // The guard has rolled every delete of the command back.
        m_host.setBusy(false);
        reportError(e);
        m_host.setBusy(true);
        return false;
    }
}

bool AskDeleteRows(int count, const QString& pluralTail, const QString& singleTail) {
    if (count > 1)
        return MsgBox(QStringLiteral("Do you wish to delete these ") + QString::number(count)
                          + QStringLiteral(" items?") + pluralTail,
                      vbYesNo | vbInformation, QStringLiteral("Delete Items?")) == vbYes;
    return MsgBox(QStringLiteral("Do you wish to delete this item?") + singleTail, vbYesNo | vbInformation,
                  QStringLiteral("Delete Item?")) == vbYes;
}

} // namespace cv
