#pragma once
// The transfer file beside the data file: its first line holds the
// scrambled database password the data file was last written with, the
// rest a copy of the settings, the custom reports and the quote lists, so
// that the data file can move to another computer.
#include <QList>
#include <QString>

namespace cv {

inline constexpr const char* ReportsKey = "Software\\Corvanta 2.0\\Reports";
inline constexpr const char* StocksKey = "Software\\Corvanta 2.0\\Stocks";
inline constexpr const char* CurrencyKey = "Software\\Corvanta 2.0\\Currency";

// The transfer file's name for a data file's name: up to the first ".dat"
// (lower case), then "tfr"; "Corvanta.tfr" for a name without ".dat".
QString transferNameFor(const QString& dataFileName);

// Sets mod::TransferFileName (the transfer file's full path) from
// mod::DataFolder and mod::DataFileName; an empty DataFileName keeps it.
void SetTransferFileName();

// The password line for a password: the scrambled "999@" + password.
QString encodeTransferPassword(const QString& password);
// The password a (trimmed) password line stands for: the scrambled form,
// or the older cipher form when that does not give a number.
QString decodeTransferPassword(const QString& line);
// The most a transfer file's first line may take, line end included: the
// password line is 56 characters in its current form and 32 in the older
// one, so a longer first line is no password line but a damaged file.
inline constexpr qint64 TransferPasswordLineLimit = 512;
// The most a whole transfer file may take: the settings, custom reports and
// quote lists of a household fill a few kilobytes; a larger file is damaged.
inline constexpr qint64 TransferFileLimit = qint64(16) << 20;
// The first line of the transfer file at `path`, trimmed, read as a named
// file is (a pipe or folder refused at once, never waited on) and never more
// than TransferPasswordLineLimit bytes of it. False with the reason in words
// for a message ("it is not a plain file", "it is damaged: ...") when the
// file cannot be read, its first line is longer than a password line can
// be, or the file is larger than TransferFileLimit.
bool readTransferPasswordLine(const QString& path, QString* line, QString* why);
// The same, empty when the file cannot be read or is damaged.
QString readTransferPasswordLine(const QString& path);

// Replaces the transfer file by one holding only the password line of this
// computer. Failures are shown ("Save File").
void WriteTransferPassword();
// Writes the whole transfer file (password line, then the settings,
// reports, stocks and currency sections) in one go. Throws on failure.
void WriteTransferFile();
// Puts this computer's password line at the top of the transfer file and
// keeps the rest of it (written as soon as the data file is re-keyed).
// Returns false when the file could not be written; that is shown ("Save
// File"), and the next start finds the data file under the new key.
bool RewriteTransferPasswordLine();

// One value that reading the transfer file writes into the settings store.
struct TransferValue {
    QString key;   // registry key path
    QString name;
    QString value;
    bool operator==(const TransferValue& o) const { return key == o.key && name == o.name && value == o.value; }
};

// The section lines of a transfer file's text turned into settings writes.
QList<TransferValue> parseTransferText(const QString& text);
// The body of a transfer file (its sections) from the settings store.
QString buildTransferBody();
// Writes the transfer file's sections into the settings store (current
// user). Throws when the file cannot be read or is larger than
// TransferFileLimit; nothing is written then.
void ReadTransferFile();

} // namespace cv
