#pragma once
// The quick auto-fill entry dialog: the short form of the transaction
// dialog. The user gives the date, the amount, income or expense, a payee
// already used in the current account and a category used with it there;
// the description, reference and payment type are copied from the newest
// like transaction. In mode Add it stays open after each save; in mode
// Edit (mTransID) it rewrites that transaction and closes. More Details
// hands the entry to the full transaction dialog.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "common/ui/AmountEdit.h"
#include "panes/DialogMode.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class clsCorvanta;

class FrmAccountAuto : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmAccountAuto(QWidget* parent = nullptr);
    ~FrmAccountAuto() override;

    // Set by the opener.
    DialogMode Tag = DialogMode::Add;
    int mTransID = 0;      // transaction to edit; 0 for a new one
    bool mbParent = false; // keep the amount put into txtAmount through the next reset

    // Controls.
    DateBox* txtDate;
    AmountEdit* txtAmount;
    QLabel* lblCurrency;
    QLabel* lblPayee;
    QRadioButton* opType[2]; // 0 "Expense", 1 "Income"
    QComboBox* cmbPayee;
    QComboBox* cmbCategory;
    QPushButton* cmdAccept;
    QPushButton* cmdNew;
    QPushButton* cmdFull;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    // The button actions (also run by the buttons).
    void Save();
    void AddNew();
    void MoreDetails();

    // The status the next save writes (0 uncleared, 1 cleared, 2 reconciled).
    int statusCode() const { return m_status; }

protected:
    void onActivate() override;

private:
    clsCorvanta& data();
    void buildLayout();
    void reset();
    void fillFromTransaction();
    void payeeChanged();
    bool check(bool failed, const QString& message, QWidget* focus);

    std::unique_ptr<clsCorvanta> m_data;
    int m_status = 0;
};

} // namespace cv
