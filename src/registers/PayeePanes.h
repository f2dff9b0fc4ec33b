#pragma once
// The payees pane and the frame of the two reference panes it shares with
// the categories pane (CategoryPane.h): showing and loading the list,
// editing and deleting the selected records in their editors (records in
// use stay); the list's own events and the re-sort come with ListPane.
#include "registers/ListPane.h"
#include "store/clsCorvanta.h"

namespace cv {

class ReferencePane : public ListPane {
    Q_OBJECT
public:
    // `view` is the name the shown pane is recorded under ("PayeeShow").
    ReferencePane(IRegisterHost& host, IPaneHost& panes, const Setup& setup, const QString& view);

    // Fills the list from the data file (the pane's loader).
    void Load();
    // Shows the pane, loads it and records its view.
    void Show();
    void Edit();
    // Deletes the selected rows after a question; records in use stay.
    void Delete();

protected:
    void showPane() override { Show(); }
    void editSelectedRow() override { Edit(); }
    void deleteSelectedRows() override { Delete(); }

    clsCorvanta m_data;

private:
    QString m_view;
};

class PayeePane : public ReferencePane {
    Q_OBJECT
public:
    PayeePane(IRegisterHost& host, IPaneHost& panes);

protected:
    void addColumns() override;
    db::RecordsetPtr query() override;
    void addRow(const db::Recordset& rs) override;
    void openEditor(DialogMode mode, int id) override;
    void deleteRecord(int id) override;
};

} // namespace cv
