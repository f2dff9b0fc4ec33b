#include "store/StatementApply.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "store/ImportWriter.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

const QString kNoAccounts = QStringLiteral(
    "File import can not continue, there are no accounts in this file. Create an Account before importing");

const QString kZeroAmount = QStringLiteral("investment records whose lines give no amount, imported with the amount 0");

const QString kClasses = QStringLiteral("category lines with a class (\"/\" and a name after the category or "
                                        "[account]), imported without the class");

// Every refusal ends by saying what it means: the file changed nothing.
QString refusal(const QString& text) { return text + QStringLiteral("\r\nNothing was imported."); }

// One step of the file in line order: an account of the list to create, or a row.
struct Step {
    int line = 0;
    enum Kind { ListedAccount, Transaction, Investment } kind = Transaction;
    int index = 0;
};

std::vector<Step> stepsInLineOrder(const Statement& st, bool automatic) {
    std::vector<Step> steps;
    steps.reserve(size_t(st.transactions.size() + st.investments.size()));
    if (automatic) {
        for (int i = 0; i < st.accounts.size(); ++i)
            if (st.accounts[i].role == StatementAccount::Role::Listed)
                steps.push_back({st.accounts[i].line, Step::ListedAccount, i});
    }
    for (int i = 0; i < st.transactions.size(); ++i)
        steps.push_back({st.transactions[i].line, Step::Transaction, i});
    for (int i = 0; i < st.investments.size(); ++i)
        steps.push_back({st.investments[i].line, Step::Investment, i});
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.line < b.line; });
    return steps;
}

// From this many rows on, an import builds the look-up indexes after its
// rows rather than as it goes (a smaller file is written faster into them).
constexpr qsizetype kRowsToRebuildIndexes = 20000;

class Applier {
public:
    Applier(clsCorvanta& data, const Statement& st, const ImportTarget& target)
        : m_data(data), m_st(st), m_target(target), m_automatic(target.accountId == 0),
          m_resolved(size_t(st.accounts.size()), -1) {
        if (!target.rowByRow) m_writer = std::make_unique<ImportWriter>(data);
    }

    // False when the import ends early (its message has been shown).
    bool run(ImportOutcome& out) {
        out.accountId = m_target.accountId;
        const std::vector<Step> steps = stepsInLineOrder(m_st, m_automatic);
        const int total = int(steps.size());
        // A large file's rows are written before the transactions table's
        // look-up indexes are built again, once and in key order, inside the
        // caller's transaction: placing each row in two wide indexes at
        // scattered keys made the import grow faster than its rows. The
        // duplicate check reads an account's rows once, so it does without
        // them; a failed import rolls the indexes back with its rows.
        const bool rebuildIndexes = m_writer && m_st.transactions.size() >= kRowsToRebuildIndexes;
        if (rebuildIndexes) DataConnection().DropLookupIndexes(QStringLiteral("tblTransactions"));
        int done = 0;
        for (const Step& step : steps) {
            m_line = step.line;
            if (m_target.progress) m_target.progress(done, total);
            ++done;
            if (step.kind == Step::ListedAccount) {
                const QString& name = m_st.accounts[step.index].name;
                if (accountByName(name) == 0) addAccount(name, QString());
                continue;
            }
            const int account = step.kind == Step::Transaction ? rowAccount(m_st.transactions[step.index].account)
                                                               : rowAccount(m_st.investments[step.index].account);
            if (account == 0) {
                QString text = kNoAccounts;
                if (step.kind == Step::Transaction) text += QLatin1Char('.');
                // A file that names accounts, but not this row's statement's
                // (or account header's) before its rows: say which one. The
                // reader explains the rows that stand in no statement, or
                // after a header that does not read.
                const int statementLine = step.kind == Step::Transaction ? m_st.transactions[step.index].statementLine
                                                                         : m_st.investments[step.index].statementLine;
                const auto why = std::find_if(m_st.accountUnknown.cbegin(), m_st.accountUnknown.cend(),
                                              [&](const StatementError& e) { return e.line == statementLine; });
                if (statementLine > 0 && why != m_st.accountUnknown.cend())
                    text = why->describe();
                else if (statementLine > 0 && !m_st.accounts.isEmpty())
                    text = StatementError{statementLine,
                                          QStringLiteral("The statement that begins here names no account before its "
                                                         "rows: choose the account for them in the import dialog.")}
                               .describe();
                MsgBox(refusal(text), vbInformation, QStringLiteral("File Import"));
                return false;
            }
            out.accountId = account;
            const ImportVerdict written = step.kind == Step::Transaction
                                              ? writeTransaction(account, m_st.transactions[step.index])
                                              : writeInvestment(account, m_st.investments[step.index]);
            if (!written) {
                // The date check's own warning, or, for a text too short to
                // look like a date, which has none, the line that ends the
                // file; either way with the line the date is on.
                const bool trn = step.kind == Step::Transaction;
                const int dateLine = trn ? m_st.transactions[step.index].dateLine : m_st.investments[step.index].dateLine;
                const StatementError where{dateLine > 0 ? dateLine : m_line, written.warning};
                if (!written.warning.isEmpty()) {
                    MsgBox(refusal(where.describe()), vbOKOnly | vbInformation, QStringLiteral("Import Warning"));
                } else {
                    const QString date = trn ? m_st.transactions[step.index].date : m_st.investments[step.index].date;
                    MsgBox(refusal(StatementError{where.line, QStringLiteral("The date \"") + date
                                                                  + QStringLiteral("\" does not read as a date.")}
                                       .describe()),
                           vbInformation, QStringLiteral("File Import Warning"));
                }
                return false;
            }
            ++out.written;
        }
        if (m_target.progress) m_target.progress(total, total);
        if (rebuildIndexes) DataConnection().AddLookupIndexes(QStringLiteral("tblTransactions"));
        // A file that brought no row pairs nothing: the pairing would add its
        // "Transfer" payee to a data file the file did not change.
        if (m_target.pairTransfers && out.written > 0) m_data.UpdateImportedTransfers();
        return true;
    }

    int line() const { return m_line; }
    int accountsAdded() const { return m_added; }
    const QList<StatementPassedOver>& zeroAmounts() const { return m_zeroAmounts; }
    const QList<StatementPassedOver>& classes() const { return m_classes; }
    const QStringList& accountCurrencies() const { return m_accountCurrencies; }

private:
    int accountByName(const QString& name) {
        return m_writer ? m_writer->accountByName(name) : m_data.SetAccount(name);
    }

    void addAccount(const QString& name, const QString& number, int currencyId = 0) {
        m_data.AddImportAccount(name, number, currencyId);
        if (m_writer) m_writer->accountsChanged();
        ++m_added;
    }

    int rowAccount(int index) {
        if (!m_automatic) return m_target.accountId;
        if (index < 0 || index >= m_st.accounts.size()) return 0;
        int& id = m_resolved[size_t(index)];
        if (id >= 0) return id;
        const StatementAccount& a = m_st.accounts[index];
        if (a.role == StatementAccount::Role::Numbered) {
            id = m_data.SetAccount(a.number, true);
            if (id == 0) {
                // In its statement's currency where the data file has it;
                // else in the newest account's, and the user is told.
                const int currency = m_data.GetCurrencyID(a.currency);
                const bool firstAccount = currency == 0 && m_data.GetLastAccount()->Eof();
                addAccount(a.number, a.number, currency);
                id = m_data.SetAccount(a.number, true);
                if (id != 0 && currency == 0) m_accountCurrencies << accountCurrencyText(a, id, firstAccount);
            }
        } else {
            id = accountByName(a.name);
        }
        return id;
    }

    // Why an account made for a statement is not in the statement's currency.
    QString accountCurrencyText(const StatementAccount& a, int id, bool firstAccount) {
        db::RecordsetPtr made = m_data.GetAccount(id);
        const QString currency = made->Eof() ? QString() : made->value(QStringLiteral("Currency")).toString();
        QString text = QStringLiteral("Account %1 was added in %2, %3: ")
                           .arg(a.number, currency.isEmpty() ? QStringLiteral("no currency") : currency,
                                firstAccount ? QStringLiteral("the currency of your regional settings")
                                             : QStringLiteral("the currency of the newest account"));
        if (a.currency.isEmpty())
            text += QStringLiteral("its statement (line %1) names no currency.").arg(a.line);
        else
            text += QStringLiteral("the data file has no currency \"%1\", which its statement (line %2) gives.")
                        .arg(a.currency)
                        .arg(a.line);
        return text;
    }

    int order(int rowOrder) const { return rowOrder != 0 ? rowOrder : m_target.dateOrder; }

    // A category text with a class: its whole text when that names a
    // category of the data file (one whose own name holds the "/"), else
    // the category before the class mark, and the class is told.
    void chooseReading(const StatementClass& c, QString& category, QString& sub) {
        if (c.line == 0) return;
        if (namesCategory(c)) {
            category = c.category;
            sub = c.subCategory;
        } else {
            m_classes << StatementPassedOver{c.line, kClasses, true};
        }
    }

    // The "/" in the category's own name: the data file has a category of
    // that name; in the sub-category's: it has that sub-category of it.
    // Names compare as the category look-ups do, without case.
    bool namesCategory(const StatementClass& c) {
        if (c.category.isEmpty()) return false; // a transfer
        if (!m_categoriesRead) {
            m_categoriesRead = true;
            db::RecordsetPtr rs =
                db::Recordset::open(QStringLiteral("SELECT Category, SubCategory FROM tblCategory"), DataConnection());
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString name = rs->Fields(0).Value().toString().trimmed().toLower();
                m_categoryNames.insert(name + QLatin1Char('\n'));
                m_categoryNames.insert(name + QLatin1Char('\n') + rs->Fields(1).Value().toString().trimmed().toLower());
            }
        }
        const QString name = c.category.trimmed().toLower() + QLatin1Char('\n');
        if (c.category.contains(QLatin1Char('/'))) return m_categoryNames.contains(name);
        return !c.subCategory.isEmpty() && m_categoryNames.contains(name + c.subCategory.trimmed().toLower());
    }

    ImportVerdict writeTransaction(int account, const StatementTransaction& t) {
        QString date = t.date;
        QString category = t.category;
        QString sub = t.subCategory;
        chooseReading(t.withClass, category, sub);
        if (!t.transferAccount.isEmpty()) {
            const int other = accountByName(t.transferAccount);
            if (other != 0 && other == account) {
                category.clear();
                sub.clear();
            } else {
                category = QStringLiteral("Account:") + t.transferAccount;
            }
        }
        // The split lists count from index 1.
        QStringList cats, subs, memos, amounts;
        if (!t.splits.isEmpty()) {
            cats = subs = memos = amounts = QStringList{QString()};
            for (const StatementSplit& s : t.splits) {
                QString category = s.category, sub = s.subCategory;
                chooseReading(s.withClass, category, sub);
                cats << category;
                subs << sub;
                memos << s.memo;
                amounts << QString::number(s.amount, 'f', 10);
            }
        }
        if (m_writer)
            return m_writer->addTransaction(account, date, order(t.dateOrder), t.amount, t.payee, category, sub,
                                            t.description, t.reference, cats, subs, memos, amounts,
                                            m_target.checkDuplicates);
        return m_data.AddImportTransaction(account, date, order(t.dateOrder), t.amount, t.payee, category, sub,
                                           t.description, t.reference, cats, subs, memos, amounts,
                                           m_target.checkDuplicates);
    }

    ImportVerdict writeInvestment(int account, const StatementInvestment& v) {
        QString date = v.date;
        QString action = v.action;
        double transfer = v.transferAmount, price = v.price, quantity = v.quantity, commission = v.commission,
               amount = v.amount;
        const ImportVerdict written =
            m_writer ? m_writer->addInvestment(account, date, order(v.dateOrder), transfer, action, v.security, price,
                                               quantity, commission, amount, v.description, m_target.checkDuplicates)
                     : m_data.AddImportInvestment(account, date, order(v.dateOrder), transfer, action, v.security,
                                                  price, quantity, commission, amount, v.description,
                                                  m_target.checkDuplicates);
        // A line that moves money written with the amount 0 because its
        // own lines give none (its amount lines lost, or none given) is
        // named by its record's date line. A reinvestment's cash in and out
        // are rightly 0 together: it gives its amount by its T.
        if (written && !written.alreadyThere && amount == 0 && importInvestmentMovesMoney(v.action)
            && !importInvestmentLinesGiveAmount(v.action, v.amount, v.transferAmount, v.quantity, v.price))
            m_zeroAmounts << StatementPassedOver{v.dateLine > 0 ? v.dateLine : v.line, kZeroAmount, true};
        return written;
    }

    clsCorvanta& m_data;
    const Statement& m_st;
    const ImportTarget& m_target;
    const bool m_automatic;
    std::vector<int> m_resolved; // account index -> id (-1: not yet resolved)
    std::unique_ptr<ImportWriter> m_writer; // none: row by row
    int m_line = 0;
    int m_added = 0;
    QList<StatementPassedOver> m_zeroAmounts; // investment lines written with the amount 0
    QList<StatementPassedOver> m_classes;     // category lines whose class was passed over
    bool m_categoriesRead = false;
    QSet<QString> m_categoryNames; // "category\n" and "category\nsub-category", in small letters
    QStringList m_accountCurrencies; // accounts made for statements, not in the statement's currency
};

// "line 3", "lines 3, 7, 9", "lines 3, 4, ..., 12 and 40 more": the first
// ten line numbers and how many besides.
QString lineList(const QList<int>& lines) {
    constexpr qsizetype shown = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(shown, lines.size()); ++i) numbers << QString::number(lines[i]);
    QString text = (lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) + numbers.join(QStringLiteral(", "));
    if (lines.size() > shown) text += QStringLiteral(" and %1 more").arg(lines.size() - shown);
    return text;
}

// What the import tells when the file is in: "File Import Complete" when
// rows came in, else that the file held none and why (what its reader read
// and found missing); then what was passed over.
QString completionText(const Statement& st, int accountsAdded, const QList<StatementPassedOver>& written) {
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    const bool rows = !st.transactions.isEmpty() || !st.investments.isEmpty();
    if (rows) {
        text = QStringLiteral("File Import Complete");
    } else {
        text = QStringLiteral("No transactions were found in this file")
               + (st.whyNoRows.isEmpty() ? QString() : QStringLiteral(": ") + st.whyNoRows) + QLatin1Char('.');
        if (accountsAdded > 0)
            text = QStringLiteral("No transactions were found in this file. The accounts it lists were added: %1.")
                       .arg(accountsAdded);
    }
    // Records not imported (by kind, with their count), then single lines
    // passed over (by kind, with their count and first line numbers).
    for (const bool listed : {false, true}) {
        QStringList kinds;
        QList<QList<int>> lines;
        qsizetype n = 0;
        for (const StatementPassedOver& p : st.passedOver + written) {
            if (p.listed != listed) continue;
            ++n;
            qsizetype at = kinds.indexOf(p.kind);
            if (at < 0) {
                at = kinds.size();
                kinds << p.kind;
                lines << QList<int>();
            }
            lines[at] << p.line;
        }
        if (n == 0) continue;
        if (!listed)
            text += crlf + crlf
                    + (n == 1 ? QStringLiteral("1 record of the file was not imported:")
                              : QStringLiteral("%1 records of the file were not imported:").arg(n));
        else
            text += crlf + crlf
                    + (n == 1 ? QStringLiteral("1 line of the file was passed over:")
                              : QStringLiteral("%1 lines of the file were passed over:").arg(n));
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            text += crlf + kinds[i] + QStringLiteral(": ") + QString::number(lines[i].size());
            if (listed) text += QStringLiteral(" (") + lineList(lines[i]) + QLatin1Char(')');
        }
    }
    return rows || accountsAdded > 0 ? text : refusal(text);
}

// What the completion adds on currencies: the rows written at the file's
// rate from another currency (how writers use the rate differs, so each is
// shown with its figure and rate), and the accounts made for statements in
// another currency than the statement's.
QString currencyText(const Statement& st, const QStringList& accountCurrencies) {
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    if (const qsizetype n = st.conversions.size(); n > 0) {
        text += crlf + crlf
                + (n == 1 ? QStringLiteral("1 transaction in another currency was written in its statement's currency "
                                           "at the file's rate:")
                          : QStringLiteral("%1 transactions in other currencies were written in their statements' "
                                           "currencies at the file's rates:")
                                .arg(n));
        constexpr qsizetype shown = 10;
        for (qsizetype i = 0; i < std::min(shown, n); ++i) {
            const StatementConversion& c = st.conversions[i];
            const auto withCurrency = [](const QString& amount, const QString& currency) {
                return currency.isEmpty() ? amount : amount + QLatin1Char(' ') + currency;
            };
            text += crlf + QStringLiteral("line %1: ").arg(c.line) + withCurrency(c.figure, c.currency)
                    + QStringLiteral(" \u00d7 ") + c.rate + QStringLiteral(" = ")
                    + withCurrency(c.amount, c.statementCurrency);
        }
        if (n > shown) text += crlf + QStringLiteral("and %1 more").arg(n - shown);
    }
    if (!accountCurrencies.isEmpty()) text += crlf + crlf + accountCurrencies.join(crlf);
    return text;
}

} // namespace

ImportOutcome applyStatement(clsCorvanta& data, const Statement& st, const ImportTarget& target) {
    ImportOutcome out;
    out.accountId = target.accountId;
    if (!st.ok()) {
        MsgBox(refusal(st.errors.first().describe()), vbInformation, QStringLiteral("File Import Warning"));
        return out;
    }
    Applier applier(data, st, target);
    try {
        store::TransactionGuard unit;
        if (!applier.run(out)) return out; // the guard rolls back
        unit.commit();
    } catch (const std::exception& e) {
        StatementError failed{applier.line(), errorText(e)};
        MsgBox(refusal(failed.describe()), vbInformation, QStringLiteral("File Import Warning"));
        return out;
    }
    out.complete = true;
    out.accountsAdded = applier.accountsAdded();
    MsgBox(completionText(st, out.accountsAdded, applier.zeroAmounts() + applier.classes())
               + currencyText(st, applier.accountCurrencies()),
           vbInformation, QStringLiteral("File Import"));
    return out;
}

} // namespace cv
