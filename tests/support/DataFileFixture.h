#pragma once
// A fresh encrypted data file for a test: a TempEnv, a data file created
// with its schema and seed rows (and, when asked, the sample data) in
// $XDG_DATA_HOME/Corvanta/Corvanta.dat, and cv::DataConnection() open on
// it. The connection is closed and the globals cleared on destruction.
#include <QByteArray>
#include <QString>

#include "support/TempEnv.h"

namespace cv::db { class Connection; }

namespace cvtest {

class DataFileFixture {
public:
    explicit DataFileFixture(bool sampleData = true, const QByteArray& volumeSerial = "123456789");
    ~DataFileFixture();
    DataFileFixture(const DataFileFixture&) = delete;
    DataFileFixture& operator=(const DataFileFixture&) = delete;

    TempEnv& env() { return m_env; }
    // The data file's path, its folder (with a trailing "/") and its database password.
    QString path() const { return m_folder + QStringLiteral("Corvanta.dat"); }
    QString folder() const { return m_folder; }
    QString password() const { return m_password; }

    // cv::DataConnection(), open on the file.
    cv::db::Connection& connection();
    // Closes and opens the connection again (as a new start would).
    void reopen();
    void close();

    // Doubles the transactions `times` times through the connection: copies
    // of the rows there are (neither split items nor transfers), committed.
    void doubleTransactions(int times);

    // The first column of the first row of a query, as a double / text.
    double number(const QString& sql);
    QString text(const QString& sql);

private:
    TempEnv m_env;
    QString m_folder;
    QString m_password;
};

} // namespace cvtest
