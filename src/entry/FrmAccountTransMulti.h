#pragma once
// The multi-transaction change dialog: one change (account, payment type,
// payee, category, status, or the sign of the amounts) applied to several
// transactions of the register at once, or all of them deleted. Any field
// left empty stays as it is on each row. Save and Delete close the dialog;
// the opener refreshes the register.
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "entry/EntryCombos.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class clsCorvanta;

class FrmAccountTransMulti : public ModalDialog, public EntryBoxes {
    Q_OBJECT
public:
    // transactionIds: the rows selected in the register.
    explicit FrmAccountTransMulti(const QList<int>& transactionIds, QWidget* parent = nullptr);
    ~FrmAccountTransMulti() override;

    // Resets the dialog and fills its lists again.
    void LoadAllData();

    // Controls (and the name boxes of EntryBoxes; no other account of a transfer).
    QRadioButton* opPayment[3]; // 0 "Uncleared", 1 "Cleared", 2 "Reconciled"
    QPushButton* cmdAccept;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    // The button actions (also run by the buttons).
    void Save();
    void Delete();

protected:
    void onActivate() override;

private:
    clsCorvanta& data();
    void buildLayout();
    void fillCategoryList();
    void categoryChanged();
    bool check(bool failed, const QString& message, QWidget* focus);
    bool changeRefused();
    // Creates the payment type, payee and category typed as new names.
    void createTypedNames();
    int statusCode() const;
    int typeCode() const;

    QList<int> m_ids;
    std::unique_ptr<clsCorvanta> m_data;
};

} // namespace cv
