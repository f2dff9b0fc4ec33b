/*
 * Turns the machine's volume serial into a password text, and opens and closes the one connection
 * that DataConnection() returns.
 */
#include "datafile/DbConnection.h"

#include "common/ModCorvanta.h"
#include "platform/MachineIdentity.h"
#include "platform/db/Ado.h"

namespace cv {

QString GetVolumeSerial() {
    // A serial of 0xFFFFFFFE becomes -2 here and ends as "2".
    const qint32 signedSerial = static_cast<qint32>(machineVolumeSerial());
    // Widened first, so the lowest serial (-2^31) has a magnitude too.
    const qint64 magnitude = signedSerial < 0 ? -static_cast<qint64>(signedSerial) : static_cast<qint64>(signedSerial);
    return QString::number(magnitude);
}

void OpenConnection(const QString& path, const QString& password) {
    db::Connection& c = DataConnection();
    c.CursorLocation = db::adUseClient;
    c.Open(db::connectionString(path, password), QString(), QString(), -1);
}

void CloseConnection() {
    // Closing a closed connection is an error in ADO; with this check a repeated call does
    // nothing.
    if (DataConnection().State() != db::adStateClosed) DataConnection().Close();
}

} // namespace cv
