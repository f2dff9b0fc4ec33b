#pragma once
// A statement file is opened once, as a plain file: without waiting for a
// writer (a pipe or a device put under its name cannot hold the program up),
// checked on the descriptor it was opened with, and read from that same
// descriptor, so the file checked is the file read. A file larger than an
// import can hold is refused before a byte of it is read. The second start
// that hands a statement over and the import that reads it both open it
// here.
#include <QByteArray>
#include <QString>

namespace cv {

// The largest statement file an import takes, in bytes. An import holds the
// file's bytes, its text and the statement read from it at once, several
// times the file's size.
qint64 statementSizeLimit();
// Test seam: another limit (0 restores the real one).
void setStatementSizeLimitForTesting(qint64 bytes);

class StatementFile {
public:
    StatementFile() = default;
    ~StatementFile();
    StatementFile(const StatementFile&) = delete;
    StatementFile& operator=(const StatementFile&) = delete;

    // Opens `path` for reading. False, with the reason in errorString(), when
    // it cannot be opened, is not a plain file or is larger than the limit.
    bool open(const QString& path);
    // The whole file, read from the descriptor open() checked. False, with
    // the reason, on a read failure or a file that grew past the limit.
    bool readAll(QByteArray* bytes);
    void close();
    // Why the file cannot be read, as a clause: "it is a folder".
    QString errorString() const { return m_error; }

private:
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
};

} // namespace cv
