#pragma once
// What the payees, categories and schedule panes share: their own list in
// the window's list frame, showing and reloading the pane, re-sorting by
// the remembered column with its header mark, and deleting the selected
// rows in one go with the progress bar.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "registers/IPaneHost.h"
#include "platform/ui/ListView.h"
#include "registers/IRegisterHost.h"

namespace cv {

class ListPane : public QObject {
    Q_OBJECT
public:
    // The list is made a child of the host's list frame, named `listName`
    // (its column widths are kept in the settings under that name).
    ListPane(IRegisterHost& host, IPaneHost& panes, const QString& listName);
    ~ListPane() override;

    ListView* list() const { return m_list; }

    // The key of the selected row, the empty text for none.
    QString selectedKey() const;
    // The record id of the selected row, 0 for none.
    int selectedId() const;

protected:
    // Sorts by the column (from 0), descending or not, marks that header and
    // applies the list style again.
    void resort(int column, bool descending);
    // The first rows of a load: yields once, when a row first lies below
    // the visible part of the list.
    void yieldOnceBelowView(bool& yielded);
    // Runs `del` for the id of each selected row (the rows as they were
    // when asked) in one database transaction, with the progress bar over
    // the status bar and the message beside it. A failure rolls every
    // delete back and is reported; the progress bar always comes down.
    // True when every delete ran.
    bool deleteSelected(const QList<int>& rows, const std::function<void(int)>& del);

    IRegisterHost& m_host;
    IPaneHost& m_panes;
    QPointer<ListView> m_list;
};

// The plural or single delete question: "Do you wish to delete these 3
// items?" or "Do you wish to delete this item?", each followed by `tail`
// ("" or the sentence on items in use); true for Yes.
bool AskDeleteRows(int count, const QString& pluralTail, const QString& singleTail);

} // namespace cv
