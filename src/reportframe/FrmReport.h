#pragma once
// Custom reports: the report state saved under a name in the settings
// store (key "Software\Corvanta 2.0\Reports", one value and one sub-key per
// report), listed, applied to the main window's state and deleted.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "reports/ReportFilters.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

// One report definition: the copy of the report state the opener hands in.
struct ReportDefinition {
    QString RAccount, RCategory, RPayee, RInvest, RInvestAction, RKeyword, RText, RColumns, RWidths, RCurrency;
    short RCategoryParent = 0;
    short RReport = 0;
    // The date range as texts; both empty when no range applies.
    QString RDateStart, RDateEnd;
};

class FrmReport : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmReport(ReportFilters& state, QWidget* parent = nullptr);

    // Set by the opener before the dialog is shown.
    ReportDefinition def;

    QLabel* lblMType;
    QComboBox* cmbReports;
    QPushButton* cmdDelete;
    QPushButton* cmdHelp;
    QPushButton* cmdSelect;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;

    void LoadAllReports();
    // Saves the definition under the name (extended by the date range);
    // false when the settings store refused the write.
    bool SetReg(QString& sVal);
    void DelReg(const QString& strData);

    void Save();
    void SelectReport();
    void Close();
    void Delete();

protected:
    void onActivate() override;

private:
    ReportFilters& m_state;
};

} // namespace cv
