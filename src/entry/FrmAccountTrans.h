#pragma once
// The transaction dialog: adds or edits one transaction or transfer of the
// current account. The opener sets Tag (Add or Edit) and, optionally,
// mReminderTransID, then shows it modally (showModal); the dialog fills
// itself on activation and closes itself.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

#include "common/ui/AmountEdit.h"
#include "entry/EntryCombos.h"
#include "panes/DialogMode.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class clsCorvanta;

// The main window's register as the dialog sees it (installed by the
// shell; unset in tests that run the dialog alone). Cleared only by the
// owner that installed it.
struct EntryRegisterLink {
    // The id of the register's selected row, 0 when it has none.
    std::function<int()> selectedTransaction;
    // True while the register list is shown.
    std::function<bool()> registerVisible;
    // RefreshDateSelected followed by ReloadlvBankColH.
    std::function<void()> refreshRegister;
};
void setEntryRegisterLink(const void* owner, const EntryRegisterLink& link);
void clearEntryRegisterLink(const void* owner);
const EntryRegisterLink& entryRegisterLink();

class FrmAccountTrans : public ModalDialog, public EntryBoxes {
    Q_OBJECT
public:
    explicit FrmAccountTrans(QWidget* parent = nullptr);
    ~FrmAccountTrans() override;

    // Set by the opener.
    DialogMode Tag = DialogMode::Add;
    int mReminderTransID = 0;    // row to edit; 0 = the register's selection
    bool mAutoFill = false;      // handed over from the auto-fill dialog
    bool mbParent = false;       // keep txtAmount through the next LoadAllData
    // The register's selected row when the register opens the dialog (in
    // place of asking the register link at each activation).
    int mRegisterTransID = 0;

    // Resets the dialog to an empty entry.
    void LoadAllData();

    // State, for the opener and tests.
    int editTransID() const { return mEditTransID; }
    int transferID() const { return mTransferID; }

    // Controls (and the name boxes of EntryBoxes).
    DateBox* txtDate;
    AmountEdit* txtAmount;
    QLineEdit* txtReference;
    QPlainTextEdit* txtDescription;
    QRadioButton* opPayment[3];
    QLabel* lblCurrency;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
    QPushButton* cmdNew;
    QPushButton* cmdDelete;
    QPushButton* cmdAllocate;
    QPushButton* cmdAddSchedule;
    QPushButton* cmdAutoFill;
    QPushButton* cmdCurrencyLookup;
    QPushButton* cmdHelp;

    // The button actions (also run by the buttons).
    void Save();
    void AddNew();
    void Delete();
    void Allocate();
    void CurrencyLookup();
    void AddToSchedule();
    void AutoFill();

protected:
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    clsCorvanta& data();
    void buildLayout();
    // Puts the keyboard in the entry's first field (the date).
    void focusFirstField(Qt::FocusReason reason);
    void loadCategoryList(int type);
    void selectCategoryById(int categoryId);
    void fillFromRow(int transactionId);
    void fillTransfer(int transferId, int ownAccountId, double ownAmount, const QString& ownCurrency);
    void typeChanged();
    void accountChanged();
    void categoryChanged();
    void payeeLeft();
    int signOfType() const;
    int statusCode() const;
    bool check(bool failed, const QString& message, QWidget* focus);

    // The steps of Save.
    // The rate of a transfer between two currencies, or the amount received
    // as the user typed it (without sign); 0 when not known.
    struct TransferRate {
        double rate = 0;
        double received = 0;
    };
    // What the user had typed and selected before a save, and the ids the
    // entry edited.
    struct TypedEntry {
        QString payment, payee, category, subCategory;
        int paymentIndex = -1, payeeIndex = -1, categoryIndex = -1, subCategoryIndex = -1;
        int editID = 0, transferID = 0;
    };
    // True when a check refuses the entry (the user was told why).
    bool entryRefused(bool isTransfer, double amount);
    // Fetches the rate of a transfer between two currencies, or asks for the
    // amount received; false when the accounts could not be read (reported).
    bool readTransferRate(double amount, TransferRate& rate);
    TypedEntry typedEntry() const;
    void restoreTypedEntry(const TypedEntry& typed);
    // Creates the payment type, payee and category typed as new names.
    void createTypedNames(int sign);
    // Writes the row (and the other side of a transfer) in one database
    // transaction; false when a write failed (reported, nothing kept, the
    // typed entry put back).
    bool writeRows(double amount, bool isTransfer, const TransferRate& rate);
    void ShowTransferItem();

    // Runs one step of the activation fill: a failing step is passed over so
    // that the rest of the entry still fills; its failure is kept in
    // m_fillError and shown once when the fill is done.
    template <class F> void fillStep(F&& step);

    std::unique_ptr<clsCorvanta> m_data;
    QString m_fillError;
    int mEditTransID = 0;
    int mTransferID = 0;
    int mTransferCategoryID = 0;
    int mTransferSign = 0;
    bool mbForeignReceive = false;
    bool mbSkipActivate = false;
    // A child dialog opened by Save: its return does not refill the entry.
    bool m_skipChildReturn = false;
};


} // namespace cv
