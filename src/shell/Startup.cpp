#include "shell/Startup.h"

#include <QCoreApplication>
#include <QDir>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "platform/ModRegAPI.h"
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileHost.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "shell/CloseRequestListener.h"
#include "transfer/StatementKinds.h"

namespace cv {

namespace {

QString g_commandLine;
bool g_firstRun = true;
QString g_helpFile;
std::function<bool()> g_start;
std::function<void(const QString&)> g_import;
std::function<void()> g_unload;

// The restart and status window of the data file commands, until the shell
// installs its own host.
class StartupHost : public IDataFileHost {
public:
    void showStatus(const QString& text) override { MsgBox(text, vbInformation, appTitle()); }
    void restartApplication() override {
        mod::RestartingApplication = true;
        if (g_unload) g_unload();
        mod::RestartingApplication = false;
        bool windowOpen = false;
        Main(&windowOpen);
        if (!windowOpen && QCoreApplication::instance()) QCoreApplication::exit(0);
    }
};

StartupHost g_host;

// The settings value read as a number; missing, empty or not a number: the fallback.
double settingNumber(const QString& name, const QString& fallback) {
    QString text = fallback;
    QueryRegString(HKEY_CURRENT_USER, settingsKey(), name, text);
    if (text.trimmed().isEmpty()) text = fallback;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : fallback.toDouble();
}

} // namespace

QString commandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

void setCommandLine(const QString& text) { g_commandLine = text; }

QString commandLine() { return g_commandLine; }

bool startedWithArguments() { return !g_commandLine.trimmed().isEmpty(); }

void setStartApplication(std::function<bool()> start) { g_start = std::move(start); }
void setImportFileHandler(std::function<void(const QString&)> import) { g_import = std::move(import); }
void setUnloadMainWindow(std::function<void()> unload) { g_unload = std::move(unload); }

QString HelpFile() { return g_helpFile; }

bool GetShowTips() { return settingNumber(QStringLiteral("ShowTips"), QStringLiteral("1")) == 1; }

bool GetLoginEnabled() { return settingNumber(QStringLiteral("Login"), QStringLiteral("0")) > 0; }

void InitGlobals() {
    try {
        const QString programFolder =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        g_helpFile = programFolder + QStringLiteral("/Corvanta 2.0.chm");
        QString temp = GetTempFolder();
        if (temp.endsWith(QLatin1Char('/')) && temp.size() > 1) temp.chop(1);
        mod::TempFolder = temp;
        mod::ListSeparator = regionalListSeparator();
        mod::DecimalSeparator = regionalDecimalSeparator();
        mod::ThousandSeparator = regionalThousandSeparator();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

bool StartApplication() {
    // Without the shell (the data layer on its own) no window opens.
    return g_start ? g_start() : false;
}

int Main(bool* windowOpen) {
    if (windowOpen) *windowOpen = false;
    if (!dataFileHost()) setDataFileHost(&g_host);
    InitGlobals();
    // The start's settings writes (the data file named on the command line,
    // the transfer file's settings, the main window's) are written together
    // when it ends: a settings folder that cannot be written is waited for
    // once and told once, not at every value.
    SettingsBatch settingsWrites;

    const QString a = g_commandLine.trimmed();
    const QString u = a.toUpper();
    const bool interactive =
        a.isEmpty() || (u.contains(QStringLiteral(".DAT")) && !u.contains(QStringLiteral("S PATH=")));
    // A data file named on the command line becomes DBPath once it opens.
    // A relative name is taken in the folder the program was started from,
    // once: stored so, the next start would look for it wherever it runs.
    if (interactive && !a.isEmpty() && g_firstRun)
        chooseDataFileForNextStart(absoluteUserPath(QString(a).remove(QLatin1Char('"'))));
    g_firstRun = false;
    const bool silentBackup = !interactive && u != QLatin1String("S") && u.contains(QStringLiteral("S PATH="));
    QString backupTarget = silentBackup ? a.mid(7).remove(QLatin1Char('"')) : QString();
    // "S PATH=" that names nothing would run the exit backup's rules, or
    // nothing, and end as if the copy were made.
    if (silentBackup && backupTarget.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("No backup file was named: give the path of the backup data file after S PATH=, for "
                              "example S PATH=/home/me/Backups/Corvanta.dat.\r\nNothing was backed up."),
               vbExclamation, appTitle());
        return 1;
    }
    backupTarget = absoluteUserPath(backupTarget);

    // A statement handed to the Corvanta that holds the data file is this
    // start's task done there: a success, although this start opens nothing.
    // A command-line backup copies the data file that is there: a missing one
    // is a failure, never replaced by a new one that would be copied over
    // the last good backup.
    const bool backupTask = !interactive && (u == QLatin1String("S") || silentBackup);
    if (!InitDataFile(false, backupTask ? MissingDataFile::Fail : MissingDataFile::Create))
        return shell::statementHandedOver() ? 0 : 1;

    if (interactive) {
        const bool open = StartApplication();
        if (windowOpen) *windowOpen = open;
        return 0;
    }
    if (u == QLatin1String("S")) {
        BackupDataFiles(false);
    } else if (silentBackup) {
        if (!CheckAutoBackup(backupTarget)) return 1;
    } else if (statementKindOf(QString(a).remove(QLatin1Char('"'))) != StatementKind::None) {
        if (g_import) g_import(a);
    }
    return 0;
}

} // namespace cv
