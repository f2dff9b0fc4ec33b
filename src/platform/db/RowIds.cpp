/*
 * Reads the last rowid SQLite keeps per connection, testing for a null handle first.
 */
#include "platform/db/RowIds.h"

#include <sqlcipher/sqlite3.h>

namespace cv::db {

long long lastInsertedId(const Connection& connection) {
    sqlite3* db = connection.handle();
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

} // namespace cv::db
