/*
 * Turns a read statement into plain text: one line for a listing, one sentence for an error.
 * dump() walks the lists of a Statement one after another and collects a line per item, each
 * tagged with its file line after "@" where it has one. The helpers above it make those lines
 * comparable: amounts lose their trailing zeros, and texts from the file are escaped so that they
 * cannot break a line or pass for a field separator. Nothing here changes the statement.
 */
#include "transfer/Statement.h"

namespace cv {

namespace {

// Rounds to six decimals, so values that differ only beyond that look the same in the dump:
// 0.0000004 gives "0".
QString number(double v) {
    // Plain "." decimals whatever the locale, no exponent for money.
    QString s = QString::number(v, 'f', 6);
    // The test for a point keeps the zeros of whole numbers: "100.000000" shrinks to "100." and
    // then "100", where the loop stops instead of going on to "1".
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    // A tiny negative value such as -0.0000001 is formatted as "-0.000000" and trimmed to "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Texts in the dump: CR and LF shown as \r and \n so one item stays one line.
QString shown(const QString& text) {
    QString s = text;
    // Backslashes must be doubled first; done later, this would also double the ones that the
    // replacements below put in.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // The dump puts "|" between category and sub-category, so one inside a text has to look
    // different.
    s.replace(QLatin1Char('|'), QLatin1String("\\|"));
    return s;
}

QString roleName(StatementAccount::Role role) {
    switch (role) {
    case StatementAccount::Role::Listed: return QStringLiteral("listed");
    case StatementAccount::Role::Selected: return QStringLiteral("selected");
    case StatementAccount::Role::Numbered: return QStringLiteral("numbered");
    }
    return {};
}

// " class@12=Education|Tuition/Fees" for a category text with a class.
QString classShown(const StatementClass& c) {
    // Empty when there is no class, so callers can append the result without a test; otherwise it
    // brings its own leading space.
    if (c.line == 0) return QString();
    return QStringLiteral(" class@%1=%2|%3").arg(c.line).arg(shown(c.category), shown(c.subCategory));
}

} // namespace

QString StatementError::describe() const {
    if (line <= 0) return text;
    // The text is filled in last, so a "%1" inside it stays as it is.
    return QStringLiteral("Line %1: %2").arg(line).arg(text);
}

QString Statement::dump() const {
    QStringList out;
    for (int i = 0; i < accounts.size(); ++i) {
        const StatementAccount& a = accounts[i];
        // The index i is what the rows below print as acct=; a row without an account shows
        // acct=-1.
        out << QStringLiteral("account %1 @%2 %3 %4|%5")
                       .arg(i).arg(a.line).arg(roleName(a.role), shown(a.name), shown(a.number))
                   + (a.currency.isEmpty() ? QString() : QStringLiteral(" in ") + shown(a.currency));
    }
    for (const StatementTransaction& t : transactions) {
        out << QStringLiteral("trn @%1 acct=%2 date=%3/%4 amt=%5 payee=%6 cat=%7|%8 xfer=%9 memo=%10 ref=%11")
                   .arg(t.line).arg(t.account).arg(shown(t.date)).arg(t.dateOrder)
                   .arg(number(t.amount), shown(t.payee), shown(t.category), shown(t.subCategory),
                        shown(t.transferAccount), shown(t.description), shown(t.reference))
                   + classShown(t.withClass);
        // Split items carry no line number of their own; they belong to the nearest "trn" line
        // above.
        for (const StatementSplit& s : t.splits)
            out << QStringLiteral("  split cat=%1|%2 memo=%3 amt=%4")
                       .arg(shown(s.category), shown(s.subCategory), shown(s.memo), number(s.amount))
                   + classShown(s.withClass);
    }
    for (const StatementInvestment& v : investments) {
        out << QStringLiteral("inv @%1 acct=%2 date=%3/%4 action=%5 sec=%6 price=%7 qty=%8 comm=%9 amt=%10 xfer=%11 memo=%12")
                   .arg(v.line).arg(v.account).arg(shown(v.date)).arg(v.dateOrder)
                   .arg(shown(v.action), shown(v.security), number(v.price), number(v.quantity),
                        number(v.commission), number(v.amount), number(v.transferAmount),
                        shown(v.description));
    }
    for (const StatementPassedOver& p : passedOver) out << QStringLiteral("passed @%1 %2").arg(p.line).arg(p.kind);
    // These amounts are already text and bypass number(), so their zeros stay: "-100.00 USD x 0.9
    // = -90.00 EUR".
    const auto inCurrency = [](const QString& amount, const QString& currency) {
        return currency.isEmpty() ? shown(amount) : shown(amount) + QLatin1Char(' ') + shown(currency);
    };
    for (const StatementConversion& c : conversions)
        out << QStringLiteral("converted @%1 %2 x %3 = %4")
                   .arg(c.line)
                   .arg(inCurrency(c.figure, c.currency), shown(c.rate), inCurrency(c.amount, c.statementCurrency));
    if (!whyNoRows.isEmpty()) out << QStringLiteral("none: %1").arg(shown(whyNoRows));
    for (const StatementError& e : errors) out << QStringLiteral("error @%1 %2").arg(e.line).arg(shown(e.text));
    // Line breaks go only between items, so an empty statement gives an empty string.
    return out.join(QLatin1Char('\n'));
}

} // namespace cv
