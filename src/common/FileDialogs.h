#pragma once
// The open and save dialogs every window uses, through the message service
// (so tests script them). The two tables are parallel lists of patterns
// ("*.dat", "*.ofx;*.qif;*.csv") and descriptions ("Data Files"); a pair
// with an empty pattern is not offered (callers' tables may keep a spare
// last slot, as they always did).
#include <QString>
#include <QStringList>

namespace cv {

// The filter text in the Windows form: for each pair, description,
// " (", pattern, ")", "|", pattern; pairs joined by "|".
QString BuildFileFilter(const QStringList& patterns, const QStringList& descriptions);

// Shows the open dialog (the file must exist). An empty `folder` is set to
// the current folder (the caller's variable too). Returns the chosen path,
// or the empty text when cancelled.
QString ShowOpenFileDialog(const QString& title, const QStringList& patterns,
                           const QStringList& descriptions, QString& folder);
// Shows the save dialog (confirms overwriting). `extension` comes in as the
// default extension without a dot ("dat", or empty) and, when the chosen
// name ends with the last four characters of one of the patterns (any
// case), goes back as that pattern in lower case ("*.qif"; the last match
// wins). Returns the chosen path, or the empty text when cancelled.
QString ShowSaveFileDialog(const QString& title, const QStringList& patterns,
                           const QStringList& descriptions, QString& folder, QString& extension);

} // namespace cv
