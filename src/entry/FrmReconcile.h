#pragma once
// The reconciliation dialog ("Balance Account"): lists an account's
// transactions with a check box each, keeps five figures up to date while
// the user marks what the bank statement shows, and Apply makes every marked
// transaction reconciled. The list mode and the sort chosen last stay in
// force for the rest of the run; the window itself is built for each opening.
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>
#include <memory>

#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"

class QFrame;
class QStatusBar;

namespace cv {

class clsCorvanta;
class IInvestDialogs;
class ITransactionEntry;

// What the dialog uses of the main window, installed by the shell (tests
// install their own). Unset members are skipped.
struct ReconcileLinks {
    // The window the dialog is shown over.
    std::function<QWidget*()> owner;
    // The dialog account, resolved anew at each use: the accounts list's
    // selected account while that list is shown and has rows, else the
    // current account; 0 for none.
    std::function<int()> dialogAccount;
    // The main window's row images ("SCHEDULE", "ALLOCATED", "TRANSFER", "BLANK").
    std::function<QIcon(const QString&)> rowIcon;
    // Panel 1 of the main window's status bar and its progress bar.
    std::function<QString()> statusText;
    std::function<void(const QString&)> setStatusText;
    std::function<void(int)> showProgress;
    std::function<void(int)> updateProgress;
    std::function<void()> hideProgress;
    std::function<void(const QString&)> setProgressMessage;
    // The dialogs a listed transaction is added or edited in.
    ITransactionEntry* entry = nullptr;
    IInvestDialogs* invest = nullptr;
};
void setReconcileLinks(const ReconcileLinks& links);
const ReconcileLinks& reconcileLinks();

// The dialog's state for the rest of the run.
struct ReconcileState {
    bool mShowAll = false;          // false: unreconciled rows only
    short mSortColumn = 0;          // 0 = Date
    bool mSortDescending = false;   // also the date order rows are loaded in
    bool mMarksLoaded = false;      // a load has run to its end since opening
    double mOpeningBalance = 0;
    double mInitialBalance = 0;
    QString mBaseCaption;
};
ReconcileState& reconcileState();
// Back to the state at program start (tests).
void resetReconcileState();

class FrmReconcile : public ModalDialog {
    Q_OBJECT
public:
    // The smallest size the window opens at, in twips.
    static constexpr double MinHeight = 7155;
    static constexpr double MinWidth = 8820;

    // accountId: the dialog account when the links name no rule.
    explicit FrmReconcile(QWidget* parent = nullptr, int accountId = 0);
    ~FrmReconcile() override;

    // Loads the list for the dialog account and recomputes the figures.
    // False when it refused and closed the dialog, or failed.
    bool loadAccountDetails();
    // The five figures from the current marks.
    void GetStats();
    // The remembered sort on the loaded rows, the header mark and the list style.
    void ReloadlvBalanceColH();
    // Ctrl+A: highlights every row (marks stay); Ctrl+C: copies the highlighted rows.
    void SelectAll();
    void CopySelected();

    // The commands (also run by the buttons and the list).
    void ShowAll();
    void ShowUnreconciled();
    void MarkAll();
    void ClearAll();
    void InvertMarks();
    void Apply();
    void AddTransaction();
    void EditSelected();
    void Print();
    void SortByColumn(int column0);

    // The header mark of a column from 0 ("UP", "DOWN" or empty).
    QString headerMark(int column0) const;

    ListView* lvBalance;
    QPushButton* cmdShowAll;
    QPushButton* cmdUnReconciled;
    QPushButton* cmdAddTransaction;
    QPushButton* cmdPrint;
    QPushButton* cmdSelect;
    QPushButton* cmdDSelect;
    QPushButton* cmdInvert;
    QPushButton* cmdHelp;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
    QLabel* lblBalInitial;
    QLabel* lblBalNow;
    QLabel* lblBalRemaining;
    QLabel* lblNoPayIn;
    QLabel* lblNoPayOut;

    // Closing: forgets the marks and keeps the size and column widths.
    void done(int result) override;

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    clsCorvanta& data();
    int dialogAccount() const;
    void loadWindowSize();
    void layoutControls();
    void SetlvBalanceColumns();
    // Reads the rows into the list; false for a closed account.
    bool fillList(int account);
    // The keys of the marked rows, each followed by ",".
    QString rememberMarks() const;
    // Exactly the remembered rows end marked.
    void restoreMarks(const QString& marks);
    // After a command that opened another dialog: reload, reselect, re-mark.
    void reloadKeeping(const QString& selectedKey, const QString& marks);
    void markEach(const std::function<bool(bool)>& mark);
    void setApplyButtons(bool enabled);
    bool applyRows();

    std::unique_ptr<clsCorvanta> m_data;
    int m_accountId = 0;
    QFrame* fraBalance;
    QStatusBar* StatusBar1;
    bool m_closing = false;
};

// Shows the reconciliation dialog modally (accountId: the dialog account
// when the links name no rule) and returns when it has closed.
void ReconcileAccount(int accountId);

} // namespace cv
