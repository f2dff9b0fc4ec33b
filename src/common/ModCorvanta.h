#pragma once
// Shared state of the main program: the open data file, the current
// account, folders, locale separators, the option variables (each the
// mirror of one value of the Settings key) and the hand-over values
// between windows.
#include <QString>

namespace cv::db { class Connection; }

namespace cv {

// The one connection to the open data file, created at its first use.
db::Connection& DataConnection();
// Closes the connection (when open) and releases it; the next use makes a new one.
void ReleaseDataConnection();

namespace mod {

extern int CurrentAccountID;
extern QString CurrentAccountName;
extern bool CurrentAccountClosed;
extern QString DataFolder;        // folder of the data file, with a trailing "/"
extern QString DataFileName;      // name of the data file
extern QString TransferFileName;  // full path of the transfer file
extern QString TempFolder;        // user's temporary folder, no trailing "/"
extern QString ListSeparator;
extern QString ThousandSeparator;
extern QString DecimalSeparator;

// Option variables.
extern long BackgroundColour1;   // Alt1
extern long BackgroundColour2;   // Alt2
extern long UnclearedColour;     // FUcleared
extern long ClearedColour;       // Fcleared
extern bool ShowDescColumn;      // ShowDesc
extern bool ShowRefColumn;       // ShowRef
extern bool ShowStatusColumn;    // ShowStatus
extern bool ShowGridLines;       // Grid
extern bool UseLedgerColours;    // Ledger
extern bool SkipAutoBackup;      // SkipBackup
extern int AutoBackupFrequency;  // BFreq
extern int ReminderAdvance;      // NoReminders
extern int ScheduleMonthsAhead;  // NoShedule
extern int InvestmentDecimals;   // NoDecimal
extern int DefaultTransactionStatus; // Payment
extern bool IncludeInvestments;  // Investment
extern bool ShowCalendar;        // Calendar
extern bool ShowClosedAccounts;  // Closed
extern bool UpdateScheduleDate;  // UpdateSchedule
extern bool ShowOverdue;         // Overdue
extern bool ShowAccountNo;       // AccountNo
extern bool UseAutoFill;         // AutoFill
extern bool UseFileStore;        // LocalFS
extern bool BackupFileStore;     // BackupFS

extern bool LoginAccepted;
extern bool ArchiveDelete;
extern QString ArchiveDate;
extern QString CopiedKeys;
extern int PasteSource;
extern bool RestartingApplication;
extern bool SwitchingDataFile;

} // namespace mod
} // namespace cv
