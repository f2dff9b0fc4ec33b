#pragma once
// The record list: every record of one kind of reference data (payment
// types, banks, account groups or transaction keywords) in a list box, with
// Edit, Add New and Delete. Add New and Edit hand the mode and the chosen
// record's id to the kind's editor; the list is read afresh when the
// editor closes.
#include <QListWidget>
#include <QPushButton>

#include <functional>

#include "panes/DialogMode.h"
#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"

namespace cv {

// Opens a kind's editor modally over `owner` in mode Add or Edit on the record.
using RecordEditor = std::function<void(QWidget* owner, DialogMode mode, int recordId)>;

class FrmList : public ModalDialog {
    Q_OBJECT
public:
    // kind: "PAYMENT", "BANK", "ACCOUNTTYPE" or "KEYWORDS"; any other
    // closes the window as soon as it shows.
    FrmList(const QString& kind, RecordEditor editor, QWidget* parent = nullptr);

    QString kind() const { return m_kind; }

    QListWidget* lstGeneric;
    QPushButton* cmdEdit;
    QPushButton* cmdNew;
    QPushButton* cmdCancel;
    QPushButton* cmdDelete;
    QPushButton* cmdHelp;

    void Edit();
    void AddNew();
    void Delete();

protected:
    void onActivate() override;

private:
    bool knownKind() const;
    // Empties and fills the list; Edit and Delete wait for a selection.
    void refill();
    int selectedId() const;
    void openEditor(DialogMode mode, int id);

    QString m_kind;
    RecordEditor m_editor;
    clsCorvanta m_data;
};

} // namespace cv
