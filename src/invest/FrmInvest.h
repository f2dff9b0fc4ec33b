#pragma once
// The investment editor: name, symbol, description, account and
// investment currencies, quote source and conversion factor of one
// investment; its latest stored price; the download of today's price
// (converted by the factor and, between two currencies, by a downloaded
// rate); the price history and the source's symbol look-up page.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "invest/FigureEdit.h"
#include "panes/DialogMode.h"
#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"

namespace cv {

// The currency code of a currency combo's entry: the three characters
// after the last "(" ("GBP" for "British Pound (GBP)"); empty for no entry.
QString comboCurrencyCode(const QComboBox* combo);

class FrmInvest : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmInvest(QWidget* parent = nullptr);

    DialogMode tag() const { return m_tag; }
    void setTag(DialogMode mode) {
        m_tag = mode;
        setProperty("cvTag", dialogModeWord(mode));
    }
    // The investment edited (0 while it is not stored). In Edit the
    // investments list's selected row sets it when that list has rows.
    int mInvestID = 0;

    // Resets the dialog to an empty new investment.
    void LoadAllData();
    // True when the investment was stored (without the price history asked
    // for, the dialog has closed).
    bool Save();
    void Download();
    void PriceHistory();
    void AddNew();
    void Delete();

    QLineEdit *txtInvestment, *txtSymbol, *txtLastPrice, *txtLastDate;
    QComboBox *cmbDataSource, *cmbCurrency, *cmbCurrencyInvest;
    FigureEdit* txtConvert;
    QPlainTextEdit* txtDescription;
    QPushButton *cmdAccept, *cmdCancel, *cmdNew, *cmdDelete, *cmdHistory, *cmdDownload, *cmdLookup, *cmdHelp;

protected:
    void onActivate() override;

private:
    bool store(bool thenHistory);

    clsCorvanta m_data;
    DialogMode m_tag = DialogMode::Add;
    bool m_loaded = false;
    // A price downloaded before the investment was first stored: kept with
    // it when Save stores it.
    double m_pendingPrice = 0;
};

} // namespace cv
