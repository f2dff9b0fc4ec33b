#pragma once
// The update server's reply: records "key@@value@@sha256" separated by
// "#||#", the record before the last one the marker "CHECKSUM". Reading it
// and the values in it (versions, dates, file names) without any window.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

namespace cv::updater {

// A reply that cannot be read: the run ends with its text.
class ReplyError : public std::runtime_error {
public:
    explicit ReplyError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

struct UpdateRecord {
    QString key;      // exactly as sent ("version", "file", ...)
    QString value;    // the text between the first and the second "@@"
    QString checksum; // the text after the second "@@": a file's SHA-256
};

struct UpdateReply {
    bool markerFound = false;
    QList<UpdateRecord> records; // in reply order, blank records left out
};

// Reads a reply: line breaks removed, cut at "#||#", the marker tested
// (any case, nothing around it). Throws ReplyError for a reply without a
// marker record or a record without "@@". With an unmatched marker no
// record is read.
UpdateReply parseUpdateReply(const QString& reply);

// A program version as numbers: "2.12" is 2 and 12. Text that does not
// start with a number reads as 0.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
};
ProgramVersion readProgramVersion(const QString& text);
// True when a is older than b: majors compared first, then minors.
bool olderThan(const ProgramVersion& a, const ProgramVersion& b);

// A dd/mm/yyyy date read by position (day: characters 1-2, month: 4-5,
// year: the last four); a day or month beyond its range carries over.
// Throws ReplyError when a part is not a number.
QDate readServerDate(const QString& value);
// True when the server's date is later than the local one (a null local
// date is earlier than any date; a null server date is later than none).
bool laterThan(const QDate& server, const QDate& local);

// The local name of an update file: the last segment of the address less
// its first four characters. Empty when that is not a plain file name
// (letters, digits, ".", "_" and "-"; not "." or ".."), or when it is the
// name of a file the programs keep for themselves (the program folder's
// lock, the install's journal, part and kept files): a download never takes
// their place.
QString updateFileName(const QString& address);
// The SHA-256 a record carries, as 32 bytes; empty when the text is not
// 64 hexadecimal digits.
QByteArray readChecksum(const QString& text);

} // namespace cv::updater
