#pragma once
// The merge dialog: moves every transaction and scheduled transaction of
// one payee (or category row) to another, chosen from a list. The merged
// record itself stays, without transactions, for its editor to delete.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"

namespace cv {

class FrmMerge : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmMerge(QWidget* parent = nullptr);

    // Set by the opener before showing: the record to merge away, the kind
    // ("PAYEE" or "CATEGORY") and the record's name in txtType.
    int lMergeID = 0;
    QString Tag;

    QLabel* lblType;
    QLineEdit* txtType;
    QLabel* lblMType;
    QComboBox* cmbMergeType;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    void Apply();

protected:
    void onActivate() override;

private:
    bool isPayee() const { return Tag == QLatin1String("PAYEE"); }
    bool isCategory() const { return Tag == QLatin1String("CATEGORY"); }
    QString kindWord() const;
    clsCorvanta m_data;
};

} // namespace cv
