#pragma once
// The investment transaction dialog: adds, edits and deletes one buy,
// sell, dividend, reinvested dividend, or shares added or removed without
// payment. The figure boxes the chosen action uses are enabled, the total
// is computed from them, and the row is written with the sign, category
// and payment type of the action.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "invest/FigureEdit.h"
#include "panes/DialogMode.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"

namespace cv {

class FrmInvestTrans : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmInvestTrans(QWidget* parent = nullptr);

    // The mode: Edit edits a stored transaction, Add adds one.
    DialogMode tag() const { return m_tag; }
    void setTag(DialogMode mode) {
        m_tag = mode;
        setProperty("cvTag", dialogModeWord(mode));
    }
    // The transaction to edit (0: a new one, or the investment transactions
    // list's selected row in Edit).
    int mInvestTransID = 0;

    void LoadAllData();
    void CalculateTotal();
    // Save: true when the transaction was written (the dialog has closed).
    bool Save();
    void AddNew();
    void Delete();

    DateBox* dtInvest;
    QComboBox *cmbAccount, *cmbInvestment, *cmbAction;
    QLabel *lblCurrAccount, *lblCurrInvest;
    FigureEdit *txtDividend, *txtShares, *txtPrice, *txtCommission, *txtTotal;
    QPlainTextEdit* txtDescription;
    QRadioButton* opPayment[3];
    QPushButton *cmdAccept, *cmdNew, *cmdCancel, *cmdDelete, *cmdHelp;

protected:
    void onActivate() override;

private:
    void accountSelected();
    void investmentSelected();
    void actionSelected();
    int selectedData(const QComboBox* combo) const;

    clsCorvanta m_data;
    DialogMode m_tag = DialogMode::Add;
    int mPresetInvestID = 0;
    bool m_activatedOnce = false;
};

} // namespace cv
