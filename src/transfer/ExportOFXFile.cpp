// The OFX writer: one account's statement rows as an OFX 1.02 SGML bank
// statement. Every line ends with LF, except the closing "</OFX>".
#include "transfer/ExportFormats.h"

#include "platform/CurrencyDecimals.h"
#include "platform/Locale.h"

namespace cv {

namespace {
// Element content: "&", "<" and ">" as entities, so a payee such as
// "Marks & Spencer" or "<none>" reads back as written.
QString sgmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('&')) out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<')) out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>')) out += QStringLiteral("&gt;");
        else out += c;
    }
    return out;
}

QString orToday(const QString& value, const QString& today) {
    return value.trimmed().isEmpty() ? today : value;
}

void writeOfx(ExportText& out, const ExportStatementHead& head, const ExportRowSource& source, const QDate& today,
              qsizetype rows) {
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    const QString server = day + QStringLiteral("120000[0:GMT]");
    out.reserve(1200 + rows * 160);
    out += QStringLiteral(
        "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
        "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n"
        "<CODE>0</CODE>\n<SEVERITY>INFO</SEVERITY>\n</STATUS>\n");
    out += QStringLiteral("<DTSERVER>") + server + QStringLiteral("</DTSERVER>\n");
    out += QStringLiteral(
        "<LANGUAGE>ENG</LANGUAGE>\n</SONRS>\n</SIGNONMSGSRSV1>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1</TRNUID>\n"
        "<STATUS>\n<CODE>0</CODE>\n<SEVERITY>INFO</SEVERITY>\n</STATUS>\n<STMTRS>\n");
    out += QStringLiteral("<CURDEF>") + sgmlText(head.currency) + QStringLiteral("</CURDEF>\n<BANKACCTFROM>\n");
    out += QStringLiteral("<BANKID>") + sgmlText(orToday(head.bankId, day)) + QStringLiteral("</BANKID>\n");
    out += QStringLiteral("<ACCTID>") + sgmlText(orToday(head.accountNo, day)) + QStringLiteral("</ACCTID>\n");
    out += QStringLiteral("<ACCTTYPE>CHECKING</ACCTTYPE>\n</BANKACCTFROM>\n<BANKTRANLIST>\n");
    out += QStringLiteral("<DTSTART>") + server + QStringLiteral("</DTSTART>\n");
    out += QStringLiteral("<DTEND>") + server + QStringLiteral("</DTEND>\n");

    // Amounts as money: the stored floating-point value may carry noise
    // beyond the currency's decimals (a sum of many rows above all).
    const int decimals = currencyDecimals(head.currency);
    double total = 0;
    source([&](const ExportStatementRow& r) {
        out += QStringLiteral("<STMTTRN>\n<TRNTYPE>OTHER</TRNTYPE>\n<DTPOSTED>");
        out += r.date.toString(QStringLiteral("yyyyMMdd"));
        out += QStringLiteral("000000</DTPOSTED>\n");
        if (r.amount) {
            out += QStringLiteral("<TRNAMT>") + regionalPlainNumber(roundToDecimals(*r.amount, decimals))
                   + QStringLiteral("</TRNAMT>\n");
            total += *r.amount;
        }
        // The transaction's own id: the same on every export of the row, so
        // an importer recognises a statement it has read before.
        out += QStringLiteral("<FITID>") + QString::number(r.transactionId) + QStringLiteral("</FITID>\n");
        out += QStringLiteral("<NAME>") + sgmlText(r.payee) + QStringLiteral("</NAME>\n</STMTTRN>\n");
    });

    out += QStringLiteral("</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>") + regionalPlainNumber(roundToDecimals(total, decimals))
           + QStringLiteral("</BALAMT>\n");
    out += QStringLiteral("<DTASOF>") + server + QStringLiteral("</DTASOF>\n");
    out += QStringLiteral("</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>");
}
} // namespace

QByteArray ofxStatementTextOf(const ExportStatementHead& head, const ExportRowSource& source, const QDate& today,
                              qsizetype rows) {
    bool utf8 = false;
    QByteArray bytes = exportTextBytesOf([&](ExportText& out) { writeOfx(out, head, source, today, rows); }, &utf8);
    if (utf8) {
        // The header names what the body is.
        bytes.replace("ENCODING:USASCII\nCHARSET:1252\n", "ENCODING:UTF-8\nCHARSET:NONE\n");
    }
    return bytes;
}

QByteArray ofxStatementText(const ExportStatementHead& head, const QList<ExportStatementRow>& rows,
                            const QDate& today) {
    return ofxStatementTextOf(head, [&rows](const ExportRowSink& sink) {
        for (const ExportStatementRow& r : rows) sink(r);
    }, today, rows.size());
}

} // namespace cv
