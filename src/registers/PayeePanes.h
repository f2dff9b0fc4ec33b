#pragma once
// The payees pane and the frame of the two reference panes it shares with
// the categories pane (CategoryPane.h): their own left panel with its
// buttons, showing and loading the list, editing and deleting the selected
// records in their editors (records in use stay); the list's own events and
// the re-sort come with ListPane.
#include <QList>
#include <QPointer>

#include "registers/ListPane.h"
#include "store/clsCorvanta.h"

class QFrame;

namespace cv {

class ReferencePane : public ListPane {
    Q_OBJECT
public:
    // A button of the left panel: its object name and caption, and for a
    // report button the number of the report it opens.
    struct PanelButton {
        QString name;
        QString caption;
        int report = 0;
    };
    // The left panel (named as Setup::panel): a heading, the Add, Edit and
    // Delete buttons, a gap and the report buttons.
    struct PanelDesign {
        QString heading;
        PanelButton add, edit, remove;
        QList<PanelButton> reports;
    };

    // `view` is the name the shown pane is recorded under ("PayeeShow"). The
    // left panel is made in the host's panel area, hidden.
    ReferencePane(IRegisterHost& host, IPaneHost& panes, const Setup& setup, const QString& view,
                  const PanelDesign& panel);
    ~ReferencePane() override;

    // The pane's left panel.
    QFrame* panel() const { return m_panel; }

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
    // The Add, Edit and Delete buttons' commands, as the window runs them.
    virtual void addCommand(IPayeePanes& commands) = 0;
    virtual void editCommand(IPayeePanes& commands) = 0;
    virtual void deleteCommand(IPayeePanes& commands) = 0;

    clsCorvanta m_data;

private:
    void buildPanel(const QString& name, const PanelDesign& design);

    QString m_view;
    QPointer<QFrame> m_panel;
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
    void addCommand(IPayeePanes& commands) override { commands.PayeeAdd(); }
    void editCommand(IPayeePanes& commands) override { commands.PayeeEdit(); }
    void deleteCommand(IPayeePanes& commands) override { commands.PayeeDelete(); }
};

} // namespace cv
