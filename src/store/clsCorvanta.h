#pragma once
// The data-access class: every read and write of ledger records by the
// windows goes through one of its members. It keeps no state; every
// statement runs on DataConnection().
//
// Reads hand back a read-only recordset (nullptr where a member gives "no
// recordset"); writers return what their member says. Members that talk to
// the user do so through the message service; the main window's status bar
// and refresh are reached through ILedgerHost.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

#include "common/ViewTicks.h"
#include "platform/db/Ado.h"
#include "store/ImportChecks.h"

namespace cv {

// What the data-access class needs of the main window (installed by the
// shell; absent in command-line modes and most tests).
class ILedgerHost {
public:
    virtual ~ILedgerHost() = default;
    // Panel 1 of the status bar.
    virtual void setStatusBar(const QString& text) = 0;
    virtual QString statusBarText() const = 0;
    // The status-bar progress bar (ShowProgress / UpdateProgress / HideProgress).
    virtual void showProgress(int maximum) = 0;
    virtual void updateProgress(int value) = 0;
    virtual void hideProgress() = 0;
    // The operation's message in the panel beside the progress bar.
    virtual void setProgressMessage(const QString& text) { (void)text; }
    // Reloads the visible pane.
    virtual void refreshSelected() = 0;
    // Shows the password dialog in the given mode word, comparing the entry
    // with `password`; true when the user's entry was accepted.
    virtual bool askAccountPassword(const QString& password, const QString& tag) = 0;
};
ILedgerHost* ledgerHost();
// The host registers itself; its clear leaves another host's registration.
void setLedgerHost(ILedgerHost* host);
void clearLedgerHost(const ILedgerHost* host);

class clsCorvanta;
// The shared data-access object, created at its first use.
clsCorvanta& DataObject();

// A combo box or list box as the loaders see it: items with a text and a
// 32-bit item data. The windows layer adapts QComboBox / QListWidget;
// tests use a plain list.
class IItemList {
public:
    virtual ~IItemList() = default;
    virtual void clear() = 0;
    virtual void addItem(const QString& text, int itemData) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0;
    virtual int itemData(int index) const = 0;
};

struct PostingSchedule;

// The register's figures for a period: the balance with the opening
// balance, and what was paid in and paid out (a negative sum).
struct PeriodTotals {
    double balance = 0;
    double income = 0;
    double expense = 0;
};

class clsCorvanta {
public:
    clsCorvanta() = default;

    // ---- data file life cycle: members the start-up, the archive and the
    // ---- update check call

    // Removes transactions without an account, and split items (of
    // transactions and schedules) whose parent is gone or is a transfer.
    // Run after a compaction.
    void DeleteOrphanedAllocated();
    // Moves every account's transactions dated up to the date into its
    // opening balance and deletes them. strArchiveDate is replaced by its
    // SQL date form. Each account's update and delete run together.
    void UpdateArchiveAccounts(QString& strArchiveDate);
    // The CurrencyID of the locale's international currency code; when the
    // list has no such code, that of "USD", else the list's first; 0 only
    // for an empty list.
    int GetCurrencyLocal();
    // The CurrencyID of a currency code (any case); 0 when the list has none.
    int GetCurrencyID(const QString& strCurrency);
    // True when the update program is to be started now (bAutoCheck false);
    // then stamps UpdateRun.
    bool ChkAutoUpdate(bool bAutoCheck);

    // ---- register queries, balances, flags, splits, investments, accounts,
    // ---- schedules and their posting

    // Quote sources and investment lists.
    void LoadDataSource(const QString& strType, IItemList& cbCombo);
    void LoadInvestAction(IItemList& cbCombo);
    // Fills whichever of the two controls is given.
    void LoadInvestment(IItemList* cbCombo = nullptr, IItemList* lsList = nullptr);
    // One source by id, or all sources of a type ("STOCK", "CURRENCY") by name.
    db::RecordsetPtr GetStockULR(const QString& strType, int lDataSource = 0);

    // Register queries and balances. Status and closed-account conditions
    // are program-built SQL pieces ("BankRec = 1 AND ", "CloseAccount <> 1 AND").
    db::RecordsetPtr GetTransactionBySchedule(int lScheduleID);
    // strDate (a date text) is replaced by its SQL date form.
    db::RecordsetPtr GetTransactionBySchedule(int lScheduleID, QString& strDate);
    db::RecordsetPtr GetTransactionByDate(int lAccountID, const QString& strTransMonth,
                                          const QString& strBalSQL, bool bOrder,
                                          const QString& strSearch = QString());
    // The same rows read once, forward only, without a copy of each row
    // (the register's fill); nullptr after reporting a failure.
    std::unique_ptr<db::RowReader> ReadTransactionByDate(int lAccountID, const QString& strTransMonth,
                                                         const QString& strBalSQL, bool bOrder,
                                                         const QString& strSearch = QString());
    // The statement of both.
    static QString TransactionByDateSql(int lAccountID, const QString& strTransMonth, const QString& strBalSQL,
                                        bool bOrder, const QString& strSearch = QString());
    double GetBalanceByDate(int lAccountID, const QString& strBalanceDate, const QString& strBalType);
    // The account's top-level rows with the ticked statuses within the date
    // condition (store::dateRangeClause or dateUpToClause; empty for every
    // date); nothing when no row counts.
    std::optional<PeriodTotals> GetPeriodTotals(int lAccountID, const ViewTicks& ticks,
                                                const QString& strDateClause);
    // The number of the account's uncleared top-level rows.
    long long GetUnclearedCount(int lAccountID);
    // The sum of the account's top-level rows with the status condition
    // (store::statusCondition without a following condition); 0 for none.
    double GetBalanceSum(int lAccountID, const QString& strBalType);
    double GetBalanceByAccount(int lAccountID, const QString& strBalType, const QString& strClosed);
    double GetInvestmentBalanceByAccount(int lAccountID, const QString& strBalType,
                                         const QString& strClosed, bool bSkipWhere = false);
    double GetTotBalanceByAccount(int lAccountID, const QString& strBalancePrev);
    db::RecordsetPtr GetOpenBalanceByAccountType(int lAccountTypeID, const QString& lAccountClose);
    // The currencies (column Currency) of the accounts of a type, or of
    // every account for the type 0, in order; lAccountClose as above.
    db::RecordsetPtr GetAccountCurrencies(int lAccountTypeID, const QString& lAccountClose);
    db::RecordsetPtr GetTransByAccount(int lAccountID, bool bOrder, const QString& strBalanceType);

    // Cleared and reconciled flags; split items.
    void UpdateCheckTrans(int lTransactionID, int lValue, int lBankChk = 0, int lBankRec = 0);
    int GetParentFromAllocated(int& lTransactionID);
    db::RecordsetPtr GetAllocated(int lTransactionID);
    db::RecordsetPtr GetAllocatedSchedule(int lScheduleID);
    // A new item's id is written into lAllocateID.
    void UpdateAllocatedItem(int& lAllocateID, int lCategoryID, const QString& strDescription,
                             double dblAmount, int lTransactionID,
                             const QString& strReference = QString());
    void DeleteAllocated(int lAllocatedID);
    void UpdateAllocatedItemSchedule(int& lAllocateID, int lCategoryID, const QString& strDescription,
                                     double dblAmount, int ScheduleId,
                                     const QString& strReference = QString());
    void DeleteAllocatedSchedule(int lAllocatedID);

    // Investments, prices and investment transactions.
    // lInvestmentID receives the row's id.
    void AddInvestment(const QString& strSymbol, const QString& strInvestment, double dblCvrt,
                       int lCurrencyId, int lInvestCurrencyId, int lDataSource,
                       const QString& strDescription, double LastPrice, const QString& LastDate,
                       int& lInvestmentID);
    // The same for a new investment; returns its id.
    int AddInvestment(const QString& strSymbol, const QString& strInvestment, double dblCvrt,
                      int lCurrencyId, int lInvestCurrencyId, int lDataSource,
                      const QString& strDescription, double LastPrice = 0,
                      const QString& LastDate = QString());
    int SetInvestment(const QString& strInvestment, int AccountID);
    void AddStockHistory(int lInvestmentID, double lPrice, const QString& lDate, int lStockHistID = 0);
    bool UpdateInvestment(int InvestmentID);
    void AddInvestmentTrans(int AccountID, const QString& strDescription, int InvestmentID, int lAction,
                            double cDividend, double cShares, double cPrice, double cCommission,
                            double cTotal, const QString& sDate, int Cleared, int lInvestTransID = 0);
    // strFilter: a comma list of account ids (anything else is refused).
    QString GetAccountIN(const QString& strFilter);
    db::RecordsetPtr GetInvestment(int lInvestmentID = 0);
    db::RecordsetPtr GetInvestTrans(int lInvestmentID, int lInvestTransID = 0);
    db::RecordsetPtr GetInvestTransReport(int lInvestmentID, const QString& lFilterInvestAction,
                                          const QString& sqlWhere);
    db::RecordsetPtr GetAllInvestTrans(const QString& lFilterInvest, const QString& lFilterInvestAction,
                                       bool bShowClosed);
    db::RecordsetPtr GetStockHistory(int lInvestmentID, int lStockHistoryID = 0);
    // For valuing every holding in one pass: PayeeID, Action, Shares and
    // Amount of every transaction whose payee is an investment.
    db::RecordsetPtr GetHoldingTransactions();
    // The investment's newest price row (greatest Date, then greatest
    // HistoryID); an empty recordset when it has none.
    db::RecordsetPtr GetLastStockPrice(int lInvestmentID);
    // Rewrites a picked price row (lStockHistID) with a new date and price;
    // another row of the investment on that date goes, so that a date keeps
    // one price. With lStockHistID 0 it is AddStockHistory's store by date.
    // All or nothing.
    void SaveStockHistoryRow(int lInvestmentID, double lPrice, const QString& lDate, int lStockHistID);

    // Accounts, banks, account types, keywords and payment types.
    db::RecordsetPtr GetAccount(int lAccountID);
    // Every account by name, the closed ones only when bShowClosed.
    db::RecordsetPtr GetAccountsByName(bool bShowClosed);
    // The account with exactly this name.
    db::RecordsetPtr GetAccountByName(const QString& strAccount);
    db::RecordsetPtr GetLastAccount();
    // Adds (lAccountID 0) or rewrites the account; returns its id, or 0 when
    // the write failed (reported in an error box).
    int AddAccount(const QString& strAccount, const QString& strAccoutnNo, const QString& strDescription,
                    int lAccountTypeID, double dblOBalance, int lCurrencyId, int lCloseAcc,
                    int lAccountID = 0, int lBankID = 0);
    void DeleteAccount(int lAccountID);
    db::RecordsetPtr GetBankByAccount(int lAccountID);
    db::RecordsetPtr GetBank(int lBankID);
    void AddBank(const QString& strBank, const QString& strAddress, const QString& strPostcode,
                 const QString& strTelephone, const QString& strAccountNo, const QString& strSortCode,
                 const QString& strWeb, const QString& strDescription, int lBankID = 0);
    void DeleteBank(int lBankID);
    db::RecordsetPtr GetAccountType(int lAccountTypeID, bool OnlyValid = false,
                                    QString ClosedAccount = QString());
    void AddAccountType(const QString& strAccountType, const QString& strDescription,
                        int lAccountTypeID = 0);
    void DeleteAccountType(int lAccountTypeID);
    void AddKeyword(const QString& strKeyword, int lKeywordId = 0);
    db::RecordsetPtr GetPayment(int lPaymentId);
    int SetPayment(const QString& strPayment);
    void AddPayment(const QString& strPayment, const QString& strDescription, int lPaymentId = 0);
    void DeletePayment(int lPaymentId);

    // Schedules: due dates and look-ups. Each due date is a regional short
    // date text; a single empty entry means no instances. odtTo: an end
    // date, invalid for none.
    void GetScheduleArray(int lScheduleID, QStringList& lArrSched, const QDate& odtTo = QDate());
    db::RecordsetPtr GetSchedule(int lScheduleID);
    // lType 0: other side of a transfer transaction; 1: a schedule's
    // destination account; 2: a schedule's own account.
    QString GetTransferAccount(int lTransferId, int lType);

    // Saving a schedule and posting its instances; returns the schedule's id.
    // lPayeeID becomes the payee "Transfer" for a transfer schedule.
    int AddSchedule(int lAccountID, int lCategoryID, int lPaymentId, int& lPayeeID, int lPeriodID,
                    double dblAmount, const QString& strReference, const QString& strDescription,
                    const QString& dtDateFrom, int iNumber, int iAddAccount, int lTransferId = 0,
                    int lScheduleID = 0);
    // The daily posting pass of every schedule of the open accounts.
    void AddAutomatedSchedule(bool bSkipDateCheck = false);


    // ---- transaction writes, schedule instances, attachments, keywords,
    // ---- import writes, payees, categories, look-ups, loaders, duplicates,
    // ---- copy and paste, account password

    // Transactions. Dates are texts in the regional short form (ISO texts
    // are read as well); ids of 0 mean "none" / "a new row".
    db::RecordsetPtr GetTransaction(int lTransactionID);
    // Writes one transaction (lTransactionID 0 or a vanished id: a new row)
    // with its status, transfer pairing and schedule link; a split parent
    // takes the sum of its items, the items its date and status. Returns
    // the id written (also left in *lTransactionIDOut when given).
    int AddTransaction(double dblAmount, const QString& strReference, const QString& strDescription,
                       const QString& strDate, int lAccountID, int lPaymentChk, int lPaymentId,
                       int lPayeeID, int lCategoryID, int lTransactionID = 0, int lTransferId = 0,
                       int lScheduleID = 0, const QString& strScheduleDate = QString(),
                       bool lCurrencyTFR = false, int* lTransactionIDOut = nullptr);
    // One change applied to a row of a multi-row edit: ids 0 leave a field
    // alone, lPaymentChk -1 leaves the status, lType 1/-1 makes the row
    // income/expense and 2 reverses its sign.
    int UpdateMultiTransaction(int lTransactionID, int lPaymentChk, int lAccountID = 0,
                               int lPaymentId = 0, int lPayeeID = 0, int lCategoryID = 0,
                               int lType = 0);
    // Quick entry from the newest like row; 0 when nothing was written.
    int AddAutoTransaction(double dblAmount, const QString& strDate, int lAccountID, int lPaymentChk,
                           int lPayeeID, int lCategoryID, int lTransactionID = 0,
                           int* lTransactionIDOut = nullptr);
    // Deletes a row with its split items, its transfer counterpart, and
    // the keyword links and attachment rows of the rows deleted.
    void DeleteTransaction(int lTransactionID);

    // Schedule instances.
    void DeleteSchedule(int lScheduleID);
    void DeleteTransFromSchedule(int lScheduleID);
    void DeleteTransFromScheduleByDate(int lScheduleID, const QString& lScheduleDate);
    // After posting: moves the schedule's start past the posted instances
    // and lowers its remaining count (lPrevCount: instances before posting).
    void UpdateScheduleNextDate(int lScheduleID, int lPrevCount);
    void ClearTransSchedule(int lTransactionID);

    // Attachments and keywords. GetAttachment and GetKeywordLink give
    // nullptr for the id 0 (GetKeywordLink also for an empty keyword).
    db::RecordsetPtr GetAttachment(int lTransactionID);
    void AddAttachment(int lTransactionID, const QString& lFile, const QString& lPath,
                       const QString& lStore);
    void DeleteAttachments(int lTransactionID);
    void DeleteKeyword(int lKeywordId);
    db::RecordsetPtr GetKeywordLink(int lTransactionID, const QString& strKeyword);
    void UpdateKeywordLink(int lTransactionID, const QString& strKeyword, bool bSelected);
    db::RecordsetPtr GetKeywords();
    db::RecordsetPtr GetKeyword(int lKeywordId);
    db::RecordsetPtr GetKeywordByText(const QString& strKeyword);

    // Statement import writes. strAAmount etc. are the split lines, used
    // from index 1 (index 0 is ignored; empty lists: no split lines). A line
    // whose date is refused is not written; the refusal comes back with its
    // warning, unshown.
    // lCurrencyId: the new account's currency; 0: that of the newest
    // account (the locale's when there is none).
    void AddImportAccount(const QString& strAccount, const QString& strAccoutnNo, int lCurrencyId = 0);
    ImportVerdict AddImportTransaction(int lAccountID, QString& strDate, int iDateId, double dblAmount,
                              const QString& strPayee, QString& strCategory, QString& strSubCategory,
                              const QString& strDescription, const QString& strReference,
                              const QStringList& strACategory = QStringList(),
                              const QStringList& strASubCategory = QStringList(),
                              const QStringList& strADescription = QStringList(),
                              const QStringList& strAAmount = QStringList(), bool bDup = false);
    void UpdateImportedTransfers();
    ImportVerdict AddImportInvestment(int lAccountID, QString& strDate, int iDateId, double& strTfrAmount,
                             QString& strAction, const QString& strInvestment, double& strPrice,
                             double& strQuantity, double& strCommission, double& dblAmount,
                             const QString& strDescription, bool bDup);
    int SetAutoImportCategory(const QString& strPayee, int lAccountID, int& lPayeeID,
                              QString& strCategory, QString& strSubCategory);

    // Payees, investments and categories.
    db::RecordsetPtr GetPayee(int lPayeeID);
    int SetPayee(const QString& strPayee);
    // False when the write failed (the failure has been reported).
    bool AddPayee(const QString& strPayee, const QString& strDescription, int lPayeeID = 0);
    void DeletePayee(int lPayeeID);
    db::RecordsetPtr GetCategory(int lCategoryID);
    // Doubles the quotes of strParentCategory in place.
    db::RecordsetPtr GetSubCategory(QString& strParentCategory);
    int GetParentCategoryID(int lCategoryID);
    int SetiSubCategory(const QString& strCategory, const QString& strSubCategory);
    int SetSubCategory(const QString& strCategory, const QString& strSubCategory);
    int SetCategory(const QString& strCategory);
    // The id of the row written; 0 when the write failed (reported, and
    // every row of the call rolled back).
    int AddCategory(const QString& strCategory, const QString& strSubCategory,
                    const QString& strDescription, int lngSin, int lPeriodID = 0,
                    double dBudget = 0, int lCategoryID = 0, bool lbParent = false);
    void DeleteCategory(int lCategoryID);
    void DeleteInvestment(int lInvestmentID);
    void DeleteInvestTrans(int lInvestTransID);
    void DeleteStockHistory(int lHistoryId);
    void MergeCategory(int lOldCategoryID, int lNewCategoryID);
    void MergePayee(int lOldPayeeID, int lNewPayeeID);

    // Name look-ups. The id lists are comma lists of ids; anything that is
    // not such a list gives the empty text.
    int SetAccount(const QString& strAccount, bool AccountNo = false);
    int SetAccountType(const QString& strAccountType);
    int SetBank(const QString& strBank);
    QString GetPayeeIN(const QString& strFilter);
    QString GetInvestmentIN(const QString& strFilter);
    QString GetKeywordIN(const QString& strFilter);
    QString GetCategoryIN(const QString& strFilter);

    // Loaders: fill the given box (give one of the two) with texts and
    // record ids as item data. A loader that finds no record empties the box.
    void LoadKeywords(IItemList* lsList = nullptr);
    void LoadAccountType(IItemList* cbCombo = nullptr, IItemList* lsList = nullptr);
    void LoadAccountAll(IItemList* cbCombo = nullptr, bool CloseAccount = false,
                        IItemList* lsList = nullptr);
    void LoadAccount(IItemList* cbCombo = nullptr, IItemList* lsList = nullptr);
    void LoadPeriods(IItemList* cbCombo, bool Omit = false);
    void LoadCategory(IItemList* cbCombo = nullptr, IItemList* lsList = nullptr, int oType = 0,
                      bool bAll = false);
    void LoadSubCategory(const QString& strParentCat, IItemList* cbCombo, int iType = 0);
    void LoadPayeeCategory(int lAccountID, const QString& strPayee, IItemList* cbCombo);
    void LoadAccountPayee(int lAccountID, IItemList* cbCombo);
    void LoadPayee(IItemList* cbCombo = nullptr, IItemList* lsList = nullptr);
    void LoadPayment(IItemList* cbCombo = nullptr, IItemList* lsList = nullptr);
    void LoadBank(IItemList* cbCombo = nullptr, IItemList* lsList = nullptr);
    void LoadCurrency(IItemList* cbCombo);
    void LoadTransType(IItemList* cbCombo, int iTrans = 0);
    // Fillers: a recordset without rows leaves the box as it was; otherwise
    // the box is cleared and refilled (the combo filler skips empty texts).
    void LoadComboFromRecordset(db::RecordsetPtr rs, IItemList& cbCombo, const QString& textField,
                                const QString& idField);
    void LoadListFromRecordset(db::RecordsetPtr rs, IItemList& lsList, const QString& textField,
                               const QString& idField);

    // Duplicate-name checks: the id of the first record with the name, or
    // lngID when there is none ("Duplicate Record" box when they differ).
    int CheckDupAccount(const QString& strAccount, int lngID);
    int CheckDupAccountType(const QString& strAccountType, int lngID);
    int CheckDupBank(const QString& strBank, int lngID);
    int CheckDupInvestment(const QString& strInvestment, int lngID);
    int CheckDupPayee(const QString& strPayee, int lngID);
    int CheckDupPayment(const QString& strPayment, int lngID);
    int CheckDupKeyword(const QString& strKeyword, int lngID);
    int CheckDupCategory(const QString& strCategory, int lngID, int lSign = 0);
    int CheckDupSubCategory(const QString& strCategory, const QString& strSubCategory, int lngID);

    // Copy and paste.
    void CopyTransaction(int lTransactionID, bool bMatchAccount);
    void CopySchedule(int lScheduleID);

    // The account password. It is kept as a salted PBKDF2 hash, never in
    // the clear. SetPassword("") (or blanks only) clears it; true when
    // stored. A write that fails is reported ("Error Occured") and gives
    // false, with what was stored before left in place.
    bool SetPassword(const QString& strPassword);
    // The empty text when no password is set; otherwise a non-empty marker
    // (never the password itself). A data file whose password cannot be
    // read counts as protected.
    QString GetPassword();
    // True when a password is set and `strPassword` is it.
    bool CheckPassword(const QString& strPassword);
    // The marker GetPassword gives for a set password; SetPassword given
    // the marker itself keeps the stored password.
    static QString PasswordMarker();

private:
    // GetScheduleArray without its own error handling: a failure ends it,
    // with the entries filled so far left in lArrSched.
    void fillScheduleArray(int lScheduleID, QStringList& lArrSched, const QDate& odtTo);
    // DeleteTransFromScheduleByDate without its own error handling: a
    // failure (also a start date that is not a date) ends it and goes to
    // the caller, so that a caller's transaction can undo what it did.
    void deleteScheduleInstancesFrom(int lScheduleID, const QString& lScheduleDate);
    // One schedule of AddAutomatedSchedule's pass: its uncleared instances
    // deleted and posted afresh in one transaction. Returns the "Credit"
    // category of transfers (created on first need).
    int repostSchedule(const PostingSchedule& schedule, const std::optional<QDate>& horizon, int creditCategory);
    int GetImportCategoryID(double dblAmount, const QString& strCategory,
                            const QString& strSubCategory);
};

// The word of a transfer: the Type entry LoadTransType offers for one, and
// the payee of a transfer's rows.
QString transferName();

} // namespace cv
