#pragma once
// Reading a recordset's fields by position, for loops over many rows: the
// position is found once by name, and each value is read as value() and the
// Variant's conversion would read it, without building a Variant.
#include <QDate>
#include <QString>

#include "platform/db/Ado.h"

namespace cv::db {

// The position of a field (as for Recordset::Fields(int)), by name in any
// case; adErrItemNotFound when there is none.
int fieldIndex(const Recordset& rs, const QString& name);

// The current row's field at a position. Null reads as 0, "" and an
// invalid date.
bool fieldIsNull(const Recordset& rs, int field);
long long fieldInteger(const Recordset& rs, int field);
double fieldNumber(const Recordset& rs, int field);
QString fieldText(const Recordset& rs, int field);
QDate fieldDate(const Recordset& rs, int field);

} // namespace cv::db
