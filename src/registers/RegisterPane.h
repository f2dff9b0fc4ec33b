#pragma once
// The register pane: the transactions of the current account in lvBank,
// the period figures above it, the date range, the account chooser and
// the commands on the rows (add, edit, delete, clear, reconcile, open the
// schedule or the other side of a transfer).
#include <QList>
#include <QString>
#include <QWidget>

#include "registers/IRegisterHost.h"
#include "store/clsCorvanta.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace cv {

class ColumnHeader;
class ListItem;
class ListView;

class RegisterPane : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPane(IRegisterHost& host, QWidget* parent = nullptr);
    ~RegisterPane() override;

    // ---- pane procedures
    // Shows the pane, builds the columns, rebuilds the rows and records
    // the view "TransactionShow".
    void TransactionShow();
    // Empties the list, creates its ten columns when it has none and
    // restores their stored widths.
    void LoadlvAccountTrans();
    // Period figures, the uncleared count and the rows, for the View
    // menu's ticks and the date range.
    void RefreshDateSelected();
    // Re-sorts by the chosen column and marks its header.
    void ReloadlvBankColH();
    // Rebuilds the rows with the dates of the last refresh.
    void LoadlvBank();
    // Refills the account chooser and selects the current account.
    void LoadAccountChooser();

    // ---- commands on the rows
    void TransactionAdd();
    void TransactionEdit(bool& bAutoFill);
    void TransactionDelete();
    void TransactionUnClear();
    void TransactionClear();
    void TransactionReconcile();
    void TransactionSchedule();
    void TransactionTransfer();
    void BalanceAccount();

    // Sets up the pop-up menu for the transaction (ticks, schedule and
    // transfer items, the Keywords and Attachments submenus) as a right
    // click on its row does.
    void PreparePopupMenu(int transactionId);

    // ---- handlers (public so that the main window's menus and keys reach them)
    void onColumnClick(int column0);
    void onAccountChosen(int index);
    void onStartupToggled();
    void onDateFilterClicked();
    void onApplyDates();

    // ---- controls
    ListView* lvBank = nullptr;
    QFrame* fraTransactions = nullptr;
    QLabel *lblPeriod = nullptr, *lblIncome = nullptr, *lblExpenditure = nullptr, *lblBalance = nullptr;
    QComboBox* cmbAccount = nullptr;
    QCheckBox* chkAStartAccount = nullptr;
    QDateEdit *DTPickStart = nullptr, *DTPickEnd = nullptr;
    QCheckBox* chkUnset = nullptr;
    QPushButton *cmdApplyDate = nullptr, *cmdNewTrans = nullptr, *cmdEditTrans = nullptr,
                *cmdDelTrans = nullptr, *cmdBalanceAccountT = nullptr;
    // The pop-up menu of a row; its Keywords and Attachments submenus list
    // the row's keywords and attached files.
    QMenu* mnuTrans = nullptr;
    QAction *mnuTransEdit = nullptr, *mnuTransAutofil = nullptr, *mnuTransAdd = nullptr,
            *mnuTransCopy = nullptr, *mnuTransPaste = nullptr, *mnuTransDel = nullptr,
            *mnuTransBreak1 = nullptr, *mnuTransSch = nullptr, *mnuTransTfr = nullptr,
            *mnuTransUChk = nullptr, *mnuTransChk = nullptr, *mnuTranRec = nullptr;
    QMenu *mnuTransTag = nullptr, *mnuTransAttach = nullptr;

    // The texts of the last refresh (read by LoadlvBank).
    QString startDateSQL() const { return mStartDateSQL; }
    QString endDateSQL() const { return mEndDateSQL; }
    QString dateClause() const { return mDateClause; }

    // Resets the four period labels.
    void ResetLabels();

private:
    void buildDesign();
    void buildPopupMenu();
    void onMouseDown(int button, int shift, double x, double y);
    void onKeyDown(int keyCode, int shift);
    void onItemClick();
    void setRowButtons(bool enabled);
    QString currentKey() const;
    void reselect(const QString& key);
    // Runs one step per selected transaction in one database transaction
    // with the progress bar; false when a step failed (then nothing of the
    // command is kept).
    template <typename Step> bool runOnSelection(const QString& message, Step step);
    void rebuild();

    IRegisterHost& m_host;
    clsCorvanta m_data;
    QString mStartDateSQL, mEndDateSQL, mDateClause;
    bool m_loadingChooser = false;
};

} // namespace cv
