#pragma once
// The currency conversion dialog: converts the transaction's amount between
// the account's currency and a chosen currency at a downloaded rate; Accept
// writes the amount in the account's currency back to the opener's box.
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

#include "common/ui/AmountEdit.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class clsCorvanta;

class FrmCurrency : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmCurrency(QWidget* parent = nullptr);
    ~FrmCurrency() override;

    // Refills the currency list (no entry selected afterwards).
    void LoadAllData();
    // The box Accept writes the amount into (the transaction dialog's).
    void setTargetAmount(QLineEdit* target) { m_target = target; }
    // The currency (its code) chosen each time the list is refilled.
    void setPresetCurrency(const QString& code) { m_preset = code; }
    // The amount Accept wrote back; empty when the dialog was closed without it.
    QString acceptedAmount() const { return m_accepted; }

    AmountEdit* txtAmount;
    QLabel* lblCurrency;
    AmountEdit* txtAmountCurrency;
    QComboBox* cmbCurrency;
    QPushButton* cmdCurrency;
    QPushButton* cmdAccept;
    QPushButton* cmdClose;
    QPushButton* cmdHelp;

    void Download();
    void Accept();

protected:
    void onActivate() override;

private:
    std::unique_ptr<clsCorvanta> m_data;
    QPointer<QLineEdit> m_target;
    QString m_preset;
    QString m_accepted;
};

} // namespace cv
