/*
 * Reads option texts from the user's settings key and turns them into the numbers, switches and
 * colours the program works with. MainWindowSettings::read() loads the texts unconverted into one
 * struct; applyOptionVariables() then fills blanks in that struct and sets the mod variables, so
 * it has to run after read(). Neither writes to the store: a default filled in here stays in
 * memory.
 */
#include "shell/ShellSettings.h"

#include "common/ModCorvanta.h"

#include <QLocale>
#include <cmath>

#include "platform/LeadingNumber.h"
#include "platform/ModRegAPI.h"
#include "platform/Locale.h"
#include "platform/SettingsStore.h"

namespace cv::shell {

namespace {
const QString kKey = settingsKey();
} // namespace

QString GetSetting(const QString& name, const QString& fallback) {
    // The query's result is ignored, so the fallback survives a missing value only as long as a
    // failed query leaves its output alone.
    QString value = fallback;
    QueryRegString(HKEY_CURRENT_USER, kKey, name, value);
    return value;
}

bool SaveSetting(const QString& name, const QString& value) {
    return SetRegString(HKEY_CURRENT_USER, kKey, name, value);
}

std::optional<QString> StoredSetting(const QString& name) {
    QString value;
    if (!QueryRegString(HKEY_CURRENT_USER, kKey, name, value)) return std::nullopt;
    return value;
}

bool SaveSettingUnlessChanged(const QString& name, const std::optional<QString>& read, const QString& value) {
    return settings().setUnlessChanged(Hive::CurrentUser, kKey, name, read, value);
}

void DeleteSetting(const QString& name) { DeleteRegValue(HKEY_CURRENT_USER, kKey, name); }

long long SettingNumber(const QString& text) {
    const double v = leadingNumber(text, valReading);
    // Kept just inside the range of long long (about 9.22e18), because casting a double beyond it
    // is undefined. Such a number counts as 0. Within range, "2.5" gives 2 and "3.5" gives 4.
    if (v > 9.2e18 || v < -9.2e18) return 0;
    return static_cast<long long>(std::nearbyint(v)); // round half to even
}

// The unrounded number is tested as well: "1.4" rounds to 1 but is not exactly 1, so it counts as
// off.
bool SettingOn(const QString& text) { return SettingNumber(text) == 1 && leadingNumber(text, valReading) == 1.0; }

long SettingColour(const QString& text, long fallback) {
    const long long n = SettingNumber(text);
    // Keeps the low 32 bits and reads them as signed: "4294967295" becomes -1, while "4294967296"
    // becomes 0 and so yields the fallback.
    const auto v = static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(n)));
    return v == 0 ? fallback : static_cast<long>(v);
}

QString ColourText(long colour) {
    // Narrowing to 32 bits first gives the same text whether long has 32 or 64 bits: 0x80000011 is
    // written as -2147483631, which SettingColour reads back unchanged.
    return QString::number(static_cast<qint32>(static_cast<quint32>(colour)));
}

namespace {
// Paired by position with the field list in read(), so a new setting goes at the same place in
// both. The assertion below checks only the number of names, not their order. The spellings are
// the stored value names; changing one would lose the values users already have.
const char* const kNames[] = {
    "Height", "Width", "Maximised", "ColNo", "ColSort", "Account", "View", "Dates", "SetDate",
    "SetReportDate", "FUcleared", "Fcleared", "Alt1", "Alt2", "ShowDesc", "ShowRef", "ShowStatus",
    "Grid", "Ledger", "SkipBackup", "BFreq", "NoReminders", "NoShedule", "NoDecimal", "Payment",
    "Investment", "Calendar", "Closed", "UpdateSchedule", "Overdue", "AccountNo", "AutoFill",
    "LocalFS", "BackupFS"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == 34);
} // namespace

MainWindowSettings MainWindowSettings::read() {
    MainWindowSettings s;
    QString* fields[] = {&s.Height, &s.Width, &s.Maximised, &s.ColNo, &s.ColSort, &s.Account,
                         &s.View, &s.Dates, &s.SetDate, &s.SetReportDate, &s.FUcleared,
                         &s.Fcleared, &s.Alt1, &s.Alt2, &s.ShowDesc, &s.ShowRef, &s.ShowStatus,
                         &s.Grid, &s.Ledger, &s.SkipBackup, &s.BFreq, &s.NoReminders,
                         &s.NoShedule, &s.NoDecimal, &s.Payment, &s.Investment, &s.Calendar,
                         &s.Closed, &s.UpdateSchedule, &s.Overdue, &s.AccountNo, &s.AutoFill,
                         &s.LocalFS, &s.BackupFS};
    for (int i = 0; i < 34; ++i) *fields[i] = GetSetting(QString::fromLatin1(kNames[i]));
    return s;
}

double MainWindowSettings::heightTwips() const {
    // Only an empty text takes the default; a stored "0" gives 0.
    return Height.isEmpty() ? 7800 : static_cast<double>(SettingNumber(Height));
}

double MainWindowSettings::widthTwips() const {
    return Width.isEmpty() ? 9800 : static_cast<double>(SettingNumber(Width));
}

// Both outputs must be valid pointers and get the default range first, so each half of Dates
// replaces its own end independently. With today at 31 March the start defaults to 1 March; if
// only the second half parses, that start stays and the end changes.
void MainWindowSettings::registerDates(const QDate& today, QDate* start, QDate* end) const {
    *start = today.addDays(-30);
    *end = today;
    const QStringList parts = Dates.split(u'#');
    if (parts.size() < 2) return;
    const QDate a = parseShortDate(parts[0].trimmed());
    const QDate b = parseShortDate(parts[1].trimmed());
    if (a.isValid()) *start = a;
    if (b.isValid()) *end = b;
}

void MainWindowSettings::applyOptionVariables() {
    // Blanks must be filled before the conversions below, since an empty text would read as off.
    // Switches absent from this list, such as Ledger and Overdue, are off when empty.
    for (QString* v : {&ShowDesc, &ShowRef, &ShowStatus, &Grid, &UpdateSchedule, &Investment,
                       &Closed, &Calendar, &AccountNo, &LocalFS})
        if (v->isEmpty()) *v = QStringLiteral("1");
    if (NoShedule.isEmpty()) NoShedule = QStringLiteral("1");
    if (NoDecimal.isEmpty()) NoDecimal = QStringLiteral("4");
    if (Payment.isEmpty()) Payment = QStringLiteral("2");

    mod::UnclearedColour = SettingColour(FUcleared, DefaultUnclearedColour);
    mod::ClearedColour = SettingColour(Fcleared, DefaultClearedColour);
    mod::BackgroundColour1 = SettingColour(Alt1, DefaultBackgroundColour1);
    mod::BackgroundColour2 = SettingColour(Alt2, DefaultBackgroundColour2);

    mod::ShowDescColumn = SettingOn(ShowDesc);
    mod::ShowRefColumn = SettingOn(ShowRef);
    mod::ShowStatusColumn = SettingOn(ShowStatus);
    mod::ShowGridLines = SettingOn(Grid);
    mod::UseLedgerColours = SettingOn(Ledger);
    mod::SkipAutoBackup = SettingOn(SkipBackup);
    const long long freq = SettingNumber(BFreq);
    // A frequency of 0 is replaced by 1, so a blank BFreq needs no entry among the defaults above.
    mod::AutoBackupFrequency = freq == 0 ? 1 : static_cast<qint16>(freq);
    mod::ReminderAdvance = static_cast<qint16>(SettingNumber(NoReminders));
    mod::ScheduleMonthsAhead = static_cast<qint16>(SettingNumber(NoShedule));
    mod::InvestmentDecimals = static_cast<qint16>(SettingNumber(NoDecimal));
    mod::DefaultTransactionStatus = static_cast<qint16>(SettingNumber(Payment));
    mod::IncludeInvestments = SettingOn(Investment);
    mod::ShowCalendar = SettingOn(Calendar);
    mod::ShowClosedAccounts = SettingOn(Closed);
    mod::UpdateScheduleDate = SettingOn(UpdateSchedule);
    mod::ShowOverdue = SettingOn(Overdue);
    mod::ShowAccountNo = SettingOn(AccountNo);
    mod::UseAutoFill = SettingOn(AutoFill);
    mod::UseFileStore = SettingOn(LocalFS);
    mod::BackupFileStore = SettingOn(BackupFS);
}

} // namespace cv::shell
