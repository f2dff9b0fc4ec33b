#include "updater/UpdateRun.h"

#include "platform/SettingsStore.h"
#include "platform/InstallJournal.h"
#include "platform/ModRegAPI.h"
#include "platform/MessageService.h"
#include "platform/UrlDownload.h"
#include "platform/ui/FormCaption.h"
#include "updater/FrmDownload.h"
#include "updater/FrmStatus.h"
#include "updater/InstallState.h"
#include "updater/Installer.h"
#include "updater/ModZip.h"
#include "updater/RunControl.h"
#include "updater/UpdateReply.h"

#include <QUrl>

namespace cv::updater {
namespace {


// What the run knows while it reads the reply.
struct RunState {
    bool installed = false;
    ProgramVersion installedVersion;
    QDate programDate;
    QDate helpDate;
    QDate serverProgramDate;
    QDate serverHelpDate;
    QStringList messages;
    bool allSucceeded = true;

    bool dateTestHolds() const {
        return laterThan(serverProgramDate, programDate) || laterThan(serverHelpDate, helpDate);
    }
};

void step(const char* text) { statusWindow().setMessage(QString::fromLatin1(text)); }

// An "install" record: download, extract, run; the first step that fails
// ends the record.
bool installRecord(const UpdateRecord& record) {
    step("Downloading Installation...");
    if (!DownloadUpdateFile(record.value, record.checksum)) return false;
    step("Extracting Files...");
    if (!ExtractUpdateFile(record.value)) return false;
    step("Running Installation...");
    return RunInstaller(record.value);
}

// A "file" record: Corvanta closed, the file downloaded and extracted, and
// only then the data file flagged for repair at Corvanta's next start.
bool fileRecord(const UpdateRecord& record) {
    step("Closing applications...");
    if (!CloseProgramWindows()) return false;
    // Held until the files are in: no Corvanta starts meanwhile, and one of
    // another session stops the install.
    ProgramFolderLock programFolder;
    if (!HoldProgramFolder(programFolder)) return false;
    step("Downloading newer files...");
    if (!DownloadUpdateFile(record.value, record.checksum)) return false;
    step("Extracting Files...");
    if (!ExtractUpdateFile(record.value)) return false;
    // Told here, in words that say what it means for the files just put in.
    SettingsBatch reindex(SettingsBatch::Failure::CallerTells);
    const bool told = SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), QStringLiteral("1"));
    if (!reindex.finish() || !told) {
        MsgBox(QStringLiteral("The files were replaced, but Corvanta could not be told to check its data file. "
                              "Use File > Validate when Corvanta starts."),
               vbExclamation, UpdateWarning);
        return false;
    }
    return true;
}

void handleRecord(const UpdateRecord& record, RunState& state) {
    const QString& key = record.key;
    if (key == QLatin1String("version")) {
        if (olderThan(state.installedVersion, readProgramVersion(record.value))) state.installed = false;
    } else if (key == QLatin1String("appversion")) {
        state.serverProgramDate = readServerDate(record.value);
    } else if (key == QLatin1String("helpversion")) {
        state.serverHelpDate = readServerDate(record.value);
    } else if (key == QLatin1String("message")) {
        if (state.dateTestHolds()) state.messages << record.value;
    } else if (key == QLatin1String("install")) {
        if (!state.installed && !installRecord(record)) state.allSucceeded = false;
    } else if (key == QLatin1String("file")) {
        if (state.dateTestHolds() && state.installed && !fileRecord(record)) state.allSucceeded = false;
    }
}

// The update server's reply, or the empty text (reported) when there is none.
QString fetchReply() {
    const QString address = UpdateServer() + QLatin1String("/update/") + QLatin1String("?personal=1");
    bool ok = false;
    QString reply;
    // Only a secure address is asked: its certificate is checked on the way.
    if (QUrl(address).scheme().toLower() == QLatin1String("https")) reply = DownloadUrlToString(address, ok, true);
    if (reply.isEmpty() || !ok) {
        MsgBox(QStringLiteral("Could not connect to website to check for updates."), vbInformation, UpdateWarning);
        return QString();
    }
    return reply;
}

QString finalMessage(const RunState& state) {
    const QString outcome = QString::fromLatin1(state.allSucceeded ? AllCompleted : NotCompleted);
    // One line each: the server's messages in reply order, then the outcome.
    return state.messages.isEmpty() ? outcome : state.messages.join(QLatin1Char('\n')) + QLatin1Char('\n') + outcome;
}

} // namespace

bool InitVisualStyles() { return true; }

bool RunUpdate() {
    resetRun();
    FrmStatus& status = statusWindow();
    SetFormCaption(&status, QStringLiteral("Checking for Updates"));
    status.show();
    status.setMessage(QStringLiteral("Checking Installation..."));

    RunState state;
    try {
        // An install that an earlier run left unfinished (killed, or a power
        // cut) is finished or undone before the program's files are looked at.
        // One it may not take up (another user's) is said, with who can.
        QString why;
        const InstallRecovery recovery = recoverInstall(ProgramFolder(), &why);
        if (recovery == InstallRecovery::Failed || recovery == InstallRecovery::Unfinished)
            MsgBox(why, vbExclamation, UpdateWarning);
        GetInstallFolder(state.installed);
        if (state.installed) {
            state.installedVersion =
                readProgramVersion(GetFileVersion(InstallFolder() + QLatin1Char('/') + QLatin1String(MainProgramFile)));
            state.programDate = GetProgramFileDate();
            state.helpDate = GetHelpFileDate();
        }
        const QString text = fetchReply();
        if (text.isEmpty()) {
            // The window says how the run ended, not the step it was on.
            status.setMessage(QStringLiteral("Could not connect to website to check for updates."));
            return false;
        }
        const UpdateReply reply = parseUpdateReply(text);
        if (!reply.markerFound) {
            MsgBox(QStringLiteral("The update server's reply is incomplete (its CHECKSUM marker is missing); nothing was updated."),
                   vbExclamation, UpdateWarning);
            state.allSucceeded = false;
        }
        for (const UpdateRecord& record : reply.records) {
            if (runCancelled()) return false;
            handleRecord(record, state);
        }
    } catch (const std::exception& e) {
        MsgBox(QString::fromStdString(e.what()), vbExclamation, UpdateWarning);
        status.setMessage(QString::fromLatin1(NotCompleted));
        return false;
    }
    if (runCancelled()) return false;
    status.setMessage(finalMessage(state));
    return state.allSucceeded;
}

void UpdaterMain() {
    InitVisualStyles();
    RunUpdate();
}

} // namespace cv::updater
