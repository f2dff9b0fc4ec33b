/*
 * Writes and reads the text file that carries a password line and a copy of the registry settings
 * between computers. Writing turns the volume serial into the password line, gathers the registry
 * values under four section headers and replaces the file in one step. Reading goes the other way:
 * the bytes are size-checked, decoded from Windows-1252, parsed into a list and only then stored
 * in the registry. The password line can also be read or replaced without parsing the sections.
 * The writers work on the path in mod::TransferFileName, so SetTransferFileName has to have run
 * before those that do not call it themselves.
 */
#include "datafile/TransferFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

#include "common/ModCorvanta.h"
#include "platform/DataFileLock.h"
#include "platform/ModRegAPI.h"
#include "platform/SafeFiles.h"
#include "platform/TextCodec.h"
#include "datafile/DbConnection.h"
#include "datafile/clsCipher.h"
#include "datafile/clsRCA.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"

namespace cv {

namespace {

// buildTransferBody writes these headers and parseTransferText compares whole lines with them,
// case included, so a changed header makes existing files lose that section on reading.
const QString kSettingsHeader = QStringLiteral("[SETTINGS]");
const QString kReportsHeader = QStringLiteral("[REPORTS]");
const QString kStocksHeader = QStringLiteral("[STOCKS]");
const QString kCurrencyHeader = QStringLiteral("[CURRENCY]");

// "Item" and the report's number: the names of the Reports key's values.
bool reportItemNumber(const QString& name, QString* number) {
    // The pattern is anchored at both ends: "Item12" gives "12", while "Item" and "Item12a" do not
    // match.
    static const QRegularExpression re(QStringLiteral("^item(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    if (number) *number = m.captured(1);
    return true;
}

// The transfer file carries what opens the data file: the user's alone.
void writeAtomically(const QString& path, const QByteArray& bytes) {
    QString error;
    // The message travels as local 8-bit text because std::runtime_error holds bytes; describe()
    // decodes it the same way.
    if (!writeFileAtomically(path, bytes, FileAccess::OwnerOnly, &error))
        throw std::runtime_error(error.toLocal8Bit().constData());
}

// The password is this computer's volume serial, so the same data file gets a different line on
// another computer.
QString currentPasswordLine() {
    return encodeTransferPassword(GetVolumeSerial().trimmed());
}

QString describe(const std::exception& e) {
    if (auto* ado = dynamic_cast<const db::AdoError*>(&e)) return ado->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// One rule with the held-file question, which finds a running Corvanta's
// transfer file from its data file.
QString transferNameFor(const QString& dataFileName) { return transferFileNameOf(dataFileName); }

// The folder and name are joined without a separator, so mod::DataFolder must already end with
// one.
void SetTransferFileName() {
    if (mod::DataFileName.isEmpty()) return;
    mod::TransferFileName = mod::DataFolder + transferNameFor(mod::DataFileName);
}

QString encodeTransferPassword(const QString& password) {
    clsRCA rca;
    rca.setProgramKeys();
    // The four-character prefix is what decodeTransferPassword strips with mid(4); the two must
    // change together.
    return rca.Encode(QStringLiteral("999@") + password);
}

QString decodeTransferPassword(const QString& line) {
    const QString trimmed = line.trimmed();
    clsRCA rca;
    rca.setProgramKeys();
    QString password = rca.Decode(trimmed);
    if (password.startsWith(QStringLiteral("999@"))) password = password.mid(4);
    bool numeric = false;
    password.trimmed().toDouble(&numeric);
    // The number test picks the form. A line that decodes to "999@12345" leaves "12345" and is
    // returned; one that leaves letters or nothing is decrypted again from the trimmed line as the
    // older form.
    if (!numeric)
        password = CipherObject().DecryptString(trimmed, transferPassPhrase(), true);
    return password;
}

namespace {

// "it is damaged: ..." for a transfer file larger than any can be.
QString tooLargeText(qint64 size) {
    return QStringLiteral("it is damaged: at %1 bytes it is larger than a transfer file can be (%2 bytes at most)")
        .arg(size)
        .arg(TransferFileLimit);
}

} // namespace

bool readTransferPasswordLine(const QString& path, QString* line, QString* why) {
    // Cleared first, so that every failure leaves the line empty; the one-argument overload relies
    // on this, as it ignores the result.
    line->clear();
    PlainFileHead head;
    if (!readPlainFileHead(path, TransferPasswordLineLimit, &head, why)) return false;
    if (head.size > TransferFileLimit) {
        if (why) *why = tooLargeText(head.size);
        return false;
    }
    // Without a line end in the bytes read, the file is accepted only if those bytes are all of
    // it: a 56-byte file is one password line, a 600-byte one with no line end in its first 512
    // bytes is refused.
    const qsizetype eol = head.bytes.indexOf('\n');
    if (eol < 0 && !head.whole) {
        if (why)
            *why = QStringLiteral("it is damaged: its first line is longer than a password line can be (%1 bytes at most)")
                       .arg(TransferPasswordLineLimit);
        return false;
    }
    QByteArray first = eol < 0 ? head.bytes : head.bytes.left(eol);
    while (first.endsWith('\r')) first.chop(1);
    *line = fromWindows1252(first).trimmed();
    return true;
}

QString readTransferPasswordLine(const QString& path) {
    QString line;
    readTransferPasswordLine(path, &line, nullptr);
    return line;
}

// Any sections already in the file are lost here; RewriteTransferPasswordLine is the one that
// keeps them.
void WriteTransferPassword() {
    try {
        writeAtomically(mod::TransferFileName, toWindows1252(currentPasswordLine() + QStringLiteral("\r\n")));
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error in writing transfer file.") + describe(e), vbInformation,
               QStringLiteral("Save File"));
    }
}

QString buildTransferBody() {
    QString body;
    auto appendValues = [&body](const QString& key, bool skipLocal) {
        RegValueList values;
        short count = 0;
        EnumerateRegValues(HKEY_CURRENT_USER, key, values, count);
        for (int i = 1; i <= count; ++i) {
            const QString name = values.name(i);
            // These three stay out of the file, so reading it on another computer leaves that
            // computer's own values in place.
            if (skipLocal && (name == QLatin1String("Reindex") || name == QLatin1String("DBPath")
                              || name == QLatin1String("LastBackup")))
                continue;
            body += name + QLatin1Char('=') + values.data(i) + QLatin1Char('\n');
        }
    };
    body += kSettingsHeader + QLatin1Char('\n');
    appendValues(settingsKey(), true);

    body += kReportsHeader + QLatin1Char('\n');
    {
        const QString reports = QString::fromLatin1(ReportsKey);
        RegValueList values;
        short count = 0;
        EnumerateRegValues(HKEY_CURRENT_USER, reports, values, count);
        for (int i = 1; i <= count; ++i) {
            body += values.name(i) + QLatin1Char('=') + values.data(i) + QLatin1Char('\n');
            // mid(4) drops "Item", so "Item12" is followed at once by the values of Reports\12.
            // The parser depends on this order, since those lines do not name their report.
            appendValues(reports + QLatin1Char('\\') + values.name(i).mid(4), false);
        }
    }
    body += kStocksHeader + QLatin1Char('\n');
    appendValues(QString::fromLatin1(StocksKey), false);
    body += kCurrencyHeader + QLatin1Char('\n');
    appendValues(QString::fromLatin1(CurrencyKey), false);
    return body;
}

void WriteTransferFile() {
    // Brings the path in line with the current data file name before anything is written.
    SetTransferFileName();
    const QString text = currentPasswordLine() + QStringLiteral("\r\n") + buildTransferBody() + QStringLiteral("\r\n");
    writeAtomically(mod::TransferFileName, toWindows1252(text));
}

bool RewriteTransferPasswordLine() {
    // The rest of the file is kept only when it can be a transfer file's: a
    // damaged one (a pipe, gigabytes) is replaced by the line alone.
    QByteArray rest;
    PlainFileHead head;
    // The old content must be read before the write below replaces the same path.
    if (QFileInfo(mod::TransferFileName).size() <= TransferFileLimit
        && readPlainFileHead(mod::TransferFileName, TransferFileLimit, &head) && head.whole) {
        const qsizetype eol = head.bytes.indexOf('\n');
        // The rest stays as raw bytes, never decoded and encoded again, so the sections come
        // through unchanged.
        if (eol >= 0) rest = head.bytes.mid(eol + 1);
    }
    try {
        writeAtomically(mod::TransferFileName, toWindows1252(currentPasswordLine() + QStringLiteral("\r\n")) + rest);
        return true;
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error in writing transfer file.") + describe(e), vbInformation,
               QStringLiteral("Save File"));
        return false;
    }
}

QList<TransferValue> parseTransferText(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // WriteTransferFile ends only the password line and the body with "\r\n" and uses "\n" inside
    // the body. Its text therefore splits into three pieces (password, body, empty) and is split
    // again at "\n", with leftover "\r" removed.
    if (lines.size() < 4) {
        lines = text.split(QLatin1Char('\n'));
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    }
    enum Section { None, Settings, Reports, Stocks, Currency } section = None;
    QString reportNumber;
    QList<TransferValue> out;
    const QString reportsKey = QString::fromLatin1(ReportsKey);
    for (const QString& line : std::as_const(lines)) {
        if (line == kSettingsHeader) { section = Settings; continue; }
        if (line == kReportsHeader) { section = Reports; reportNumber.clear(); continue; }
        if (line == kStocksHeader) { section = Stocks; continue; }
        if (line == kCurrencyHeader) { section = Currency; continue; }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Skips the password line, which comes before any header, even if it contains "=".
        if (section == None || eq < 0) continue;
        // The split is at the first "=", so "Name=a=b" gives the value "a=b".
        const QString name = line.left(eq);
        const QString value = line.mid(eq + 1);
        switch (section) {
        case Settings: out.append({settingsKey(), name, value}); break;
        case Stocks: out.append({QString::fromLatin1(StocksKey), name, value}); break;
        case Currency: out.append({QString::fromLatin1(CurrencyKey), name, value}); break;
        case Reports: {
            QString number;
            // "Item3=x" is stored under Reports itself and makes 3 the current report; a following
            // "Type=1" goes to Reports\3 until the next item line. Values before the first item
            // line are dropped.
            if (reportItemNumber(name, &number)) {
                out.append({reportsKey, name, value});
                reportNumber = number;
            } else if (!reportNumber.isEmpty()) {
                out.append({reportsKey + QLatin1Char('\\') + reportNumber, name, value});
            }
            break;
        }
        case None: break;
        }
    }
    return out;
}

void ReadTransferFile() {
    // A file larger than any transfer file is told before it is read at all.
    const qint64 size = QFileInfo(mod::TransferFileName).size();
    // A missing file has size 0 here and passes on to the read below, which reports the reason.
    if (size > TransferFileLimit)
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("The transfer file %1 cannot be read: %2.")
                               .arg(mod::TransferFileName, tooLargeText(size)));
    PlainFileHead head;
    QString why;
    if (!readPlainFileHead(mod::TransferFileName, TransferFileLimit, &head, &why))
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("The transfer file %1 cannot be read: %2.").arg(mod::TransferFileName, why));
    // Catches a file that outgrew the limit after the first check, which would otherwise be parsed
    // cut short.
    if (!head.whole)
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("The transfer file %1 cannot be read: %2.")
                               .arg(mod::TransferFileName, tooLargeText(head.size)));
    // Parsing finishes before the first registry write. Values the file does not name are left as
    // they are.
    const QList<TransferValue> values = parseTransferText(fromWindows1252(head.bytes));
    for (const TransferValue& v : values) SetRegString(HKEY_CURRENT_USER, v.key, v.name, v.value);
}

} // namespace cv
