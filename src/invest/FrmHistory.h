#pragma once
// The price history of one investment: its stored prices newest first;
// storing a price for a date (replacing that date's price), rewriting or
// deleting a stored price, and downloading today's price. Each reload
// writes the newest price and its date into the investment editor.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "invest/FigureEdit.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"

namespace cv {

class ListView;

class FrmHistory : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmHistory(QWidget* parent = nullptr);
    ~FrmHistory() override;

    int mInvestmentID = 0;
    // The investment editor's latest price and date boxes.
    void setEditorBoxes(QLineEdit* lastPrice, QLineEdit* lastDate);

    void RefreshLVHistory();
    // A click on a stored price: its date and price go into the boxes.
    void PickRow();
    void Save();
    void AddNew();
    void Delete();
    void Download();

    QLabel* lblInvestment;
    DateBox* dtStock;
    FigureEdit* txtPrice;
    ListView* lvHistory;
    QPushButton *cmdDownload, *cmdAccept, *cmdNew, *cmdCancel, *cmdDelete, *cmdHelp;

protected:
    void onActivate() override;
    void done(int r) override;

private:
    clsCorvanta m_data;
    QPointer<QLineEdit> m_lastPrice, m_lastDate;
    bool mbRowPicked = false;
};

} // namespace cv
