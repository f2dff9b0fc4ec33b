/*
 * Points the program's globals at a data file in a temporary environment, creates that file and
 * opens the shared connection on it. The other methods work through that one connection, so
 * closing or reopening it affects all code that uses it. The queries each open a read-only
 * recordset and take its first field.
 */
#include "support/DataFileFixture.h"

#include <QDir>

#include "common/ModCorvanta.h"
#include "datafile/DataFile.h"
#include "datafile/DbConnection.h"
#include "datafile/TransferFile.h"
#include "platform/db/Ado.h"

namespace cvtest {

DataFileFixture::DataFileFixture(bool sampleData, const QByteArray& volumeSerial) : m_env(volumeSerial) {
    cv::ReleaseDataConnection();
    m_folder = m_env.dataHome() + QStringLiteral("/Corvanta/");
    QDir().mkpath(m_folder);
    // Kept in the object because reopen() needs the same password the file was created with.
    m_password = cv::GetVolumeSerial();
    cv::mod::DataFolder = m_folder;
    cv::mod::DataFileName = QStringLiteral("Corvanta.dat");
    cv::mod::TempFolder = m_env.tempDir();
    cv::SetTransferFileName();
    cv::CreateDataFile(m_folder, QStringLiteral("Corvanta.dat"), m_password, !sampleData);
    cv::OpenConnection(path(), m_password);
}

DataFileFixture::~DataFileFixture() {
    // This body runs before m_env is destroyed, so the connection is released first.
    cv::ReleaseDataConnection();
    cv::mod::DataFolder.clear();
    cv::mod::DataFileName.clear();
    cv::mod::TransferFileName.clear();
}

cv::db::Connection& DataFileFixture::connection() { return cv::DataConnection(); }

void DataFileFixture::close() {
    if (cv::DataConnection().State() != cv::db::adStateClosed) cv::DataConnection().Close();
}

void DataFileFixture::reopen() {
    close();
    cv::OpenConnection(path(), m_password);
}

// Each pass copies the whole table, earlier copies included: 10 rows and three passes give 80.
void DataFileFixture::doubleTransactions(int times) {
    for (int i = 0; i < times; ++i)
        cv::DataConnection().Execute(QStringLiteral(
            "INSERT INTO tblTransactions (AccountID, TransferID, CategoryID, PaymentID, PayeeID, AllocatedItem, Amount, "
            "Reference, Description, [Date], BankChk, BankRec, BankSch) SELECT AccountID, 0, CategoryID, PaymentID, "
            "PayeeID, 0, Amount, Reference, Description, [Date], BankChk, BankRec, BankSch FROM tblTransactions"));
}

double DataFileFixture::number(const QString& sql) {
    cv::db::Recordset rs;
    rs.Open(sql, cv::DataConnection(), cv::db::adOpenStatic, cv::db::adLockReadOnly);
    // A query without rows gives 0, which looks the same as a stored zero.
    return rs.Eof() ? 0.0 : rs.Fields(0).Value().toDouble();
}

QString DataFileFixture::text(const QString& sql) {
    cv::db::Recordset rs;
    rs.Open(sql, cv::DataConnection(), cv::db::adOpenStatic, cv::db::adLockReadOnly);
    return rs.Eof() ? QString() : rs.Fields(0).Value().toString();
}

} // namespace cvtest
