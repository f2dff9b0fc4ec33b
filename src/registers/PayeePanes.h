#pragma once
// The payees pane and the frame of the two reference panes it shares with
// the categories pane (CategoryPane.h): showing and loading the list,
// editing, adding and deleting the selected records in their editors, the
// re-sort by the remembered column, and the list's own events (clicks,
// double clicks, the Delete key, header clicks and the pop-up menu).
#include "registers/ListPane.h"
#include "store/clsCorvanta.h"

namespace cv {

class ReferencePane : public ListPane {
    Q_OBJECT
public:
    struct Names {
        QString list;     // "lvPayee"
        QString panel;    // "fraPayee"
        QString view;     // "PayeeShow"
        QString menu;     // "mnuPayee"
    };
    ReferencePane(IRegisterHost& host, IPaneHost& panes, const Names& names);

    // Fills the list from the data file (the pane's loader).
    void Load();
    // Shows the pane, loads it and records its view.
    void Show();
    void Edit();
    void Add();
    // Deletes the selected rows after a question; records in use stay.
    void Delete();
    // Re-sorts by the remembered column and direction.
    void ReloadColH();
    // A header click: flips the direction, remembers the column, re-sorts.
    void onColumnClick(int column0);

protected:
    // The columns of a first load, and one row per record.
    virtual void addColumns() = 0;
    virtual db::RecordsetPtr query() = 0;
    virtual void addRow(const db::Recordset& rs) = 0;
    virtual void openEditor(const QString& tag, int id) = 0;
    virtual void deleteRecord(int id) = 0;
    virtual short& sortColumn() = 0;
    virtual bool& sortDescending() = 0;
    virtual void setEditButtons(bool enabled) = 0;

    clsCorvanta m_data;

private:
    void wire();
    void onMouseDown(int button, double x, double y);
    Names m_names;
};

class PayeePane : public ReferencePane {
    Q_OBJECT
public:
    PayeePane(IRegisterHost& host, IPaneHost& panes);

protected:
    void addColumns() override;
    db::RecordsetPtr query() override;
    void addRow(const db::Recordset& rs) override;
    void openEditor(const QString& tag, int id) override;
    void deleteRecord(int id) override;
    short& sortColumn() override;
    bool& sortDescending() override;
    void setEditButtons(bool enabled) override;
};

} // namespace cv
