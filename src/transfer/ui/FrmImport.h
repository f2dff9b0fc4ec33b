#pragma once
// The import options: the account page (target account, date format,
// duplicate check) for every file, and for a CSV file the settings page
// with a preview of the file split into columns. The choice goes back
// through the import hand-over values.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"

namespace cv {

class FrmImport : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmImport(QWidget* parent = nullptr);

    // Set by the driver before showing: the file to import.
    QString mImportFile;
    // Opens the account editor for a new account (the main window's command).
    std::function<void()> accountAdd;

    void popDateFormat(int index);

    QWidget* faImport1;
    QListWidget* lstAccount;
    QLabel* Label7;
    QComboBox* cmbDateFormat[2];
    QCheckBox* chkDuplicates;
    QPushButton* cmdAccept;
    QPushButton* cmdClose;
    QPushButton* cmdNew;
    QPushButton* cmdHelp;

    QWidget* faImport2;
    QLineEdit* txtSeparator;
    QLineEdit* txtSkip;
    QComboBox* cmbColDate;
    QComboBox* cmbColPayee;
    QComboBox* cmbColCategory;
    QComboBox* cmbColIncome;
    QComboBox* cmbColExpense;
    QTreeWidget* lvFile;
    QPushButton* cmdAcceptCSV;
    QPushButton* cmdCloseCSV;
    QPushButton* cmdHelpCSV;
    QStatusBar* StatusBar1;

    void Accept();
    void AcceptCSV();
    void DateColumnChosen();

protected:
    void onActivate() override;

private:
    bool isCsv() const;
    void showCsvPage();
    void LoadCSVPreview();
    bool cellReadsAsDate(const QString& cell);
    clsCorvanta m_data;
    int mAccountID = 0;
};

} // namespace cv
