#pragma once
// A recordset's fields by position, for loops over many rows: the position
// is found once by name, and a field read as Null or not without building a
// Variant.
#include <QString>

#include "platform/db/Ado.h"

namespace cv::db {

// The position of a field (as for Recordset::Fields(int)), by name in any
// case; adErrItemNotFound when there is none.
int fieldIndex(const Recordset& rs, const QString& name);

// The current row's field at a position is Null.
bool fieldIsNull(const Recordset& rs, int field);

} // namespace cv::db
