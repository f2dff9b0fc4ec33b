#pragma once
// The import's date check: a statement file's date text read in the order of
// day, month and year that the user chose. The importer checks every row's
// date with it, the import dialog the CSV preview's date column, and the QIF
// reader asks it whether a line of a list holds a date, so that a date is a
// date in the same forms everywhere.
#include <QString>

namespace cv {

// The answer of the date check, and of an import write (which is refused
// only for its date): taken, or refused with the warning the user is to see
// in an "Import Warning" box. A lone part shorter than 8 is refused without
// a warning; the caller then says what it makes of it.
struct ImportVerdict {
    bool taken = true;
    QString warning;
    // Taken, but nothing was written: the same row is already there (the
    // duplicate check of an investment line).
    bool alreadyThere = false;
    explicit operator bool() const { return taken; }
};

// dateText is rewritten in place (to the regional short date when taken);
// order: 1 day/month/year, 2 month/day/year, 3 year/month/day. Shows nothing.
ImportVerdict builtInImportDateCheck(QString& dateText, int order);

// Whether the check takes the text as a date in one of the three orders: a
// reader that does not know the order the user will choose asks this.
bool readsAsImportDate(const QString& dateText);

} // namespace cv
