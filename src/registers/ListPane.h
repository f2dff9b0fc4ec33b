#pragma once
// What the payees, categories and schedule panes share: their own list in
// the window's list frame with its events (header and row clicks, double
// clicks, the Delete key, the pop-up menu), showing and filling the pane,
// adding a record in its editor, re-sorting by the remembered column with
// its header mark, and deleting the selected rows in one go with the
// progress bar.
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>

#include "common/Help.h"
#include "panes/DialogMode.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "registers/IPaneHost.h"
#include "registers/IRegisterHost.h"

namespace cv {

class ListPane : public QObject {
    Q_OBJECT
public:
    // Where a pane keeps its things in the main window.
    struct Setup {
        QString list;   // the list's name, "lvPayee" (its column widths are kept under it)
        QString panel;  // the left panel shown with it, "fraPayee"
        QString menu;   // the pop-up menu of a right click on a row, "mnuPayee"
        short ListSortState::*sortColumn;
        bool ListSortState::*sortDescending;
        HelpContext help; // the help page F1 opens on the list

    };
    // The list is made a child of the host's list frame and wired to the
    // pane's commands.
    ListPane(IRegisterHost& host, IPaneHost& panes, const Setup& setup);
    ~ListPane() override;

    ListView* list() const { return m_list; }

    // The key of the selected row, the empty text for none.
    QString selectedKey() const;
    // The record id of the selected row, 0 for none.
    int selectedId() const;

    // Opens the editor on a new record, then shows the pane again, re-sorted.
    void Add();
    // Re-sorts by the remembered column and direction.
    void ReloadColH();
    // A header click: flips the direction, remembers the column, re-sorts.
    void onColumnClick(int column0);
    // A row click: the Edit and Delete buttons follow whether there are rows.
    virtual void onItemClick();

protected:
    // What each pane does its own way.
    virtual void showPane() = 0;           // shows and reloads the pane
    virtual void editSelectedRow() = 0;    // a double click on a row
    virtual void deleteSelectedRows() = 0; // the Delete key
    virtual void openEditor(DialogMode mode, int id) = 0;
    virtual void deleteRecord(int id) = 0;
    // The columns of a first load, the records and one row per record.
    virtual void addColumns() = 0;
    virtual db::RecordsetPtr query() = 0;
    virtual void addRow(const db::Recordset& rs) = 0;

    // Shows the list with the pane's left panel and lets it paint.
    void showList();
    // What showing the pane shows in the list frame: the list, and what a
    // pane keeps beside it.
    virtual QList<QWidget*> shownWidgets() const;
    // The left panel the pane is shown with ("fraPayee").
    const QString& panelName() const;
    // Empties the list and fills it again (the columns on a first load),
    // yielding once when the rows pass below the visible part; the selected
    // row is scrolled into view and the Edit and Delete buttons go grey.
    // What the query throws reaches the caller with the rows so far kept.
    void loadRows();
    virtual void setEditButtons(bool enabled);
    // Asks whether to delete the selected rows (each question followed by
    // its tail, see AskDeleteRows) and on Yes deletes them with
    // deleteRecord; then shows the pane again, re-sorted.
    // True when the deletes ran to their end (some rows may have been kept
    // by the data file's own rules).
    bool askAndDeleteSelected(const QString& pluralTail, const QString& singleTail);
    // A field's text, the empty text for Null.
    static QString cellText(const db::Variant& v);

    IRegisterHost& m_host;
    IPaneHost& m_panes;
    QPointer<ListView> m_list;
    // The pane's Edit and Delete buttons, which follow whether the list has
    // rows (either may be missing).
    QPointer<QPushButton> m_editButton, m_deleteButton;

private:
    void onMouseDown(int button, double x, double y);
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

    Setup m_setup;
};

// The plural or single delete question: "Do you wish to delete these 3
// items?" or "Do you wish to delete this item?", each followed by `tail`
// ("" or the sentence on items in use); true for Yes.
bool AskDeleteRows(int count, const QString& pluralTail, const QString& singleTail);

} // namespace cv
