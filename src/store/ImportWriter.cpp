/*
 * Writes the rows of an imported statement into the data file and finds, mostly from memory, the
 * payee, category, payment and earlier rows each one relates to. ImportWriter's members work on
 * one State, whose look-up tables are filled at first use and kept in step with the rows written.
 * Both add methods settle the payee and payment, check the date, look for a duplicate, insert the
 * row and then note it, so later rows of the same file see it. A refused date returns before the
 * transaction is inserted. The free functions at the top work out investment amounts.
 */
#include "store/ImportWriter.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/CurrencyDecimals.h"
#include "platform/SortOrder.h"
#include "platform/MessageService.h"
#include "platform/db/RowIds.h"
#include "store/ImportChecks.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

using namespace store;

// Changes its arguments in place to the values to be stored and returns the name of the category,
// "Debit" or "Credit". The switch first clears what the action does not use, then one formula
// serves all the actions, and the sign is set last.
QString importInvestmentValues(int action, double& dividend, double& amount, double& shares, double& price,
                               double& commission, int decimals) {
    QString category = QStringLiteral("Credit");
    // The side the commission falls on: with -1 it adds to the cost, with 1 it reduces the
    // proceeds.
    int s = 1;
    const double given = amount; // the record's T (or U)
    switch (action) {
    case 1: category = QStringLiteral("Debit"); s = -1; dividend = 0; break;
    case 2: s = 1; dividend = 0; break;
    case 3:
        s = 1;
        // Without a dividend of its own, the record's amount is the income. Shares and price are
        // cleared so that the product below adds nothing: amount 25 with no commission ends as 0 +
        // 25 = 25.
        if (dividend == 0) { dividend = amount; shares = 0; price = 0; }
        break;
    // The record's amount becomes the dividend and pays for the shares: amount 30, dividend 0 and
    // 3 shares at 10 give 30 for the trade, then -30 + 30 = 0, so no money moves.
    case 4: s = -1; std::swap(dividend, amount); break;
    // Only the number of shares survives; with price and commission at 0 the amount comes to 0.
    case 6: category = QStringLiteral("Debit"); s = -1; dividend = amount = price = commission = 0; break;
    default: s = 1; dividend = amount = price = commission = 0; break; // 5
    }
    // 10 shares at 5 with commission 2: a buy (s = -1) gives 50 + 2 = 52 and is stored as -52, a
    // sale (s = 1) gives 50 - 2 = 48.
    amount = shares * price - s * commission;
    // A buy or sale whose record gives no shares or no price gives its
    // amount by T (or U), commission included.
    if ((action == 1 || action == 2) && shares * price == 0 && given != 0) amount = given;
    // Only actions 3 and 4 can arrive here with a dividend; the other cases have set it to 0.
    if (dividend > 0) amount = s * amount + dividend;
    // The sign comes from the action and not from the record: a buy without a price is stored as
    // -500 whether its record says 500 or -500.
    amount = roundToDecimals(std::fabs(amount), decimals);
    if (action == 1 || action == 6) amount = -amount;
    if (amount == 0) amount = 0; // no negative zero
    return category;
}

bool importInvestmentMovesMoney(const QString& action) {
    QString word = action;
    // The mapper rewrites its argument, hence the copy; since it lower-cases the word, "Reminder"
    // is recognised below as well. The built-in table gives that word code 4, yet it moves no
    // money.
    const int code = runInvestActionMapper(word).toInt();
    return code >= 1 && code <= 4 && word != QLatin1String("reminder");
}

bool importInvestmentLinesGiveAmount(const QString& action, double amount, double transfer, double shares,
                                     double price) {
    QString word = action;
    // The cases follow importInvestmentValues: each asks whether the record holds a value from
    // which that action's amount can be worked out. A change to the formula there may need one
    // here.
    const int code = runInvestActionMapper(word).toInt();
    // Shares without a price, or a price without shares, make no trade value.
    const bool traded = shares * price != 0;
    switch (code) {
    case 1:
    case 2: return amount != 0 || traded;
    case 3: return amount != 0 || transfer != 0;
    case 4: return amount != 0 || transfer != 0 || traded;
    default: return true; // moves no money
    }
}

int importAccountDecimals(clsCorvanta& data, int accountId) {
    db::RecordsetPtr rs = data.GetAccount(accountId);
    // An account that is not found is rounded as one with an empty currency.
    if (!rs || rs->Eof()) return currencyDecimals(QString());
    return currencyDecimals(rs->value(QStringLiteral("Currency")).toString());
}

namespace {

// Packs three UTF-16 units into one number, so different trigrams have different keys: "abc" gives
// 0x006100620063. The caller makes sure that i + 2 is still inside the text.
quint64 trigramAt(const QString& s, qsizetype i) {
    return (quint64(s[i].unicode()) << 32) | (quint64(s[i + 1].unicode()) << 16) | quint64(s[i + 2].unicode());
}

// A number as the look-ups compare it: what its SQL text reads back as.
double sqlValue(double v) { return std::isfinite(v) && v != 0 ? v : 0.0; }

// Equal bits stand for equal numbers only after sqlValue has turned -0.0 into 0.0, because the two
// zeros differ in their sign bit.
quint64 bitsOf(double v) {
    quint64 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// When a row was: the order of "Order by [Date] DESC, TransactionID DESC".
struct RowTime {
    QDate date;
    QTime time;
    int id = 0;
    // A strict order: a row is not after itself, and of two rows with the same date and time the
    // one with the higher id is the later.
    bool after(const RowTime& o) const {
        if (date != o.date) return date > o.date;
        if (time != o.time) return time > o.time;
        return id > o.id;
    }
};

RowTime rowTime(const db::Variant& date, int id) {
    RowTime t;
    t.id = id;
    // A date that cannot be split becomes the invalid QDate, which Qt orders before the valid
    // ones: such a row is the newest only for a payee without a dated row.
    if (!date.dateParts(&t.date, &t.time)) t.date = QDate();
    return t;
}

// Amount and moment are compared exactly, without a tolerance: 10 matches 10.00 but not 10.01.
struct DupKey {
    quint64 amount;
    qint64 day;
    int msecs;
    bool operator==(const DupKey& o) const { return amount == o.amount && day == o.day && msecs == o.msecs; }
};
// Uses the same three members as the comparison, as equal keys must give equal hashes.
struct DupKeyHash {
    size_t operator()(const DupKey& k) const {
        return std::hash<quint64>()(k.amount) ^ (std::hash<qint64>()(k.day) * 1000003u) ^ size_t(k.msecs);
    }
};

std::optional<DupKey> dupKey(double amount, const db::Variant& date) {
    QDate d;
    QTime t;
    // Without a readable date there is no key, and the row neither is a duplicate nor has one.
    if (!date.dateParts(&d, &t) || !d.isValid()) return std::nullopt;
    // -1 marks a date without a time and differs from midnight, which is 0.
    return DupKey{bitsOf(sqlValue(amount)), d.toJulianDay(), t.isValid() ? t.msecsSinceStartOfDay() : -1};
}

struct Payee {
    QString name;
    QString folded;
    bool named = false;    // Payee is not Null
    bool ordinary = false; // Investment = 0
};

struct Category {
    QString category;
    QString subCategory;
};

// A top-level row as the duplicate question shows it.
struct DupRow {
    int id = 0;
    int payeeId = 0;
    db::Variant date;
    double amount = 0;
};

// What the look-ups need of one account's rows.
struct AccountRows {
    // Automatic category: the newest top-level row with a category, per payee.
    struct Newest {
        RowTime when;
        int categoryId = 0;
    };
    // Only the payees in here can be chosen by autoCategory.
    QHash<int, Newest> newest;
    // Filled together with `newest`, when a payee first enters it. A name shorter than three
    // characters is listed nowhere, which loses nothing: a text of three or more cannot be part of
    // it.
    QHash<quint64, QList<int>> trigrams; // payee ids of `newest` by the trigrams of their folded name
    // Duplicates: the oldest top-level row with an ordinary payee per amount
    // and date. Gathered only once a row of the file asks for the check: a
    // file imported without it would otherwise keep a key for every row it
    // writes, which nothing reads.
    bool dupsLoaded = false;
    std::unordered_map<DupKey, DupRow, DupKeyHash> dups;
    // Investment duplicates: every row's compared values.
    bool investLoaded = false;
    // Empty keys stay out, since they stand for rows that cannot be compared.
    QSet<QString> investKeys;
};

// Joins nine values into one text, as in "2460312|-1|7|3|1|..." for 2 January 2024 without a time,
// payee 7, category 3 and action 1. An empty result means the row cannot be compared, so callers
// test for it before they look up or store the key.
QString investKey(const db::Variant& amount, const db::Variant& date, const db::Variant& payee,
                  const db::Variant& category, const db::Variant& action, const db::Variant& dividend,
                  const db::Variant& shares, const db::Variant& price, const db::Variant& commission) {
    // Null compares equal to nothing: such a row is never a duplicate.
    for (const db::Variant* v : {&amount, &date, &payee, &category, &action, &dividend, &shares, &price, &commission})
        if (v->isNull() || v->isEmpty()) return QString();
    QDate d;
    QTime t;
    if (!date.dateParts(&d, &t)) return QString();
    QString key;
    key.reserve(96);
    key += QString::number(d.toJulianDay()) + QLatin1Char('|') + QString::number(t.isValid() ? t.msecsSinceStartOfDay() : -1);
    for (const db::Variant* v : {&payee, &category, &action})
        key += QLatin1Char('|') + QString::number(v->toLongLong());
    // Written as bit patterns in hexadecimal, so no digit is lost to decimal formatting and the
    // comparison stays exact.
    for (const db::Variant* v : {&amount, &dividend, &shares, &price, &commission})
        key += QLatin1Char('|') + QString::number(bitsOf(sqlValue(v->toDouble())), 16);
    return key;
}

} // namespace

// The tables and memos behind one ImportWriter. A table is read once and not refreshed; a payee or
// category added since then is found because payee() and category() ask the file when their table
// has no entry. The data-access object and the connection are only referred to and must outlive
// the writer.
struct ImportWriter::State {
    explicit State(clsCorvanta& d) : data(d), conn(DataConnection()) {}

    clsCorvanta& data;
    db::Connection& conn;

    bool payeesLoaded = false;
    QHash<int, Payee> payees;
    QHash<QString, int> ordinaryByName; // lower-cased name -> the first ordinary payee of that name
    QHash<QString, int> investments;    // lower-cased trimmed name -> SetInvestment's id

    bool categoriesLoaded = false;
    QHash<int, Category> categories;
    QHash<QString, int> subCategories;  // "category\nsub" lower-cased -> SetSubCategory's id
    std::optional<int> debit, credit;
    std::optional<int> payment;

    // A std::unordered_map leaves its values in place when it grows, so the reference rows() hands
    // out stays valid while other accounts are added.
    std::unordered_map<int, AccountRows> accounts;
    QHash<QString, int> accountNames;
    QHash<int, int> accountDecimals; // account -> its currency's decimals

    // A file holds few distinct dates: each text is converted (and read
    // as a date, which asks the time zone) once.
    QHash<QString, QString> convertedDates; // order, "\n", file text -> regional text
    QHash<QString, db::Variant> dateValues; // regional text -> the value stored

    // CheckImportDate; a refused date is not remembered (it ends the file).
    ImportVerdict checkDate(QString& text, int order) {
        // The order is part of the key because it changes the meaning: "01/02/2024" is 1 February
        // in order 1 and 2 January in order 2.
        const QString key = QString::number(order) + QLatin1Char('\n') + text;
        const auto it = convertedDates.constFind(key);
        if (it != convertedDates.constEnd()) {
            // The caller's text is replaced here just as the check itself would replace it.
            text = it.value();
            return {};
        }
        ImportVerdict verdict = runImportDateCheck(text, order);
        if (verdict) convertedDates.insert(key, text);
        return verdict;
    }

    // Expects the regional text that checkDate leaves behind, not the text of the file.
    db::Variant dateOf(const QString& text) {
        const auto it = dateValues.constFind(text);
        if (it != dateValues.constEnd()) return it.value();
        return dateValues.insert(text, dateValue(text)).value();
    }

    // ---- payees

    void loadPayees() {
        if (payeesLoaded) return;
        payeesLoaded = true;
        db::RecordsetPtr rs = db::Recordset::open(
            QStringLiteral("SELECT PayeeID, Payee, Investment FROM tblPayees ORDER BY PayeeID"), conn);
        for (; !rs->Eof(); rs->MoveNext())
            notePayee(rs->Fields(0).Value().toInt(), rs->Fields(1).Value(), rs->Fields(2).Value());
    }

    void notePayee(int id, const db::Variant& name, const db::Variant& investment) {
        Payee p;
        p.named = !name.isNull() && !name.isEmpty();
        p.name = name.toString();
        p.folded = sortorder::fold(p.name); // as the data file's LIKE folds
        // A missing flag is not taken for 0, just as Investment = 0 in SQL does not match Null.
        p.ordinary = !investment.isNull() && !investment.isEmpty() && investment.toDouble() == 0;
        payees.insert(id, p);
        // The lowest id wins when a name occurs more than once: with ids 4 and 9 both called
        // "Rent" the look-up gives 4. For a new name value() returns the id itself.
        if (p.named && p.ordinary) ordinaryByName.insert(p.name.toLower(), std::min(id, ordinaryByName.value(p.name.toLower(), id)));
    }

    // A payee written by another member during the file (an investment).
    const Payee* payee(int id) {
        loadPayees();
        auto it = payees.constFind(id);
        if (it != payees.constEnd()) return &it.value();
        db::RecordsetPtr rs = db::Recordset::open(
            QStringLiteral("SELECT PayeeID, Payee, Investment FROM tblPayees WHERE PayeeID = ?"), conn, std::vector<db::Variant>{db::Variant(id)});
        // Callers have to expect null. The miss is not remembered, so a later call asks again.
        if (rs->Eof()) return nullptr;
        notePayee(id, rs->Fields(1).Value(), rs->Fields(2).Value());
        // Points into the hash, which may move its entries when it grows: use the pointer before
        // another payee is noted.
        return &payees[id];
    }

    // SetPayee: the ordinary payee of that name, created when missing.
    int setPayee(const QString& name) {
        loadPayees();
        const QString trimmed = name.trimmed();
        // " Rent " and "rent" find the same payee; a new one is stored trimmed but with its
        // capitals.
        const QString key = trimmed.toLower();
        const auto it = ordinaryByName.constFind(key);
        if (it != ordinaryByName.constEnd()) return it.value();
        conn.Execute(QStringLiteral("INSERT INTO tblPayees (Payee, Investment) VALUES (?, 0)"), {db::Variant(trimmed)});
        const int id = int(db::lastInsertedId(conn));
        // Noted at once, or the next row with this name would add a second payee.
        notePayee(id, db::Variant(trimmed), db::Variant(0));
        return id;
    }

    int setInvestment(const QString& name, int account) {
        const QString key = name.trimmed().toLower();
        const auto it = investments.constFind(key);
        if (it != investments.constEnd()) return it.value();
        // A payee made here is not in `payees` yet; payee() fetches it when noteRow asks for it.
        const int id = data.SetInvestment(name, account);
        investments.insert(key, id);
        return id;
    }

    int importPayment() {
        // All rows written by this object share the one payment "Import", asked for at the first
        // row.
        if (!payment) payment = data.SetPayment(QStringLiteral("Import"));
        return *payment;
    }

    // ---- categories

    const Category* category(int id) {
        if (!categoriesLoaded) {
            categoriesLoaded = true;
            db::RecordsetPtr rs =
                db::Recordset::open(QStringLiteral("SELECT CategoryID, Category, SubCategory FROM tblCategory"), conn);
            for (; !rs->Eof(); rs->MoveNext())
                categories.insert(rs->Fields(0).Value().toInt(),
                                  {rs->Fields(1).Value().toString(), rs->Fields(2).Value().toString()});
        }
        auto it = categories.constFind(id);
        if (it != categories.constEnd()) return &it.value();
        // Answered without a query, which would otherwise run for every row that has no category.
        if (id == 0) return nullptr;
        // Made during the file by the category members.
        db::RecordsetPtr rs = db::Recordset::open(
            QStringLiteral("SELECT Category, SubCategory FROM tblCategory WHERE CategoryID = ?"), conn, std::vector<db::Variant>{db::Variant(id)});
        if (rs->Eof()) return nullptr;
        // Like payee(), this returns a pointer into a hash, to be used before another category is
        // added.
        return &categories.insert(id, {rs->Fields(0).Value().toString(), rs->Fields(1).Value().toString()}).value();
    }

    int setCategory(const QString& name) {
        // Meant for "Debit" and "Credit" only: any other name would share the memo of "Credit".
        std::optional<int>& memo = name == QLatin1String("Debit") ? debit : credit;
        if (!memo) memo = data.SetCategory(name);
        return *memo;
    }

    // GetImportCategoryID.
    int importCategory(double amount, const QString& cat, const QString& sub) {
        // Without a category the sign decides: -12.50 goes to "Debit", while 0 and above go to
        // "Credit".
        if (cat.isEmpty()) return setCategory(amount < 0 ? QStringLiteral("Debit") : QStringLiteral("Credit"));
        // A name with blanks around it is looked up as it is but stored
        // trimmed, so each call makes a new row: such names are not remembered.
        const bool stable = cat == cat.trimmed() && sub == sub.trimmed();
        // The line break keeps the two names apart: "ab" with "c" and "a" with "bc" would
        // otherwise make the same key.
        const QString key = cat.toLower() + QLatin1Char('\n') + sub.toLower();
        if (stable) {
            const auto it = subCategories.constFind(key);
            if (it != subCategories.constEnd()) return it.value();
        }
        const int id = data.SetSubCategory(cat, sub);
        // An id of 0 is not remembered, so the next row with these names asks again.
        if (stable && id != 0) subCategories.insert(key, id);
        return id;
    }

    // ---- the account's rows

    // With `dups` the duplicate keys too, read from the file when the
    // account's rows were first read without them (they then hold the rows
    // this file has written so far, as they would have been noted).
    AccountRows& rows(int account, bool dups) {
        auto found = accounts.find(account);
        if (found != accounts.end()) {
            AccountRows& a = found->second;
            if (dups && !a.dupsLoaded) {
                a.dupsLoaded = true;
                // Gathers only the duplicate keys; sending the rows through noteRow again would
                // repeat the work for the newest rows and trigrams.
                eachTopRow(account, [&](int id, int payeeId, int, const db::Variant& date, const db::Variant& amount) {
                    if (const Payee* p = payee(payeeId)) noteDup(a, *p, id, payeeId, date, amount);
                });
            }
            return a;
        }
        AccountRows& a = accounts[account];
        // Set before the rows are read, because noteRow looks at it: one pass then fills the
        // duplicate keys as well.
        a.dupsLoaded = dups;
        loadPayees();
        eachTopRow(account, [&](int id, int payeeId, int categoryId, const db::Variant& date,
                                const db::Variant& amount) { noteRow(a, id, payeeId, categoryId, date, amount); });
        return a;
    }

    // The account's top-level rows in id order: id, payee, category, date, amount.
    template <typename Row>
    void eachTopRow(int account, Row row) {
        // The id order decides which duplicate is reported, as noteDup keeps the first row of each
        // key. Split items are left out by AllocatedItem = 0.
        db::RecordsetPtr rs = db::Recordset::open(
            QStringLiteral("SELECT TransactionID, PayeeID, CategoryID, [Date], Amount FROM tblTransactions "
                           "WHERE AccountID = ? AND AllocatedItem = 0 ORDER BY TransactionID"),
            conn, std::vector<db::Variant>{db::Variant(account)});
        for (; !rs->Eof(); rs->MoveNext())
            row(rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toInt(), rs->Fields(2).Value().toInt(),
                rs->Fields(3).Value(), rs->Fields(4).Value());
    }

    // A top-level row of the account, in id order.
    void noteRow(AccountRows& a, int id, int payeeId, int categoryId, const db::Variant& date,
                 const db::Variant& amount) {
        const Payee* p = payee(payeeId);
        if (!p) return; // the look-ups join the payee
        // Requires a category that exists, and autoCategory relies on it: it uses the category of
        // a `newest` row without testing for null.
        if (p->named && category(categoryId)) {
            const RowTime when = rowTime(date, id);
            auto it = a.newest.find(payeeId);
            if (it == a.newest.end()) {
                a.newest.insert(payeeId, {when, categoryId});
                // Needed only when the payee is new to `newest`; later rows change its time and
                // category but not its name.
                for (qsizetype i = 0; i + 3 <= p->folded.size(); ++i) {
                    QList<int>& list = a.trigrams[trigramAt(p->folded, i)];
                    // A trigram may occur twice in one name, as "ana" does in "banana". Looking at
                    // the last entry is enough, because a payee's trigrams are all added in this
                    // one loop.
                    if (list.isEmpty() || list.last() != payeeId) list.append(payeeId);
                }
            } else if (when.after(it->when)) {
                *it = {when, categoryId};
            }
        }
        // Rows written by the import come through here too, so a transaction that stands twice in
        // the file is noticed at its second place.
        if (a.dupsLoaded) noteDup(a, *p, id, payeeId, date, amount);
    }

    void noteDup(AccountRows& a, const Payee& p, int id, int payeeId, const db::Variant& date,
                 const db::Variant& amount) {
        if (!p.ordinary || amount.isNull() || amount.isEmpty()) return;
        // emplace leaves an existing key alone, so the oldest row stays the one the question
        // shows.
        if (const auto key = dupKey(amount.toDouble(), date))
            a.dups.emplace(*key, DupRow{id, payeeId, date, amount.toDouble()});
    }

    // SetAutoImportCategory: the newest top-level row of the account whose
    // payee name holds the text, whatever the case.
    bool autoCategory(int account, bool dups, const QString& payeeText, int& payeeId, QString& cat, QString& sub) {
        AccountRows& a = rows(account, dups);
        // Folded like the stored names, otherwise the trigrams and the search below would not
        // meet.
        const QString query = sortorder::fold(payeeText.trimmed());
        const QList<int>* candidates = nullptr;
        QList<int> all;
        if (query.size() >= 3) {
            // Every name that holds the text holds each of its trigrams:
            // the rarest one's list is the shortest to check.
            for (qsizetype i = 0; i + 3 <= query.size(); ++i) {
                const auto it = a.trigrams.constFind(trigramAt(query, i));
                // A trigram that no listed name contains rules out a match for the whole text.
                if (it == a.trigrams.constEnd()) return false;
                // With lists of 40, 12 and 3 payees only the 3 are checked.
                if (!candidates || it->size() < candidates->size()) candidates = &it.value();
            }
        } else {
            // One or two characters make no trigram, so every payee with a categorised row is
            // checked; an empty text is part of every name.
            all = a.newest.keys();
            candidates = &all;
        }
        int best = 0;
        const AccountRows::Newest* bestRow = nullptr;
        for (int id : *candidates) {
            const auto row = a.newest.constFind(id);
            if (row == a.newest.constEnd()) continue;
            // The time is compared before the name, since comparing it costs less than searching
            // the text.
            if (bestRow && !row->when.after(bestRow->when)) continue;
            const auto p = payees.constFind(id);
            // Sharing one trigram does not prove that the name holds the whole text; this search
            // decides.
            if (p == payees.constEnd() || !p->folded.contains(query)) continue;
            best = id;
            bestRow = &row.value();
        }
        if (!bestRow) return false;
        const Category* c = category(bestRow->categoryId);
        // A match replaces the payee as well as the category: the text "rent" can end up on the
        // payee "Flat rent". Without a match the three arguments keep their values.
        payeeId = best;
        cat = c->category;
        sub = c->subCategory;
        return true;
    }

    void loadInvestmentKeys(AccountRows& a, int account) {
        if (a.investLoaded) return;
        a.investLoaded = true;
        // Split items are read too, as the query has no condition on AllocatedItem. The columns
        // come in the order of investKey's parameters, which take them by position.
        db::RecordsetPtr rs = db::Recordset::open(
            QStringLiteral("SELECT Amount, [Date], PayeeID, CategoryID, [Action], Dividend, Shares, Price, Commission "
                           "FROM tblTransactions WHERE AccountID = ?"),
            conn, std::vector<db::Variant>{db::Variant(account)});
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString key = investKey(rs->Fields(0).Value(), rs->Fields(1).Value(), rs->Fields(2).Value(),
                                          rs->Fields(3).Value(), rs->Fields(4).Value(), rs->Fields(5).Value(),
                                          rs->Fields(6).Value(), rs->Fields(7).Value(), rs->Fields(8).Value());
            if (!key.isEmpty()) a.investKeys.insert(key);
        }
    }

    int insert(const QString& sql, const std::vector<db::Variant>& values) {
        conn.Execute(sql, values);
        // Has to follow its own INSERT directly: another insert on this connection in between
        // would change the id returned.
        return int(db::lastInsertedId(conn));
    }
};

ImportWriter::ImportWriter(clsCorvanta& data) : d(std::make_unique<State>(data)) {}
// Defined here, where State is complete; std::unique_ptr needs the full type to delete it.
ImportWriter::~ImportWriter() = default;

int ImportWriter::accountByName(const QString& name) {
    // The name is compared exactly, so a spelling that differs only in case is passed to
    // SetAccount once more.
    const auto it = d->accountNames.constFind(name);
    if (it != d->accountNames.constEnd()) return it.value();
    const int id = d->data.SetAccount(name);
    d->accountNames.insert(name, id);
    return id;
}

// Makes accountByName ask again for each name. The rows gathered per account and the currency
// decimals are kept.
void ImportWriter::accountsChanged() { d->accountNames.clear(); }

// Writes one transaction with its split items. The date is rewritten to its regional form, or to
// today's date when refused, and an empty category may come back filled in. The split lists run
// side by side and are counted from 1.
ImportVerdict ImportWriter::addTransaction(int lAccountID, QString& strDate, int iDateId, double dblAmount,
                                  const QString& strPayee, QString& strCategory, QString& strSubCategory,
                                  const QString& strDescription, const QString& strReference,
                                  const QStringList& strACategory, const QStringList& strASubCategory,
                                  const QStringList& strADescription, const QStringList& strAAmount, bool bDup) {
    // Provisional when the file gives no category: autoCategory may then put another payee in its
    // place.
    int payeeId = d->setPayee(strPayee);
    const int paymentId = d->importPayment();
    if (strCategory.isEmpty()) d->autoCategory(lAccountID, bDup, strPayee, payeeId, strCategory, strSubCategory);
    // Comes after autoCategory, whose names it turns into an id; if nothing was found, the empty
    // name falls back on the sign of the amount.
    const int categoryId = d->importCategory(dblAmount, strCategory, strSubCategory);

    if (ImportVerdict refused = d->checkDate(strDate, iDateId); !refused) {
        strDate = dateText(today());
        return refused;
    }
    const db::Variant date = d->dateOf(strDate);
    AccountRows& account = d->rows(lAccountID, bDup);

    if (bDup) {
        const auto key = dupKey(dblAmount, date);
        // A row without a key is treated like one without a match and is stored without a
        // question.
        const auto found = key ? account.dups.find(*key) : account.dups.end();
        if (found != account.dups.end()) {
            const DupRow& dup = found->second;
            const QString crlf2 = QStringLiteral("\r\n\r\n");
            const int answer =
                MsgBox(QStringLiteral("Duplicate record found for ") + strPayee + crlf2 + QStringLiteral("Matching on ")
                           + d->payees.value(dup.payeeId).name + QStringLiteral(" On ") + dateText(variantDate(dup.date))
                           + QStringLiteral(" for ") + sqlNumber(dup.amount) + crlf2
                           + QStringLiteral("Do you want to import duplicate record?"),
                       vbYesNo | vbInformation, appTitle());
            if (answer != vbYes) {
                // Any answer but Yes drops the row of the file together with its split items. The
                // row already there goes to UpdateCheckTrans instead, and the verdict is the same
                // as for a stored row.
                d->data.UpdateCheckTrans(dup.id, 1, 1, 1);
                return {};
            }
        }
    }

    // The status of new entries as the cleared and reconciled flags.
    const int status = mod::DefaultTransactionStatus;
    // Status 1 gives cleared but not reconciled, 2 gives both, and any other value gives neither.
    const int chk = (status == 1 || status == 2) ? 1 : 0;
    const int rec = status == 2 ? 1 : 0;
    const int id = d->insert(
        QStringLiteral("INSERT INTO tblTransactions (Amount, Description, Reference, [Date], BankChk, BankRec, "
                       "AccountID, CategoryID, PaymentID, PayeeID, [Action], TransferID) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
        {db::Variant(dblAmount), db::Variant(strDescription), db::Variant(strReference), date, db::Variant(chk),
         db::Variant(rec), db::Variant(lAccountID), db::Variant(categoryId), db::Variant(paymentId),
         db::Variant(payeeId)});
    // Element 0 is skipped: a list of three writes items 1 and 2, and a list of one or none writes
    // no items.
    for (int i = 1; i < strACategory.size(); ++i) {
        // value() gives an empty text past the end of a shorter list, which reads as 0. The number
        // is read with a decimal point, whatever the regional settings.
        const double itemAmount = strAAmount.value(i).trimmed().toDouble();
        const int itemCategory = d->importCategory(itemAmount, strACategory.value(i), strASubCategory.value(i));
        // A split item carries its parent's date, flags, account, payment and payee.
        d->insert(QStringLiteral("INSERT INTO tblTransactions (Amount, Description, Reference, AllocatedItem, BankChk, "
                                 "BankRec, [Date], AccountID, CategoryId, PaymentID, PayeeID, [Action], TransferID) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                  {db::Variant(itemAmount), db::Variant(strADescription.value(i)), db::Variant(QString()),
                   db::Variant(id), db::Variant(chk), db::Variant(rec), date, db::Variant(lAccountID),
                   db::Variant(itemCategory), db::Variant(paymentId), db::Variant(payeeId)});
    }
    // Only the parent is noted, since these look-ups cover top-level rows alone.
    d->noteRow(account, id, payeeId, categoryId, date, db::Variant(dblAmount));
    return {};
}

// Writes one investment transaction. The amounts come back as they are stored, worked out by
// importInvestmentValues, and the action word comes back as the mapper leaves it. A duplicate is
// skipped without a question, unlike in addTransaction.
ImportVerdict ImportWriter::addInvestment(int lAccountID, QString& strDate, int iDateId, double& strTfrAmount,
                                 QString& strAction, const QString& strInvestment, double& strPrice,
                                 double& strQuantity, double& strCommission, double& dblAmount,
                                 const QString& strDescription, bool bDup) {
    const int investment = d->setInvestment(strInvestment, lAccountID);
    const int paymentId = d->importPayment();
    const int action = runInvestActionMapper(strAction).toInt();
    // The currency is looked up once per account, not for every row.
    auto known = d->accountDecimals.constFind(lAccountID);
    if (known == d->accountDecimals.constEnd())
        known = d->accountDecimals.insert(lAccountID, importAccountDecimals(d->data, lAccountID));
    const int decimals = known.value();
    // Must run before the key is built: the rows in the file hold the finished amounts, so the
    // record's raw values would not match them.
    const QString categoryName =
        importInvestmentValues(action, strTfrAmount, dblAmount, strQuantity, strPrice, strCommission, decimals);

    if (ImportVerdict refused = d->checkDate(strDate, iDateId); !refused) {
        strDate = dateText(today());
        return refused;
    }
    const int categoryId = d->setCategory(categoryName);
    const db::Variant date = d->dateOf(strDate);
    // Does not ask for the ordinary duplicate keys, which leave out investment payees; the newest
    // rows are still needed by noteRow.
    AccountRows& account = d->rows(lAccountID, false);
    d->loadInvestmentKeys(account, lAccountID);
    const QString key = investKey(db::Variant(dblAmount), date, db::Variant(investment), db::Variant(categoryId),
                                  db::Variant(action), db::Variant(strTfrAmount), db::Variant(strQuantity),
                                  db::Variant(strPrice), db::Variant(strCommission));
    // The third member of the verdict is set here only, so the caller can tell a skipped duplicate
    // from a stored row.
    if (bDup && !key.isEmpty() && account.investKeys.contains(key)) return {true, QString(), true};

    // Imported investment transactions are stored cleared and reconciled.
    const int id = d->insert(
        QStringLiteral("INSERT INTO tblTransactions (AccountID, Amount, [Date], PayeeID, CategoryID, PaymentID, "
                       "[Action], Dividend, Shares, Price, Commission, Description, TransferID, BankChk, BankRec) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, 1)"),
        {db::Variant(lAccountID), db::Variant(dblAmount), date, db::Variant(investment), db::Variant(categoryId),
         db::Variant(paymentId), db::Variant(action), db::Variant(strTfrAmount), db::Variant(strQuantity),
         db::Variant(strPrice), db::Variant(strCommission), db::Variant(strDescription)});
    // Kept even when this row was not checked, so that a later row with the check on finds it.
    if (!key.isEmpty()) account.investKeys.insert(key);
    d->noteRow(account, id, investment, categoryId, date, db::Variant(dblAmount));
    return {};
}

} // namespace cv
