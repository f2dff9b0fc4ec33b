#include "shell/FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "common/DateFormats.h"
#include "common/FileDialogs.h"
#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "platform/ModRegAPI.h"
#include "common/Shell.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/db/Ado.h"
#include "shell/FrmArchive.h"
#include "shell/FrmMain.h"
#include "shell/FrmSplash.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellServices.h"
#include "shell/ShellSettings.h"
#include "shell/ShellStart.h"

#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileHost.h"
#include "datafile/DbConnection.h"

namespace cv {

namespace {

// The save dialog every command of this file shows. The chosen name is a
// data file's, or the file written would be one that no start opens: a name
// that does not end in ".dat" (any case) is refused before anything is
// written or stored, and the dialog asked again. Empty when cancelled.
QString askSavePath(const QString& title) {
    for (;;) {
        QString folder = mod::DataFolder;
        QString extension = QStringLiteral("dat");
        const QString path = ShowSaveFileDialog(QStringLiteral("Save File As"), {QStringLiteral("*.dat")},
                                                {QStringLiteral("Data Files")}, folder, extension)
                                 .trimmed();
        if (path.isEmpty()) return path;
        if (path.right(4).compare(QLatin1String(".dat"), Qt::CaseInsensitive) == 0) return path;
        MsgBox(QStringLiteral("The file ") + path
                   + QStringLiteral(" cannot be a data file: the name of a data file ends in .dat. Please choose "
                                    "another name."),
               vbExclamation, title);
    }
}

// A failure of a copy step. `kept`: a file was at the chosen path, and it
// stays as it was; `replaced`: the copy has taken its name all the same
// (only the folder's sync failed).
struct CopyFailure {
    bool folderNotWritable = false;
    bool kept = false;
    bool replaced = false;
    QString description;
};

// Whether this process may make files in the folder (its effective ids,
// as the system decides when a file is made there).
bool mayWriteIn(const QString& folder) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The open data file copied beside `path` under a part name, which takes
// the chosen name only at the copy's commit(): a file there stays as it was
// until the whole copy is on the disk. The copy goes the backup's road
// (CopyOpenDataFile): one committed state of the file, read through its
// connection, which stays open on it. Null when it failed (`failure` says
// why; nothing of the copy is left).
std::unique_ptr<AtomicFile> copyOpenFile(const QString& path, CopyFailure* failure) {
    failure->kept = QFileInfo::exists(path);
    // A new data file: the user's alone, and on the disk before it counts.
    auto copy = std::make_unique<AtomicFile>(path, FileAccess::OwnerOnly);
    if (!copy->open()) {
        failure->folderNotWritable = !mayWriteIn(QFileInfo(path).absolutePath());
        failure->description = copy->errorString();
        return nullptr;
    }
    try {
        CopyOpenDataFile(copy->partPath(), db::JetEngine::CopyPurpose::Copy);
    } catch (const db::AdoError& e) {
        failure->description = e.description();
        return nullptr;
    }
    return copy;
}

// Puts the finished copy in the place of `path`.
bool commitCopy(AtomicFile& copy, CopyFailure* failure) {
    if (copy.commit()) return true;
    failure->description = copy.errorString();
    failure->replaced = copy.replaced();
    return false;
}

void reportCopyFailure(const CopyFailure& f, const QString& path, const QString& title) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString why = f.folderNotWritable
                            ? QStringLiteral("The file ") + path
                                  + (f.kept ? QStringLiteral(" cannot be over written") : QStringLiteral(" cannot be written"))
                                  + QStringLiteral(": you may not write in its folder ") + folder + QStringLiteral(".")
                            : f.description;
    const QString fate = f.replaced ? replacedFileText(path) : f.kept ? keptFileText(path) : QString();
    MsgBox(why + (fate.isEmpty() ? QString() : QStringLiteral("\r\n") + fate), vbExclamation, title);
}

// `otherRecords`: the new file's ids name other records than the old one's
// (File > New), not a copy of them (Save As, Archive).
void switchThroughStart(bool otherRecords) {
    if (FrmMain::exists()) FrmMain::instance().DataFileSwitched(otherRecords);
    mod::SwitchingDataFile = true;
    shell::RunStartApplication();
    mod::SwitchingDataFile = false;
}

} // namespace

void NewDataFile() {
    const QString title = QStringLiteral("New File Warning");
    const QString path = askSavePath(title);
    if (path.isEmpty() || !mayWriteTarget(path, title)) return;
    if (!shell::CloseDataConnection()) return;
    // Built beside the chosen name, which it takes only when complete: a
    // file there stays as it was, and the program with its open file, when
    // the new one cannot be made (the failure is told).
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    if (!CreateDataFile(path.left(slash + 1), path.mid(slash + 1), GetVolumeSerial(), true, true)) {
        ReopenDataConnection();
        return;
    }
    SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), path);
    if (!shell::InitDataFileNow(true)) {
        shell::EndProgram();
        return;
    }
    switchThroughStart(true);
}

void ArchiveDataFile() {
    const QString title = QStringLiteral("Archive File Warning");
    mod::ArchiveDelete = false;
    mod::ArchiveDate.clear();
    FrmArchive::showArchive();
    if (mod::ArchiveDate.isEmpty() && !mod::ArchiveDelete) return;
    const QString path = askSavePath(title);
    if (path.isEmpty() || !mayWriteTarget(path, title)) return;
    CopyFailure failure;
    std::unique_ptr<AtomicFile> copy = copyOpenFile(path, &failure);
    bool copied = copy != nullptr;
    if (copied) {
        // The later transactions leave the copy, through a connection of its
        // own, before it takes the chosen name: a failure leaves the file
        // there as it was, and the data file stays open throughout.
        const QString part = copy->partPath();
        try {
            db::Connection archive;
            archive.Open(db::connectionString(part, GetVolumeSerial()));
            archive.Execute(QStringLiteral("Delete from tblTransactions where [Date] > #") +
                            FormatSQLDate(mod::ArchiveDate) + QStringLiteral("#"));
            archive.Close();
            copied = commitCopy(*copy, &failure);
        } catch (const db::AdoError& e) {
            failure.description = e.description();
            copied = false;
        }
        QFile::remove(part + QStringLiteral("-journal"));
    }
    if (!copied) {
        copy.reset();
        reportCopyFailure(failure, path, title);
        return;
    }
    if (mod::ArchiveDelete) shell::UpdateArchiveAccountsNow(mod::ArchiveDate);
    switchThroughStart(false);
}

void SaveDataFileAs() {
    const QString title = QStringLiteral("Save File Warning");
    const QString path = askSavePath(title);
    if (path.isEmpty() || !mayWriteTarget(path, title)) return;
    CopyFailure failure;
    std::unique_ptr<AtomicFile> copy = copyOpenFile(path, &failure);
    if (!copy || !commitCopy(*copy, &failure)) {
        copy.reset();
        reportCopyFailure(failure, path, title);
        return;
    }
    SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), path);
    if (!shell::InitDataFileNow(false)) {
        shell::EndProgram();
        return;
    }
    switchThroughStart(false);
}

void ValidateDataFile() {
    if (MsgBox(QStringLiteral("This option will validate and fix any problems with the data file.\r\n Do you wish to continue?"),
               vbYesNo | vbInformation, QStringLiteral("Validate Data Files")) != vbYes)
        return;
    SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"),
                 QStringLiteral("1"));
    RestartApplication();
}

// ---------------------------------------------------------------- updates

QString UpdateProgramPath() { return shell::ProgramFolder() + QStringLiteral("/tarnwick"); }

void CheckForUpdates(bool silent) {
    int answer = vbYes;
    if (!silent)
        answer = MsgBox(QStringLiteral("This option will install the latest update if available. It is advised you "
                                       "backup your data before continuing.\r\n\r\nDo you wish to continue?"),
                        vbYesNo | vbInformation, QStringLiteral("Check for Updates"));
    bool start = false;
    try {
        start = shell::ChkAutoUpdateNow(silent);
    } catch (...) {
        // A data file that cannot tell whether an update is due does not
        // stop the update the user asked for.
        start = true;
    }
    if (!start || answer != vbYes) return;
    const QString program = UpdateProgramPath();
    const QFileInfo info(program);
    if (info.isFile() && info.isExecutable())
        ShellOpenWithArgs(program, QString(), shell::ProgramFolder());
    else
        MsgBox(QStringLiteral("Tarnwick is missing. Please reinstall"), vbExclamation, QStringLiteral("Update Warning"));
}

// ---------------------------------------------------------------- file associations

namespace {

const QLatin1String kDesktopId("corvanta-statements.desktop");
const QLatin1String kMarker("X-Corvanta-Association");

struct StatementType {
    const char* extension; // as the options dialog names it
    const char* mime;
    const char* comment;
    const char* glob;
};

const StatementType kTypes[] = {
    {"QIF", "application/x-qif", "Quicken Interchange Format statement", "*.qif"},
    {"OFX", "application/x-ofx", "Open Financial Exchange statement", "*.ofx"},
    {"OFX", "application/vnd.intu.qfx", "Quicken Financial Exchange statement", "*.qfx"},
    {"QFX", "application/vnd.intu.qfx", "Quicken Financial Exchange statement", "*.qfx"},
};

QString dataHome() {
    QString d = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (d.isEmpty()) d = QDir::homePath() + QStringLiteral("/.local/share");
    return d;
}

QString configHome() {
    QString d = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (d.isEmpty()) d = QDir::homePath() + QStringLiteral("/.config");
    return d;
}

QString iconPath() { return dataHome() + QStringLiteral("/icons/hicolor/256x256/apps/corvanta.png"); }

// The extensions our desktop entry says are registered.
QStringList registeredExtensions() {
    QFile f(DesktopEntryPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    if (!text.contains(kMarker + QLatin1String("=true"))) return {};
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(QLatin1String("X-Corvanta-Extensions=")))
            return line.mid(22).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

QStringList mimeTypesFor(const QStringList& extensions) {
    QStringList out;
    for (const StatementType& t : kTypes)
        if (extensions.contains(QLatin1String(t.extension)) && !out.contains(QLatin1String(t.mime)))
            out << QLatin1String(t.mime);
    return out;
}

bool writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileAtomically(path, text.toUtf8(), FileAccess::UserUmask);
}

void runIfPresent(const QString& tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return;
    QProcess p;
    p.start(exe, args);
    p.waitForFinished(10000);
}

// Sets or clears our defaults in mimeapps.list; another program's default stays.
void updateDefaults(const QStringList& ours) {
    const QString path = MimeAppsListPath();
    QStringList lines;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) lines = QString::fromUtf8(f.readAll()).split(u'\n');
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Drop our own entries everywhere.
    QString section;
    QStringList kept;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) section = line.trimmed();
        const int eq = line.indexOf(u'=');
        if (section == QLatin1String("[Default Applications]") && eq > 0 &&
            line.mid(eq + 1).trimmed() == kDesktopId)
            continue;
        kept << line;
    }
    // Add a default for each of our types that has none yet.
    int sectionAt = kept.indexOf(QStringLiteral("[Default Applications]"));
    QStringList additions;
    for (const QString& mime : ours) {
        bool claimed = false;
        QString sec;
        for (const QString& line : kept) {
            if (line.startsWith(u'[')) sec = line.trimmed();
            if (sec == QLatin1String("[Default Applications]") && line.startsWith(mime + QLatin1Char('=')))
                claimed = true;
        }
        if (!claimed) additions << mime + QLatin1Char('=') + kDesktopId;
    }
    if (!additions.isEmpty()) {
        if (sectionAt < 0) {
            if (!kept.isEmpty()) kept << QString();
            kept << QStringLiteral("[Default Applications]");
            sectionAt = int(kept.size()) - 1;
        }
        for (int i = 0; i < additions.size(); ++i) kept.insert(sectionAt + 1 + i, additions[i]);
    }
    if (kept == lines) return;
    writeText(path, kept.join(u'\n') + QLatin1Char('\n'));
}

void writeAssociation(const QStringList& extensions) {
    const QStringList mimes = mimeTypesFor(extensions);
    if (extensions.isEmpty()) {
        // Nothing of ours is left: remove our files only.
        for (const QString& p : {DesktopEntryPath(), MimePackagePath()}) QFile::remove(p);
        QFile::remove(iconPath());
        updateDefaults({});
    } else {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<!-- Written by Corvanta; removed when its file association is switched off. -->\n"
                                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
        QStringList done;
        for (const StatementType& t : kTypes) {
            if (!mimes.contains(QLatin1String(t.mime)) || done.contains(QLatin1String(t.mime))) continue;
            done << QLatin1String(t.mime);
            xml += QStringLiteral("  <mime-type type=\"%1\">\n    <comment>%2</comment>\n    <glob pattern=\"%3\"/>\n"
                                  "    <glob pattern=\"%4\"/>\n  </mime-type>\n")
                       .arg(QLatin1String(t.mime), QLatin1String(t.comment), QLatin1String(t.glob),
                            QString::fromLatin1(t.glob).toUpper());
        }
        xml += QStringLiteral("</mime-info>\n");
        writeText(MimePackagePath(), xml);

        QDir().mkpath(QFileInfo(iconPath()).absolutePath());
        QPixmap icon(256, 256);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            PaintCorvantaEmblem(p, QRectF(8, 8, 240, 240));
        }
        icon.save(iconPath(), "PNG");

        QString exec = shell::ProgramPath();
        exec.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Corvanta Personal Finance\n"
                                             "Comment=Import a bank statement into Corvanta\n"
                                             "Exec=\"%1\" %f\nIcon=%2\nTerminal=false\nNoDisplay=true\n"
                                             "MimeType=%3;\nX-Corvanta-Extensions=%4;\n%5=true\n")
                                  .arg(exec, iconPath(), mimes.join(u';'), extensions.join(u';'), kMarker);
        writeText(DesktopEntryPath(), entry);
        updateDefaults(mimes);
    }
    runIfPresent(QStringLiteral("update-mime-database"), {dataHome() + QStringLiteral("/mime")});
    runIfPresent(QStringLiteral("update-desktop-database"), {dataHome() + QStringLiteral("/applications")});
}

} // namespace

QString DesktopEntryPath() { return dataHome() + QStringLiteral("/applications/") + kDesktopId; }
QString MimePackagePath() { return dataHome() + QStringLiteral("/mime/packages/corvanta-statements.xml"); }
QString MimeAppsListPath() { return configHome() + QStringLiteral("/mimeapps.list"); }

void RegisterFileType(const QString& extension) {
    const QString ext = extension.toUpper();
    bool known = false;
    for (const StatementType& t : kTypes) known = known || ext == QLatin1String(t.extension);
    if (!known) return;
    QStringList exts = registeredExtensions();
    if (!exts.contains(ext)) exts << ext;
    writeAssociation(exts);
}

void UnregisterFileType(const QString& extension) {
    const QString ext = extension.toUpper();
    QStringList exts = registeredExtensions();
    if (!exts.contains(ext)) return; // not ours: nothing is removed
    exts.removeAll(ext);
    writeAssociation(exts);
}

} // namespace cv
