#pragma once
// The name editors of the reference data: account groups, payment types,
// transaction keywords and payees. Each shows one record (a name and, but
// for keywords, a description) in mode Add or Edit, and saves, adds
// anew, deletes or closes by one protocol; they differ only in their table.
//
// The opener hands the mode and the record id over (open()), so an editor
// never takes a record from another window; Edit with the id 0 opens an
// empty record.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panes/DialogMode.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/EditorControls.h"
#include "store/clsCorvanta.h"

namespace cv {

class IPayeeCategoryDialogs;

// What tells one name editor from another.
struct NameEditorKind {
    QString caption;        // "Account Groups"
    int helpId = 0;
    QString boxName;        // "txtAccountType"
    QString label;          // "Account Group"
    QString nameColumn;     // "AccountType"
    bool hasDescription = true;
    QString emptyMessage;   // "You need to enter an Account Group"
    // The table's operations on the editor's data-access object. write
    // reports its own failure and gives false.
    db::RecordsetPtr (*readRow)(clsCorvanta& data, int id) = nullptr;
    int (*checkDuplicate)(clsCorvanta& data, const QString& name, int id) = nullptr;
    bool (*write)(clsCorvanta& data, const QString& name, const QString& description, int id) = nullptr;
    void (*remove)(clsCorvanta& data, int id) = nullptr;
};

class FrmNameEditor : public ModalDialog, public RecordButtons {
    Q_OBJECT
public:
    FrmNameEditor(const NameEditorKind& kind, QWidget* parent);
    ~FrmNameEditor() override;

    // Mode word and record before the dialog is shown.
    void open(DialogMode mode, int recordId);
    DialogMode Tag = DialogMode::Add;
    int recordId() const { return m_recordId; }

    QLabel* lblName;
    QLineEdit* txtName;
    DescriptionBox* txtDescription = nullptr;   // none in the keyword editor

    void Save();
    void AddNew();
    void Delete();

protected:
    void onActivate() override;
    // After a stored row has been shown (the row, when it exists) / after Add New.
    virtual void shownStored(const db::RecordsetPtr& row) { (void)row; }
    virtual void clearedForNew() {}
    // Lays the buttons out (the payee editor adds Merge).
    virtual QList<QPushButton*> buttonOrder() const;
    void layOut();

    clsCorvanta m_data;
    NameEditorKind m_kind;
    int m_recordId = 0;
};

class FrmAccountTypes : public FrmNameEditor {
    Q_OBJECT
public:
    explicit FrmAccountTypes(QWidget* parent = nullptr);
};

class FrmPayments : public FrmNameEditor {
    Q_OBJECT
public:
    explicit FrmPayments(QWidget* parent = nullptr);

protected:
    // The payment type "Import" keeps its name.
    void shownStored(const db::RecordsetPtr& row) override;
    void clearedForNew() override;
};

class FrmKeywords : public FrmNameEditor {
    Q_OBJECT
public:
    explicit FrmKeywords(QWidget* parent = nullptr);
};

class FrmPayees : public FrmNameEditor {
    Q_OBJECT
public:
    // merge: where the Merge button opens the merge dialog.
    explicit FrmPayees(IPayeeCategoryDialogs* merge, QWidget* parent = nullptr);

    QPushButton* cmdMerge;
    void Merge();

protected:
    void shownStored(const db::RecordsetPtr& row) override;
    void clearedForNew() override;
    QList<QPushButton*> buttonOrder() const override;

private:
    IPayeeCategoryDialogs* m_merge;
};

} // namespace cv
