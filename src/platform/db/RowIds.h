#pragma once
// The counter value of the row the connection inserted last, for writers
// that insert through a bound statement (Connection::Execute with
// parameters) and need the new row's id without reading it back.
#include "platform/db/Ado.h"

namespace cv::db {

// 0 when the connection has inserted nothing (or is closed).
long long lastInsertedId(const Connection& connection);

} // namespace cv::db
