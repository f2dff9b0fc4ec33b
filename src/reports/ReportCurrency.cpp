/*
 * Finds the factor that brings an amount into the report currency. The currency code is cut from
 * the combo text, and the rate comes from the source handed to the constructor. When no usable
 * rate is found the factor is 1, so the amount stays unconverted, and m_failed records it.
 */
#include "reports/ReportCurrency.h"

#include <QStringList>

#include <cmath>

#include "platform/MessageService.h"
#include "store/QuoteDownload.h"

namespace cv {

namespace {
DownloadRateSource g_download;
IRateSource* g_source = nullptr;
} // namespace

bool DownloadRateSource::rate(const QString& from, const QString& to, double& factor) {
    QStringList fields;
    if (!DownloadCurrencyRate(from, to, fields)) return false;
    if (fields.size() < 2) return false;
    double value = 0;
    if (!ReadLocalisedNumber(fields[1], value) || !std::isfinite(value) || !(value > 0)) return false;
    factor = value;
    return true;
}

// "Euro (EUR)" gives "EUR". The last bracket counts, so a name may contain brackets itself.
QString reportCurrencyCode(const QString& comboText) {
    const int p = comboText.lastIndexOf(QLatin1Char('('));
    if (p < 0) return QString();
    return comboText.mid(p + 1, 3);
}

ReportCurrency::ReportCurrency(const QString& comboText, IRateSource& source)
    : m_code(reportCurrencyCode(comboText)), m_source(source) {}

double ReportCurrency::GetReportCurrency(const QString& CurrencyIn) {
    if (m_code.isEmpty()) return 1;
    // An amount already in the report currency needs no rate: asking a quote
    // site for "EUREUR" would only fail and spoil the whole conversion.
    if (CurrencyIn.compare(m_code, Qt::CaseInsensitive) == 0) return 1;
    double factor = 0;
    // Checked again because a source other than DownloadRateSource may be in use.
    if (m_source.rate(CurrencyIn, m_code, factor) && std::isfinite(factor) && factor > 0) return factor;
    m_failed = true;
    if (!m_told) {
        m_told = true;
        MsgBox(QStringLiteral("Could not connect to website"), vbInformation,
               QStringLiteral("Download Currency for Report"));
    }
    return 1;
}

IRateSource& reportRateSource() { return g_source ? *g_source : g_download; }

// Only the pointer is kept, so the source must outlive its use here. Passing null brings back the
// download source.
IRateSource* setReportRateSource(IRateSource* source) {
    IRateSource* previous = g_source;
    g_source = source;
    return previous;
}

} // namespace cv
