#pragma once
// The account editor: adds, edits and deletes one account with its group,
// bank, currency, opening balance and closed flag. The opener sets Tag
// (Add or Edit) and mAccountID (the account to edit; 0 opens a new one)
// and shows it modally; the editor fills itself on activation and closes
// itself.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

#include "common/ui/AmountEdit.h"
#include "panes/DialogMode.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/EditorControls.h"

namespace cv {

class clsCorvanta;

class FrmAccounts : public ModalDialog, public RecordButtons {
    Q_OBJECT
public:
    explicit FrmAccounts(QWidget* parent = nullptr);
    ~FrmAccounts() override;

    // Set by the opener.
    DialogMode Tag = DialogMode::Add;
    int mAccountID = 0;   // the account the opener picked; 0: none

    int recordID() const { return m_recordID; }

    QLineEdit* txtAccount;
    QLineEdit* txtAccountNo;
    QComboBox* cmbAccountType;
    QComboBox* cmbBank;
    AmountEdit* txtOpening;
    QComboBox* cmbCurrency;
    QPlainTextEdit* txtDescription;
    QCheckBox* chkClosed;
    QPushButton* cmdAddBank;

    // The button actions (also run by the buttons).
    void Save();
    void AddNew();
    void Delete();
    void AddEditBank();

protected:
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    clsCorvanta& data();
    void buildLayout();
    void loadCombos();
    void showAccount(int accountId);
    // A failed check: the message in a "Save Warning" box and the focus to the box.
    bool refuse(bool failed, const QString& message, QWidget* focus);
    // Creates a group or bank typed as a new name and selects it.
    void createTyped();

    std::unique_ptr<clsCorvanta> m_data;
    int m_recordID = 0;
};

} // namespace cv
