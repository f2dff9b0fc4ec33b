#pragma once
// The import options: the account page (target account, date format,
// duplicate check) for every file, and for a CSV file the settings page
// with a preview of the file split into columns. Accepting answers with
// the choice as one value.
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
#include <optional>

#include "platform/ui/ModalDialog.h"
#include "store/clsCorvanta.h"
#include "transfer/ui/ImportChoice.h"

namespace cv {

class FrmImport : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmImport(QWidget* parent = nullptr);

    // Shows the window modally for `file` and answers with the choice, or
    // with nothing when it is closed without Accept. accountAdd opens the
    // account editor for a new account (the main window's command).
    static std::optional<ImportChoice> ask(const QString& file, QWidget* parent = nullptr,
                                           std::function<void()> accountAdd = {});

    // The file to import (ask sets it before showing).
    QString mImportFile;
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
    bool cellReadsAsDate(const QString& cell, int line);
    clsCorvanta m_data;
    int mAccountID = 0;
    bool m_accountsRead = false; // the account list has been read once
    std::optional<ImportChoice> m_choice; // set by Accept
};

} // namespace cv
