#pragma once
// The bank editor: adds, edits and deletes one bank. The opener sets Tag
// (Add or Edit) and says where the bank comes from (setOpening: the bank
// of an account, or a bank picked in the record list), then shows it
// modally; the editor fills itself on activation and closes itself.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

#include "panes/DialogMode.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/EditorControls.h"

namespace cv {

class clsCorvanta;

class FrmBanks : public ModalDialog, public RecordButtons {
    Q_OBJECT
public:
    explicit FrmBanks(QWidget* parent = nullptr);
    ~FrmBanks() override;

    // Where the bank of an Edit comes from.
    enum class Opening { Account, Bank };
    // Account: the bank of that account (0: none); Bank: that bank (0: none).
    void setOpening(Opening from, int id);

    DialogMode Tag = DialogMode::Add;
    int recordID() const { return m_recordID; }

    QLineEdit* txtBank;
    QPlainTextEdit* txtAddress;
    QLineEdit* txtPostcode;
    QLineEdit* txtTelephone;
    QLineEdit* txtAccountNo;
    QLineEdit* txtSortCode;
    QLineEdit* txtWeb;
    QPlainTextEdit* txtDescription;

    // The button actions (also run by the buttons).
    void Save();
    void AddNew();
    void Delete();

protected:
    void onActivate() override;

private:
    clsCorvanta& data();
    void buildLayout();
    // Fills the boxes from the bank; false when it is not there.
    bool showBank(int bankId);

    std::unique_ptr<clsCorvanta> m_data;
    Opening m_from = Opening::Account;
    int m_openingID = 0;
    int m_recordID = 0;
};

} // namespace cv
