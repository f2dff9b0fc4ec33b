// Saving a schedule and posting its instances; the daily posting pass.
#include "store/clsCorvanta.h"

#include <QCoreApplication>
#include <QSet>

#include <cmath>
#include <optional>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "platform/EventYield.h"
#include "store/QuoteDownload.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {

// The advance-posting horizon: today plus ScheduleMonthsAhead months, or
// none (the option is reset to 0 when it lies outside 1 to 120).
std::optional<QDate> postingHorizon() {
    // The reset reaches beyond this function: AddSchedule and repostSchedule compare the option
    // with 0 in their loops, so this has to be called before those loops run.
    if (mod::ScheduleMonthsAhead < 1 || mod::ScheduleMonthsAhead > 120) {
        mod::ScheduleMonthsAhead = 0;
        return std::nullopt;
    }
    // A day missing in the target month becomes its last day: one month after 31 January is 28 or
    // 29 February.
    return cv::today().addMonths(mod::ScheduleMonthsAhead);
}

// Whether a due date is posted now, and with which status.
bool postDecision(int mode, const QDate& due, const std::optional<QDate>& horizon, int& status) {
    // Status 0 goes with instances posted ahead; only mode 2 can give another one. With today 10
    // March and a horizon of 10 April, mode 2 posts 5 March with the default status and 1 April
    // with 0, and leaves out 1 May.
    status = 0;
    if (mode == 2) {
        if (due <= cv::today()) {
            status = mod::DefaultTransactionStatus;
            return true;
        }
        // Without a horizon, mode 2 posts nothing that lies in the future.
        return horizon && due <= *horizon;
    }
    // The other modes take every date when there is no horizon. For mode 1 the callers leave their
    // loops before this can happen.
    return !horizon || due <= *horizon;
}

// The key holds the time of day as well, so two values match only when date and time agree. Both
// the stored and the computed dates must pass through here to be comparable.
QString dueKey(const QDateTime& value) { return value.isValid() ? value.toString(Qt::ISODate) : QString(); }

// Due dates that already have a posted top-level instance.
QSet<QString> postedDates(int scheduleId) {
    // Split items are left out because they belong to a main transaction. Callers build this set
    // after deleting old instances, so it names only the dates that must not be posted again.
    QSet<QString> dates;
    db::RecordsetPtr rs = read(QStringLiteral("Select * from tblTransactions Where AllocatedItem = 0 AND BankSch = ")
                               + sqlId(scheduleId));
    while (!rs->Eof()) {
        dates.insert(dueKey(store::variantDate(rs->value(QStringLiteral("ScheduleDate")))));
        rs->MoveNext();
    }
    return dates;
}

// The join on the account leaves out the counterparts of transfers, which carry the same schedule
// id in another account. Three posted transfers make six rows but count as 3.
int postedCount(int scheduleId) {
    db::RecordsetPtr rs = read(QStringLiteral("Select Count(T.TransactionID) as cRows from tblTransactions "
                                              " T INNER JOIN tblSchedule S ON S.ScheduleId = T.BankSch AND S.AccountID = T.AccountId "
                                              " Where T.AllocatedItem = 0 And T.BankSch = ")
                               + sqlId(scheduleId));
    return rs->Eof() ? 0 : rs->value(QStringLiteral("cRows")).toInt();
}

QString accountCurrency(clsCorvanta& data, int accountId) {
    db::RecordsetPtr rs = data.GetAccount(accountId);
    // An account that cannot be found yields an empty currency rather than an error.
    if (!rs || rs->Eof()) return QString();
    return rs->value(QStringLiteral("Currency")).toString();
}

double roundTo(double value, int decimals) {
    // Limits the configured number of decimals to 0 to 12 before it is used as a power of ten.
    // With 0 decimals, 2.5 becomes 3 and -2.5 becomes -3.
    if (decimals < 0) decimals = 0;
    if (decimals > 12) decimals = 12;
    const double scale = std::pow(10.0, decimals);
    // Halves away from zero.
    return std::round(value * scale) / scale;
}

// One scheduled instance as the posting writes it.
struct Instance {
    // AddSchedule fills this struct by position, so a member that is moved or inserted must be
    // matched there. Several neighbours are plain ints, and the compiler would not notice a swap.
    double amount = 0;
    QString reference;
    QString description;
    int accountId = 0;
    int paymentId = 0;
    int payeeId = 0;
    int categoryId = 0;
    int scheduleId = 0;
    // 0 means that the schedule is not a transfer, and no counterpart is written.
    int transferAccountId = 0;
};

// The first failure of a pass, shown once when the pass has ended.
class FirstFailure {
public:
    // Runs a step; false when it failed (the failure is kept when first).
    template <typename Step> bool run(Step&& step) {
        // Exceptions stop here, so a pass can go on with its next step. Only the first text is
        // kept, as later failures often follow from it.
        try {
            step();
            return true;
        } catch (const db::AdoError& e) {
            note(e.description());
        } catch (const std::exception& e) {
            note(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
    bool empty() const { return m_text.isEmpty(); }
    const QString& text() const { return m_text; }

private:
    void note(const QString& text) {
        // An empty text would look like "no failure" to empty(), and the pass would be stamped as
        // complete; hence the substitute.
        if (m_text.isEmpty()) m_text = text.isEmpty() ? QStringLiteral("Unknown error") : text;
    }
    QString m_text;
};

// The rate from one currency to the other for a transfer's counterpart; 0
// when there is none (a failed download is told to the user).
double transferRate(const QString& source, const QString& target) {
    QStringList rate;
    // Only a failed download brings up the message. An answer without a readable, positive number
    // in its second entry gives 0 silently.
    if (!DownloadCurrencyRate(source, target, rate, 0)) {
        MsgBox(QStringLiteral("Could not connect to website"), vbInformation, QStringLiteral("Download Currency"));
        return 0;
    }
    double factor = 0;
    if (rate.size() > 1 && ReadLocalisedNumber(rate[1], factor) && factor > 0) return factor;
    return 0;
}

// The day of the last complete automatic pass; invalid when none is recorded.
QDate lastPassDay() {
    db::RecordsetPtr stamp = read(QStringLiteral("tblVerification"));
    if (stamp->Eof()) return QDate();
    const QDateTime last = store::variantDate(stamp->value(QStringLiteral("UpdateSchedule")));
    // An invalid date is never equal to today, so a missing stamp lets the pass run.
    return last.isValid() ? last.date() : QDate();
}

void writePassStamp() {
    // There is no WHERE clause: the stamp belongs to the data file as a whole, not to a schedule.
    execute(QStringLiteral("UPDATE tblVerification SET UpdateSchedule = #") + store::sqlDate(cv::now())
            + QStringLiteral("#;"));
}


} // namespace

// A schedule as the automatic pass posts it.
struct PostingSchedule {
    // Declared outside the unnamed namespace because the member function repostSchedule takes it
    // as a parameter.
    Instance in;
    // The schedule's DateFrom as text; repostSchedule deletes old instances from this day on.
    QString startDate;
    // Holds AddToAccount, the mode that postDecision works with.
    int mode = 0;
    // Holds NoTimes. In the pass it matters only whether it is 0, in which case posted instances
    // are not counted.
    int limit = 0;
};

namespace {
// The schedules of open accounts that are not split items.
QList<PostingSchedule> readDueSchedules() {
    // The rows are copied into a list so that the recordset is closed before posting changes the
    // tables, and so that the progress display knows the total.
    QList<PostingSchedule> schedules;
    // Split items are skipped because postInstance fetches them through their parent; posting them
    // here as well would enter them twice.
    db::RecordsetPtr rs = read(QStringLiteral("Select S.* from tblSchedule S INNER JOIN tblAccounts A ON S.AccountID = A.AccountID "
                                              " Where CloseAccount <> 1 AND AllocatedItem = 0"));
    for (; !rs->Eof(); rs->MoveNext()) {
        PostingSchedule s;
        s.in.scheduleId = rs->value(QStringLiteral("ScheduleId")).toInt();
        s.in.amount = rs->value(QStringLiteral("Amount")).toDouble();
        s.in.reference = rs->value(QStringLiteral("Reference")).toString();
        s.in.description = rs->value(QStringLiteral("Description")).toString();
        s.in.accountId = rs->value(QStringLiteral("AccountID")).toInt();
        s.in.paymentId = rs->value(QStringLiteral("PaymentID")).toInt();
        s.in.payeeId = rs->value(QStringLiteral("PayeeID")).toInt();
        s.in.categoryId = rs->value(QStringLiteral("CategoryId")).toInt();
        s.in.transferAccountId = rs->value(QStringLiteral("TfrAccountID")).toInt();
        s.startDate = store::dateText(store::variantDate(rs->value(QStringLiteral("DateFrom"))));
        s.mode = rs->value(QStringLiteral("AddToAccount")).toInt();
        s.limit = rs->value(QStringLiteral("NoTimes")).toInt();
        schedules << s;
    }
    return schedules;
}
} // namespace

// Writes one instance: the main transaction, copies of the schedule's split
// items and, for a transfer, the counterpart with counterAmount.
static int postInstance(clsCorvanta& data, const Instance& in, const QString& due, int status, int creditCategory,
                        double counterAmount) {
    // AddTransaction works on local copies, so nothing it may write into its arguments reaches the
    // Instance, which the callers use again for the next due date.
    double amount = in.amount;
    QString reference = in.reference;
    QString description = in.description;
    QString date = due;
    int account = in.accountId;
    int paymentChk = status;
    int payment = in.paymentId;
    int payee = in.payeeId;
    int category = in.categoryId;
    int newId = 0;
    int noTransfer = 0;
    int schedule = in.scheduleId;
    QString scheduleDate = due;
    bool currencyTfr = false;
    // The main transaction comes first, since both the split items and the counterpart need its
    // id.
    const int mainId = data.AddTransaction(amount, reference, description, date, account, paymentChk, payment, payee,
                                           category, newId, noTransfer, schedule, scheduleDate, currencyTfr);
    db::RecordsetPtr items = data.GetAllocatedSchedule(in.scheduleId);
    while (items && !items->Eof()) {
        // Starts at 0 for every item, so that no id from the previous round is handed on.
        int itemId = 0;
        data.UpdateAllocatedItem(itemId, items->value(QStringLiteral("CategoryId")).toInt(),
                                 items->value(QStringLiteral("Description")).toString(),
                                 items->value(QStringLiteral("Amount")).toDouble(), mainId,
                                 items->value(QStringLiteral("Reference")).toString());
        items->MoveNext();
    }
    // The counterpart goes to the other account with the credit category and names the main
    // transaction as its partner. An amount of -50 in the first account is matched by 50 in the
    // second, or by the converted sum the caller worked out.
    if (in.transferAccountId != 0) {
        double otherAmount = counterAmount;
        QString otherDate = due;
        int otherAccount = in.transferAccountId;
        int otherCategory = creditCategory;
        int otherNew = 0;
        int partner = mainId;
        QString otherScheduleDate = due;
        data.AddTransaction(otherAmount, reference, description, otherDate, otherAccount, paymentChk, payment, payee,
                            otherCategory, otherNew, partner, schedule, otherScheduleDate, currencyTfr);
    }
    return mainId;
}

// Writes the schedule row, settles its split items, then deletes and reposts its instances. Errors
// are not caught here, so a caller must expect exceptions. Returns the schedule's id, whether new
// or existing.
int clsCorvanta::AddSchedule(int lAccountID, int lCategoryID, int lPaymentId, int& lPayeeID, int lPeriodID,
                             double dblAmount, const QString& strReference, const QString& strDescription,
                             const QString& dtDateFrom, int iNumber, int iAddAccount, int lTransferId,
                             int lScheduleID) {
    // The schedule row and its posted instances change together or not at all.
    store::TransactionGuard guard;
    int creditCategory = 0;
    if (lTransferId != 0) {
        // The caller's payee is replaced, and because the parameter is a reference the caller sees
        // the new id.
        lPayeeID = SetPayee(transferName());
        // Stays 0 if no category of that name exists, because SetCategory does not create one.
        creditCategory = SetCategory(QStringLiteral("Credit"));
    }

    db::RecordsetPtr rs;
    if (lScheduleID != 0) {
        rs = rowWrite(QStringLiteral("Select * from tblSchedule Where ScheduleID = ") + sqlId(lScheduleID));
    } else {
        rs = store::newRowWrite(QStringLiteral("tblSchedule"));
        rs->AddNew();
    }
    rs->Fields(QStringLiteral("AccountID")) = db::Variant(lAccountID);
    rs->Fields(QStringLiteral("CategoryId")) = db::Variant(lCategoryID);
    rs->Fields(QStringLiteral("PaymentID")) = db::Variant(lPaymentId);
    rs->Fields(QStringLiteral("PayeeID")) = db::Variant(lPayeeID);
    rs->Fields(QStringLiteral("PeriodId")) = db::Variant(lPeriodID);
    rs->Fields(QStringLiteral("TfrAccountID")) = db::Variant(lTransferId);
    rs->Fields(QStringLiteral("Amount")) = db::Variant(dblAmount);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Fields(QStringLiteral("Reference")) = db::Variant(strReference);
    rs->Fields(QStringLiteral("DateFrom")) = store::dateValue(dtDateFrom);
    rs->Fields(QStringLiteral("NoTimes")) = db::Variant(iNumber);
    rs->Fields(QStringLiteral("AddToAccount")) = db::Variant(iAddAccount);
    rs->Update();
    // Read only after Update, when a new row has its id; the statements below all depend on it.
    const int id = rs->value(QStringLiteral("ScheduleId")).toInt();
    rs.reset();

    // A transfer has no split items, so any left from an earlier save are removed before the sum
    // is taken.
    if (lTransferId != 0) execute(QStringLiteral("DELETE FROM tblSchedule WHERE AllocatedItem = ") + sqlId(id));
    {
        db::RecordsetPtr sum = read(QStringLiteral("Select SUM(Amount) as AAmount from tblSchedule Where AllocatedItem = ")
                                    + sqlId(id));
        // SUM over no rows is null, and the amount entered then stays. With items of 30 and 20 the
        // row is set to 50, whatever amount was passed in.
        if (!sum->Eof() && !sum->value(QStringLiteral("AAmount")).isNull())
            execute(QStringLiteral("UPDATE tblSchedule SET [Amount] = ")
                    + store::sqlNumber(sum->value(QStringLiteral("AAmount")).toDouble())
                    + QStringLiteral(" WHERE ScheduleId = ") + sqlId(id));
    }

    // Mode 0 only stores the schedule and leaves its transactions alone.
    if (iAddAccount != 0) {
        // A failure here goes to the caller and undoes the whole save: the
        // instances deleted so far come back.
        deleteScheduleInstancesFrom(id, dtDateFrom);
        // Taken after the deletion and before the posting, so it counts just the instances that
        // were kept. UpdateScheduleNextDate needs this earlier figure, not the one after the loop.
        const int countBefore = iNumber != 0 ? postedCount(id) : 0;
        const std::optional<QDate> horizon = postingHorizon();
        QStringList dues;
        // An invalid date tells fillScheduleArray that there is no horizon.
        fillScheduleArray(id, dues, horizon ? *horizon : QDate());
        // Must follow the deletion, or the dates just cleared would still count as posted and
        // would be left out.
        QSet<QString> posted = postedDates(id);
        Instance in{dblAmount, strReference, strDescription, lAccountID, lPaymentId, lPayeeID, lCategoryID, id,
                    lTransferId};
        for (const QString& entry : dues) {
            // Mode 1 posts only in advance, so with the option at 0 there is nothing to do for any
            // date.
            if (iAddAccount == 1 && mod::ScheduleMonthsAhead == 0) break;
            if (entry.isEmpty()) continue;
            const QDateTime due = store::parseDateText(entry);
            if (!due.isValid()) continue;
            int status = 0;
            if (!postDecision(iAddAccount, due.date(), horizon, status)) continue;
            if (posted.contains(dueKey(due))) continue;
            // What leaves one account arrives in the other, hence the opposite sign.
            double counter = -dblAmount;
            if (lTransferId != 0) {
                const QString source = accountCurrency(*this, lAccountID);
                const QString target = accountCurrency(*this, lTransferId);
                if (source != target) {
                    const double factor = transferRate(source, target);
                    // With an amount of -100, a rate of 0.85 and two decimals, the counterpart
                    // gets 85. Without a rate the figure stays at 100, unconverted.
                    if (factor > 0) counter = roundTo(counter * factor, mod::InvestmentDecimals);
                }
            }
            postInstance(*this, in, entry, status, creditCategory, counter);
            // Guards against a date that appears twice in the list.
            posted.insert(dueKey(due));
        }
        // Runs inside the same transaction, so the schedule's next date and its instances cannot
        // drift apart.
        if (mod::UpdateScheduleDate) UpdateScheduleNextDate(id, countBefore);
    }
    guard.commit();
    return id;
}

// Runs at most once a day unless bSkipDateCheck is set. Each schedule is posted in a transaction
// of its own, and failures are collected and shown together at the end.
void clsCorvanta::AddAutomatedSchedule(bool bSkipDateCheck) {
    FirstFailure failure;
    QDate lastPass;
    // If the stamp cannot be read, the failure is kept and the pass still runs, but it will not be
    // stamped.
    failure.run([&] { lastPass = lastPassDay(); });
    if (failure.empty() && lastPass == cv::today() && !bSkipDateCheck) {
        // Today's pass is already done, so only the time of the stamp is renewed.
        if (!failure.run(writePassStamp)) ShowError(failure.text());
        return;
    }

    ILedgerHost* host = ledgerHost();
    // Kept so that the status bar can be put back after the progress messages. The host may be
    // null, which is why each use of it is checked.
    const QString kept = host ? host->statusBarText() : QString();
    QList<PostingSchedule> schedules;
    // After a failed read the list is empty: nothing is posted, and the error appears at the end.
    failure.run([&] { schedules = readDueSchedules(); });
    if (!schedules.isEmpty() && host) {
        host->showProgress(int(schedules.size()));
        host->setProgressMessage(QStringLiteral("Please wait updating scheduled records..."));
    }
    // Worked out once, so all schedules of the pass share the same horizon even if midnight falls
    // in between.
    const std::optional<QDate> horizon = postingHorizon();
    int creditCategory = 0;
    int done = 0;
    // The window draws between the schedules: a close request or a command
    // that comes meanwhile waits until the pass is over.
    const DataFileWork work;
    for (const PostingSchedule& s : schedules) {
        // One failing schedule does not stop the others. The assignment is then not reached, so
        // the category id known so far remains valid for the next one.
        failure.run([&] { creditCategory = repostSchedule(s, horizon, creditCategory); });
        yieldToEvents();
        ++done;
        if (host) host->updateProgress(done);
    }

    // The day is stamped only after a complete pass, so that a pass that
    // failed runs again at the next start.
    if (failure.empty()) failure.run(writePassStamp);
    if (host) {
        host->hideProgress();
        host->setStatusBar(kept);
        host->refreshSelected();
    }
    if (!failure.empty())
        ShowError(QStringLiteral("Some scheduled transactions could not be posted. The schedules concerned keep "
                                 "their transactions as they were, and the posting runs again at the next start.")
                  + QStringLiteral("\r\n\r\n") + failure.text());
}

// Does for a stored schedule what AddSchedule does after saving, with the values read from the
// table. The credit category is passed in and returned, so that it is looked up once for the pass
// and not for every transfer. Exceptions go to the caller, which records them.
int clsCorvanta::repostSchedule(const PostingSchedule& s, const std::optional<QDate>& horizon, int creditCategory) {
    const Instance& in = s.in;
    // The schedule's uncleared instances are deleted and posted afresh as
    // one unit: when a step fails, the instances it had stay.
    store::TransactionGuard guard;
    QStringList dues;
    fillScheduleArray(in.scheduleId, dues, horizon ? *horizon : QDate());
    // The count and the set of posted dates below describe what is left after this deletion, so
    // neither may be moved above it.
    deleteScheduleInstancesFrom(in.scheduleId, s.startDate);
    const int countBefore = s.limit != 0 ? postedCount(in.scheduleId) : 0;
    QSet<QString> posted = postedDates(in.scheduleId);
    int credit = creditCategory;
    // Looked up only for a transfer and only while still unknown. If there is no such category the
    // id stays 0, and the next transfer tries again.
    if (in.transferAccountId != 0 && credit == 0) credit = SetCategory(QStringLiteral("Credit"));

    bool rateAsked = false;
    double rateFactor = 0;
    // The currencies are read only for a transfer; otherwise the first condition already settles
    // the answer.
    const bool differentCurrency = in.transferAccountId != 0
                                   && accountCurrency(*this, in.accountId)
                                          != accountCurrency(*this, in.transferAccountId);
    for (const QString& entry : dues) {
        if (s.mode == 1 && mod::ScheduleMonthsAhead == 0) break;
        if (entry.isEmpty()) continue;
        const QDateTime due = store::parseDateText(entry);
        if (!due.isValid() || posted.contains(dueKey(due))) continue;
        int status = 0;
        if (!postDecision(s.mode, due.date(), horizon, status)) continue;
        double counter = -in.amount;
        if (differentCurrency) {
            // The rate is fetched when the first instance is really posted, and just once for the
            // schedule. A failed download therefore shows its message once rather than for every
            // due date, and a schedule with nothing to post needs no connection.
            if (!rateAsked) {
                rateAsked = true;
                rateFactor = transferRate(accountCurrency(*this, in.accountId),
                                          accountCurrency(*this, in.transferAccountId));
            }
            // A factor of 0 means that no rate was found, and the counterpart keeps the plain
            // opposite amount.
            if (rateFactor > 0) counter = roundTo(counter * rateFactor, mod::InvestmentDecimals);
        }
        postInstance(*this, in, entry, status, credit, counter);
        posted.insert(dueKey(due));
    }
    if (mod::UpdateScheduleDate) UpdateScheduleNextDate(in.scheduleId, countBefore);
    // If anything above throws, this is not reached and the deleted instances come back.
    guard.commit();
    // Only now is a category created in this unit sure to exist.
    return credit;
}

} // namespace cv
