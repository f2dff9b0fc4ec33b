#pragma once
// Converting a report into one currency: the report currency's code from
// the currency combo's text, and the rate from another currency into it,
// downloaded through the quote sources. Tests put a rate source of their
// own in place of the download.
#include <QString>

namespace cv {

// Where rates come from. rate() is true and sets the factor that turns an
// amount in `from` into `to` when one could be had.
class IRateSource {
public:
    virtual ~IRateSource() = default;
    virtual bool rate(const QString& from, const QString& to, double& factor) = 0;
};

// Rates from the first currency quote source of the data file
// (DownloadCurrencyRate). A reply that is not a finite number above 0
// counts as no rate.
class DownloadRateSource : public IRateSource {
public:
    bool rate(const QString& from, const QString& to, double& factor) override;
};

// The ISO code of a currency combo entry: the three characters after the
// last "(" ("Euro (EUR)" gives "EUR"); "" when the text has no "(".
QString reportCurrencyCode(const QString& comboText);

// The rates of one report run into its report currency. A rate that cannot
// be had is told to the user once per run ("Could not connect to website",
// "Download Currency for Report"), however many currencies fail.
class ReportCurrency {
public:
    // comboText: the selected entry of the currency combo ("" none).
    ReportCurrency(const QString& comboText, IRateSource& source);

    // The report currency's code ("" when no entry is selected).
    QString code() const { return m_code; }
    // The factor from CurrencyIn into the report currency: 1 when no report
    // currency is chosen or CurrencyIn is the report currency itself (no
    // download); 1 and failed() when no rate could be had.
    double GetReportCurrency(const QString& CurrencyIn);
    // Some rate of this run could not be had.
    bool failed() const { return m_failed; }

private:
    QString m_code;
    IRateSource& m_source;
    bool m_failed = false;
    bool m_told = false;
};

// The rate source the program uses unless one is installed (tests).
IRateSource& reportRateSource();
// Installs a rate source (not owned); nullptr goes back to the download.
// Returns the previous one.
IRateSource* setReportRateSource(IRateSource* source);

} // namespace cv
