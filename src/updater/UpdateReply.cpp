/*
 * Turns the update server's text into records, and the values in them into versions, dates, file
 * names and checksum bytes. parseUpdateReply only cuts the text up; a value is interpreted when
 * the run passes it to one of the readers. A malformed reply or date throws ReplyError, while an
 * unusable file name or checksum comes back empty for the caller to test.
 */
#include "updater/UpdateReply.h"
#include "platform/InstallJournal.h"
#include "platform/LeadingNumber.h"
#include "platform/ProgramFolderLock.h"

#include <QRegularExpression>

namespace cv::updater {
namespace {

// value is the whole date, used only for the error text, so the message shows what the server sent
// and not just the bad part.
int datePart(const QString& part, const QString& value) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok) throw ReplyError(QStringLiteral("The date \"%1\" in the update server's reply is not a date.").arg(value));
    return n;
}

} // namespace

UpdateReply parseUpdateReply(const QString& text) {
    QString reply = text;
    reply.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QStringList parts = reply.split(QStringLiteral("#||#"));
    if (parts.size() < 2) throw ReplyError(QStringLiteral("The update server's reply holds no CHECKSUM marker."));
    UpdateReply result;
    result.markerFound = parts[parts.size() - 2].compare(QLatin1String("CHECKSUM"), Qt::CaseInsensitive) == 0;
    if (!result.markerFound) return result;
    // Stops before the marker and the part after it. "a@@1#||#CHECKSUM#||#x" gives three parts, so
    // only index 0 is read and "x" is ignored.
    for (qsizetype i = 0; i + 2 < parts.size(); ++i) {
        const QString record = parts[i];
        if (record.trimmed().isEmpty()) continue;
        if (!record.contains(QLatin1String("@@")))
            throw ReplyError(QStringLiteral("The update server's reply holds a record without a value: \"%1\".")
                                 .arg(record.trimmed()));
        const QStringList pieces = record.split(QStringLiteral("@@"));
        // The test above guarantees at least two pieces; a missing checksum becomes empty, and
        // pieces after the third are dropped.
        result.records.append({pieces[0].trimmed(), pieces[1].trimmed(),
                               pieces.size() > 2 ? pieces[2].trimmed() : QString()});
    }
    return result;
}

ProgramVersion readProgramVersion(const QString& text) {
    ProgramVersion v;
    const QString t = text.trimmed();
    v.major = leadingWholeNumber(t);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    // Minors compare as whole numbers, not decimals, so 2.9 is older than 2.12. Without a dot the
    // minor stays 0.
    if (dot >= 0) v.minor = leadingWholeNumber(t.mid(dot + 1));
    return v;
}

bool olderThan(const ProgramVersion& a, const ProgramVersion& b) {
    return a.major != b.major ? a.major < b.major : a.minor < b.minor;
}

QDate readServerDate(const QString& value) {
    const int day = datePart(value.mid(0, 2), value);
    const int month = datePart(value.mid(3, 2), value);
    const int year = datePart(value.right(4), value);
    const QDate first(year, 1, 1);
    if (!first.isValid()) throw ReplyError(QStringLiteral("The date \"%1\" in the update server's reply is not a date.").arg(value));
    // Months are added before days, so excess days run on from the month reached: 31/02/2024 goes
    // from 1 January to 1 February, then 30 days on to 2 March 2024.
    return first.addMonths(month - 1).addDays(day - 1);
}

bool laterThan(const QDate& server, const QDate& local) {
    return server.isValid() && (!local.isValid() || server > local);
}

QString updateFileName(const QString& address) {
    const QString segment = address.section(QLatin1Char('/'), -1);
    // A last segment "new_setup.zip" gives "setup.zip".
    const QString name = segment.mid(4);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (segment.size() <= 4 || name == QLatin1String(".") || name == QLatin1String("..") || !plain.match(name).hasMatch())
        return QString();
    if (name == QLatin1String(ProgramLockName) || isInstallFileName(name)) return QString();
    return name;
}

QByteArray readChecksum(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // fromHex skips characters that are not hexadecimal, so without this test a malformed checksum
    // would still yield some bytes.
    if (!hex.match(text).hasMatch()) return QByteArray();
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace cv::updater
