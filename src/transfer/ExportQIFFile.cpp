// The QIF writer: one account's statement rows as a QIF text for other
// finance programs, every line ended by LF alone.
#include "transfer/ExportFormats.h"

#include "platform/Locale.h"

namespace cv {

namespace {
void line(ExportText& out, QChar letter, const QString& text) {
    out += letter;
    out += text;
    out += QLatin1Char('\n');
}

void writeQif(ExportText& out, const ExportRowSource& source, qsizetype rows) {
    out.reserve(16 + rows * 64);
    out += QStringLiteral("!Type:Oth L\n");
    source([&out](const ExportStatementRow& r) {
        if (r.date.isValid()) line(out, QLatin1Char('D'), formatShortDate(r.date));
        if (r.amount) line(out, QLatin1Char('T'), regionalPlainNumber(*r.amount));
        if (r.reference) line(out, QLatin1Char('N'), *r.reference);
        // A transfer names the other account as its payee; the category
        // line keeps the row's own category.
        line(out, QLatin1Char('P'), r.transfer ? r.transferAccount : r.payee);
        if (r.description) line(out, QLatin1Char('M'), *r.description);
        line(out, QLatin1Char('L'), r.investment ? r.investText : r.category);
        if (r.allocated) {
            for (const ExportSplit& s : r.splits) {
                line(out, QLatin1Char('S'), s.category);
                line(out, QLatin1Char('$'), s.amount ? regionalPlainNumber(*s.amount) : QString());
            }
        }
        out += QStringLiteral("^\n");
    });
}
} // namespace

QByteArray qifStatementTextOf(const ExportRowSource& source, qsizetype rows) {
    return exportTextBytesOf([&](ExportText& out) { writeQif(out, source, rows); });
}

QByteArray qifStatementText(const QList<ExportStatementRow>& rows) {
    return qifStatementTextOf([&rows](const ExportRowSink& sink) {
        for (const ExportStatementRow& r : rows) sink(r);
    }, rows.size());
}

} // namespace cv
