#pragma once
// The quote lookup tool: a personal list of share symbols ("STOCKS") or
// currency codes ("CURRENCY") kept in the settings store, and the latest
// value of the ticked entries from a chosen quote source: share prices
// with their date, time and the day's change, or exchange rates from a
// chosen "Currency In". Nothing is written to the data file.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"

namespace cv {

class ListView;

class FrmStock : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmStock(QWidget* parent = nullptr);
    ~FrmStock() override;

    // The mode word, set before the window is shown: "STOCKS" or "CURRENCY".
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) {
        m_tag = tag;
        setProperty("cvTag", tag);
    }

    // The settings key of a mode's list.
    static QString RegKey(const QString& strType);
    void GetReg(const QString& strType);
    void SetReg(const QString& strType, const QString& sVal);
    void DelReg(const QString& strType);
    void DownloadValues(const QString& strType, const QString& cCurr, int lSource);
    void SelectAll();
    void CopySelected();
    void DisplayListItems(const QString& strRegKey);

    // The buttons' work.
    void Add();
    void DeleteSelected();
    void Download();
    void Print();

    QLabel* lblLabel;
    QLineEdit* txtValue;
    QComboBox *cmbCurrencyOut, *cmbCurrencyIn, *cmbDataSource;
    ListView* lvLookUp;
    QPushButton *cmdNew, *cmdDelete, *cmdDowload, *cmdSelect, *cmdDSelect, *cmdPrint, *cmdLookup, *cmdCancel,
        *cmdHelp;

protected:
    void onActivate() override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The "Currency In" when none is kept: the selected investment's
    // currency, else the newest account's, else the locale's.
    int defaultCurrencyIn();
    void tickAll(bool on);

    clsCorvanta m_data;
    QString m_tag;
    bool m_columnsFitted = false;
};

} // namespace cv
