#pragma once
// The database password of this computer and the opening of the shared
// connection to the data file.
#include <QString>

namespace cv {

// This computer's database password: the machine's volume serial read as a
// signed 32-bit number, its magnitude in decimal digits (no sign, no leading
// zeros); "0" when the machine has no identity.
QString GetVolumeSerial();

// Opens DataConnection() on the data file with the password (client-side
// cursors). Failures reach the caller as db::AdoError.
void OpenConnection(const QString& path, const QString& password);
// Closes DataConnection() when it is open.
void CloseConnection();

} // namespace cv
