#pragma once
// The small pictures of the register's rows ("SCHEDULE", "ALLOCATED",
// "TRANSFER", "BLANK" and their variants with an attachment "ASCHEDULE",
// "AALLOCATED", "ATRANSFER", "ATTACH"), and "PLUS" of the report rows.
#include <QIcon>
#include <QString>
#include <QStringList>

namespace cv {

QStringList RegisterRowIconKeys();
QIcon RegisterRowIcon(const QString& key);

} // namespace cv
