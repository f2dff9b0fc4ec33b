#pragma once
// The split items dialog: divides the amount of a transaction (or of a
// scheduled transaction) over several categories. Every Save and Delete is
// written at once; the caller reads the items back after the dialog closed
// and makes their sum its own amount.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "common/ui/AmountEdit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class clsCorvanta;

class FrmAllocate : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmAllocate(QWidget* parent = nullptr);
    ~FrmAllocate() override;

    // The parent (id, currency text, amount, sign 1 or -1, kind
    // "TRANSACTION" or "SCHEDULE"; any other kind counts as "TRANSACTION").
    void SetTransactionInfo(int lTransId, const QString& sCurrency, double dAmt, int lSign,
                            const QString& lType);
    // Refills the list from the data file and resets the entry fields.
    void PoplvAllocate();

    ListView* lvAllocated;
    QComboBox* cmbCategory;
    QComboBox* cmbSubCategory;
    QLineEdit* txtDescription;
    QLineEdit* txtReference;
    AmountEdit* txtAmount;
    QPushButton* cmdAccept;
    QPushButton* cmdNew;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    void Save();
    void AddNew();
    void DeleteItem();
    void RowClick();

    // Close with the check that the items match the total.
    void reject() override;

protected:
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    clsCorvanta& data();
    bool isSchedule() const { return m_schedule; }
    double storedSum();
    void loadCategories();
    void categoryChanged();
    void showRest(double rest);
    int selectedItemId() const;

    std::unique_ptr<clsCorvanta> m_data;
    int m_parentId = 0;
    QString m_currency;
    double m_total = 0;
    bool m_schedule = false;
    bool m_editing = false;
};

} // namespace cv
