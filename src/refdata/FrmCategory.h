#pragma once
// The category and budget editor: one row of the category table, a
// category or a sub-category (joined to its category by name), with its
// type (income or expense), budget, budget period and description. A
// rename or a change of type of a category spreads to its sub-categories.
//
// The opener hands the mode and the record id over (open()); Edit with
// the id 0 opens an empty record.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/AmountEdit.h"
#include "panes/DialogMode.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/EditorControls.h"
#include "store/clsCorvanta.h"

namespace cv {

class IPayeeCategoryDialogs;

class FrmCategory : public ModalDialog {
    Q_OBJECT
public:
    // merge: where the Merge button opens the merge dialog.
    explicit FrmCategory(IPayeeCategoryDialogs* merge = nullptr, QWidget* parent = nullptr);

    void open(DialogMode mode, int recordId);
    DialogMode Tag = DialogMode::Add;
    int recordId() const { return m_recordId; }

    NameCombo* cmbCategory;
    QLineEdit* txtSubCategory;
    QComboBox* cmbType;
    QComboBox* cmbBudgetPeriod;
    AmountEdit* txtBudget;
    DescriptionBox* txtDescription;
    QPushButton* cmdAccept;
    QPushButton* cmdNew;
    QPushButton* cmdCancel;
    QPushButton* cmdMerge;
    QPushButton* cmdHelp;
    QPushButton* cmdDelete;

    void Save();
    void AddNew();
    void Delete();
    void Merge();

protected:
    void onActivate() override;

private:
    void buildLayout();
    void fillLists();
    void showStored(const db::RecordsetPtr& row);
    // Save's steps: the checks of the typed values (true: go on), and the
    // duplicate checks that settle the row to write and the spreading flag.
    bool checkEntries();
    bool settleRow(int& id, bool& spread);
    void showBudget(double value);

    clsCorvanta m_data;
    IPayeeCategoryDialogs* m_merge;
    int m_recordId = 0;
};

} // namespace cv
