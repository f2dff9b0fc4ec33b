#include "store/QuoteDownload.h"

#include <QUrl>

#include <cmath>

#include <memory>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/Shell.h"
#include "platform/MessageService.h"
#include "platform/UrlDownload.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

QString removeBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

// The value text of a downloaded field: blanks (and, for a page, double
// quotes) removed, then written in the user's number format. Empty when it
// is not a positive number.
QString valueText(QString field, bool removeQuotes) {
    field = removeBlanks(field);
    field.remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (removeQuotes) field.remove(QLatin1Char('"'));
    const QString local = LocaliseDownloadedNumber(field);
    double value = 0;
    if (!ReadLocalisedNumber(local, value) || !(value > 0)) return QString();
    return local;
}


// A comma-separated reply into fields; fields[1] becomes its value text.
// False when the reply has a second field that is not a positive number.
bool readCsvReply(const QString& text, QStringList& fields) {
    fields = text.split(QLatin1Char(','));
    if (fields.size() < 2) return true; // one field: the caller reports the symbol
    const QString value = valueText(fields[1], true);
    if (value.isEmpty()) return false;
    fields[1] = value;
    return true;
}
} // namespace

QString LocaliseDownloadedNumber(const QString& text) {
    const int p = text.indexOf(QLatin1Char('.'));
    if (p >= 0) {
        QString before = text.left(p);
        before.replace(QLatin1Char(','), mod::ThousandSeparator);
        return before + mod::DecimalSeparator + text.mid(p + 1);
    }
    QString result = text;
    result.replace(QLatin1Char(','), mod::ThousandSeparator);
    return result;
}

bool ReadLocalisedNumber(const QString& input, double& value) {
    QString text = input.trimmed();
    if (text.isEmpty()) return false;
    const QString dec = mod::DecimalSeparator.isEmpty() ? QStringLiteral(".") : mod::DecimalSeparator;
    const QString thou = mod::ThousandSeparator;
    if (dec != QLatin1String(".") && text.contains(dec)) {
        if (!thou.isEmpty() && thou != dec) text.remove(thou);
        text.replace(dec, QStringLiteral("."));
    } else if (!thou.isEmpty() && thou != dec && thou != QLatin1String(".")) {
        text.remove(thou);
    } else if (thou == QLatin1String(".") && dec != QLatin1String(".")) {
        // "1.234" in a locale with "." for thousands and no decimal part.
        if (text.count(QLatin1Char('.')) > 1 || text.section(QLatin1Char('.'), -1).size() == 3)
            text.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool DownloadCurrencyRate(const QString& fromCurrency, const QString& toCurrency, QStringList& fields,
                          int source) {
    bool result = false;
    try {
        db::RecordsetPtr rs = DataObject().GetStockULR(QStringLiteral("CURRENCY"), source);
        if (!rs || rs->Eof()) return false;
        const QString key = rs->value(QStringLiteral("Key")).toString();
        QString address = rs->value(QStringLiteral("URL")).toString();
        // The pair is a place-holder value: percent-encoded before it goes into the address.
        const QString pair = QString::fromLatin1(QUrl::toPercentEncoding(fromCurrency + toCurrency));
        if (!key.isEmpty()) address.replace(key, pair, Qt::CaseSensitive);
        if (address.trimmed().isEmpty()) return false;
        bool ok = false;
        const QString text = DownloadUrlToString(address, ok, false);
        if (ok) {
            QStringList reply;
            if (readCsvReply(text, reply) && reply.size() >= 2) {
                fields = reply;
                result = true;
            }
        }
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
    return result;
}

bool DownloadStockPrice(const QString& symbol, QStringList& fields, int& source) {
    bool result = false;
    try {
        db::RecordsetPtr rs = DataObject().GetStockULR(QStringLiteral("STOCK"), source);
        if (!rs || rs->Eof()) return false;
        source = rs->value(QStringLiteral("DataID")).toInt();
        QString address = rs->value(QStringLiteral("URL")).toString();
        const QString key = rs->value(QStringLiteral("Key")).toString();
        QString start = rs->value(QStringLiteral("Start")).toString();
        const int occur = rs->value(QStringLiteral("Occur")).toInt();
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(symbol));
        if (!key.isEmpty()) address.replace(key, encoded, Qt::CaseSensitive);
        if (address.isEmpty()) return false; // "Manual Update": nothing to fetch
        bool ok = false;
        const QString text = DownloadUrlToString(address, ok, false);
        if (!ok) return false;

        if (occur == 0) {
            QStringList reply;
            if (!readCsvReply(text, reply)) return false;
            fields = reply;
            return true;
        }

        // HTML page: the value follows the n-th occurrence of the marker.
        int pos = 0; // zero-based
        for (int i = 1; i <= occur; ++i) {
            int p = start.isEmpty() ? -1 : text.indexOf(start, pos, Qt::CaseSensitive);
            if (p < 0 && !start.isEmpty()) {
                start.remove(QLatin1Char('"'));
                if (!start.isEmpty()) p = text.indexOf(start, pos, Qt::CaseSensitive);
            }
            if (p >= 0) pos = p + int(start.size());
        }
        const QString endMarker = source == 6 ? QStringLiteral("<")
                                  : source == 8 ? QStringLiteral("<img")
                                                : QStringLiteral("</");
        const int q = text.indexOf(endMarker, pos, Qt::CaseSensitive);
        if (q < 0) return false; // no end of the value: no price
        const int r = q > 0 ? text.lastIndexOf(QLatin1Char('>'), q - 1) : -1;
        const QString raw = text.mid(r + 1, q - r - 1);
        const QString value = valueText(raw, true);
        if (value.isEmpty()) return false;
        fields = QStringList{QString(), value};
        result = true;
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
    return result;
}

void LookupStockSymbol(int source) {
    try {
        db::RecordsetPtr rs = DataObject().GetStockULR(QStringLiteral("STOCK"), source);
        if (!rs || rs->Eof()) return;
        const db::Variant page = rs->value(QStringLiteral("LookUpURL"));
        if (page.isNull() || page.toString().isEmpty()) return;
        // The address comes from the data file: only a web page is opened,
        // never a local file or program.
        const QString scheme = QUrl(page.toString().trimmed()).scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
        QString verb;
        ShellOpen(page.toString(), verb);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

} // namespace cv
