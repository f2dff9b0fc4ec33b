/*
 * Sorts out whether a text names a web address, a document or a program, and hands it to desktop()
 * as a URL or a program start. Both ShellOpen and ShellOpenWithArgs test for a scheme before they
 * treat the text as a path, so a text with a foreign scheme is refused and not tried as a file.
 * Failures come back as the shell's numbers; only StartCalculator shows a message.
 */
#include "common/Shell.h"

#include "platform/Desktop.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace cv {
namespace {

bool isWebScheme(const QString& scheme) {
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// "name:" at the start, the way an address names its scheme; a single
// letter is a Windows drive, not a scheme.
bool hasScheme(const QString& text) {
    // The "+" after the second bracket asks for at least two characters before the colon: "C:/x"
    // does not match, "mailto:x" does.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return re.match(text).hasMatch();
}

int openWebAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    // This refuses the schemes that hasScheme lets through, such as "file:" and "mailto:", and
    // also an address without a host, such as "http:page".
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty()) return SE_ERR_ACCESSDENIED;
    return desktop().openUrl(url) ? ShellStarted : SE_ERR_NOASSOC;
}

// A regular file (a link to one counts), or the shell's refusal.
int checkRegularFile(const QFileInfo& fi) {
    if (!fi.exists() && !fi.isSymLink()) return SE_ERR_FNF;
    if (!fi.exists()) return SE_ERR_FNF; // dangling link
    // 0 means no refusal, so callers can test the result as a condition. A folder exists but gives
    // 5.
    return fi.isFile() ? 0 : SE_ERR_ACCESSDENIED;
}

int openDocument(const QString& path) {
    const QFileInfo fi(path);
    if (const int refused = checkRegularFile(fi)) return refused;
    return desktop().openUrl(QUrl::fromLocalFile(fi.absoluteFilePath())) ? ShellStarted : SE_ERR_NOASSOC;
}

QString normalizedPath(const QString& text) {
    QString p = text.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace

int ShellOpen(const QString& target, QString& verb) {
    if (verb.isEmpty()) verb = QStringLiteral("Open");
    // The cast picks the const overload. Without it the call would match this function again and
    // never end.
    return ShellOpen(target, static_cast<const QString&>(verb));
}

int ShellOpen(const QString& target, const QString& verb) {
    Q_UNUSED(verb) // Open and Edit both go to the associated program
    const QString t = target.trimmed();
    if (t.isEmpty()) return SE_ERR_FNF;
    if (hasScheme(t)) return openWebAddress(t);
    const QString path = normalizedPath(t);
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive) && !QFileInfo::exists(path))
        return openWebAddress(QStringLiteral("http://") + t);
    return openDocument(path);
}

int ShellOpenWithArgs(const QString& file, const QString& parameters, const QString& folder) {
    const QString f = file.trimmed();
    if (f.isEmpty()) return SE_ERR_FNF;
    // Tested before the lookup, so a file of this name beside the program is not considered.
    if (f.compare(QLatin1String("calc.exe"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("calc"), Qt::CaseInsensitive) == 0)
        return StartCalculator() ? ShellStarted : SE_ERR_FNF;
    if (hasScheme(f)) return openWebAddress(f);

    QString path = normalizedPath(f);
    if (!path.contains(QLatin1Char('/'))) {
        const QString beside = QDir(programFolder()).filePath(path);
        // The entry beside the program need not be executable, so a bare document name is found
        // there too; the PATH search finds executables only.
        path = QFileInfo::exists(beside) ? beside : QStandardPaths::findExecutable(path);
        if (path.isEmpty()) return SE_ERR_FNF;
    }
    const QFileInfo fi(path);
    if (const int refused = checkRegularFile(fi)) return refused;
    const QString work = normalizedPath(folder);
    // Checked before documents and programs part ways, so a missing working folder also stops a
    // document from opening.
    if (!work.isEmpty() && !QFileInfo(work).isDir()) return SE_ERR_PNF;
    if (!fi.isExecutable()) return openDocument(fi.absoluteFilePath());
    // Quotes keep words together: a "b c" gives the two arguments a and b c.
    const QStringList args = QProcess::splitCommand(parameters);
    return desktop().startProgram(fi.absoluteFilePath(), args, work) ? ShellStarted : SE_ERR_ACCESSDENIED;
}

bool StartCalculator() {
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(name));
        // The first calculator found decides the result; later names are not tried when its start
        // fails.
        if (!exe.isEmpty()) return desktop().startProgram(QFileInfo(exe).absoluteFilePath(), {}, QString());
    }
    MsgBox(QStringLiteral("No calculator was found. Please install one of gnome-calculator, kcalc, "
                          "galculator, mate-calc or xcalc."),
           vbExclamation, appTitle());
    return false;
}

} // namespace cv
