#pragma once
// The values of the Settings key as the shell reads and writes them, and the
// settings the main window reads once when it loads.
//
// Encoding: every value is text. On/off values are "1" or "0" and count as
// on only when their number is exactly 1; numbers are the leading number of
// the text rounded half to even; colours are signed 32-bit decimals where 0
// stands for the default colour.
#include <QDate>
#include <QString>

#include <optional>

#include "common/ViewTicks.h"

namespace cv::shell {

// One value of "Software\Corvanta 2.0\Settings" (current user); `fallback`
// when it is missing.
QString GetSetting(const QString& name, const QString& fallback = QString());
bool SaveSetting(const QString& name, const QString& value);
// The stored text of a value; std::nullopt when it is missing.
std::optional<QString> StoredSetting(const QString& name);
// Writes a value only while it still holds what was `read` (StoredSetting):
// one that another program changed since is left as that program wrote it.
bool SaveSettingUnlessChanged(const QString& name, const std::optional<QString>& read, const QString& value);
void DeleteSetting(const QString& name);

// The leading number (as Val reads it) rounded to a whole number, halves to the even neighbour.
long long SettingNumber(const QString& text);
// On only when the number is exactly 1.
bool SettingOn(const QString& text);
// A colour value: the signed 32-bit number of the text, `fallback` when it is 0.
long SettingColour(const QString& text, long fallback);
// The text a colour is written as (signed decimal).
QString ColourText(long colour);

// Default colours.
inline constexpr long DefaultUnclearedColour = static_cast<long>(static_cast<qint32>(0x80000011u));
inline constexpr long DefaultClearedColour = 0xFF0000;
inline constexpr long DefaultBackgroundColour1 = 0xF9FEFF;
inline constexpr long DefaultBackgroundColour2 = 0xF7F7F7;

// The View menu ticks and the View value (common/ViewTicks.h).
using ::cv::ViewTicks;
using ::cv::ViewTicksFromCode;
using ::cv::ViewCodeFromTicks;

// The 34 values the main window reads when it loads, in the order read.
struct MainWindowSettings {
    QString Height, Width, Maximised, ColNo, ColSort, Account, View, Dates, SetDate,
        SetReportDate, FUcleared, Fcleared, Alt1, Alt2, ShowDesc, ShowRef, ShowStatus, Grid,
        Ledger, SkipBackup, BFreq, NoReminders, NoShedule, NoDecimal, Payment, Investment,
        Calendar, Closed, UpdateSchedule, Overdue, AccountNo, AutoFill, LocalFS, BackupFS;

    // Reads them from the settings store, in the catalogue's order.
    static MainWindowSettings read();
    // Window size in twips (7800 by 9800 when empty) and state; a number
    // of any size, as stored (the window decides whether it can be one).
    double heightTwips() const;
    double widthTwips() const;
    bool maximised() const { return !Maximised.isEmpty(); }
    // The register's date range: from Dates, else 30 days before `today` to `today`.
    void registerDates(const QDate& today, QDate* start, QDate* end) const;
    // Fills the empty values whose default is on, then sets the option
    // variables of ModCorvanta from them, in the catalogue's order.
    void applyOptionVariables();
};

} // namespace cv::shell
