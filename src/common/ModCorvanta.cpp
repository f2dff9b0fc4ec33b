/*
 * Defines the program-wide variables with their start values and owns the one database connection.
 * DataConnection hands out the same object on each call until ReleaseDataConnection closes and
 * destroys it; creating the object here does not open it.
 */
#include "common/ModCorvanta.h"

#include "platform/db/Ado.h"

#include <memory>

namespace cv {
namespace {
std::unique_ptr<db::Connection> g_connection;
} // namespace

db::Connection& DataConnection() {
    if (!g_connection) g_connection = std::make_unique<db::Connection>();
    return *g_connection;
}

void ReleaseDataConnection() {
    // Close is called only on a connection that is not closed already. The reset after it destroys
    // the object, so a reference taken from DataConnection before must not be used any more.
    if (g_connection && g_connection->State() != db::adStateClosed) g_connection->Close();
    g_connection.reset();
}

namespace mod {
int CurrentAccountID = 0;
QString CurrentAccountName;
bool CurrentAccountClosed = false;
QString DataFolder;
QString DataFileName;
QString TransferFileName;
QString TempFolder;
QString ListSeparator = QStringLiteral(",");
QString ThousandSeparator = QStringLiteral(",");
// entryDecimalSeparator turns to the regional setting only when this is empty, so the "." counts
// as a separator already set.
QString DecimalSeparator = QStringLiteral(".");

long BackgroundColour1 = 0;
long BackgroundColour2 = 0;
long UnclearedColour = 0;
long ClearedColour = 0;
bool ShowDescColumn = false;
bool ShowRefColumn = false;
bool ShowStatusColumn = false;
bool ShowGridLines = false;
bool UseLedgerColours = false;
bool SkipAutoBackup = false;
int AutoBackupFrequency = 0;
int ReminderAdvance = 0;
int ScheduleMonthsAhead = 0;
int InvestmentDecimals = 0;
int DefaultTransactionStatus = 0;
bool IncludeInvestments = false;
bool ShowCalendar = false;
bool ShowClosedAccounts = false;
bool UpdateScheduleDate = false;
bool ShowOverdue = false;
bool ShowAccountNo = false;
bool UseAutoFill = false;
bool UseFileStore = false;
bool BackupFileStore = false;

bool LoginAccepted = false;
bool ArchiveDelete = false;
QString ArchiveDate;
QString CopiedKeys;
int PasteSource = 0;
bool RestartingApplication = false;
bool SwitchingDataFile = false;
} // namespace mod
} // namespace cv
