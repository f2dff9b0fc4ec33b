/*
 * Builds the filter text for the open and save dialogs and runs both through one helper, which
 * sends a request to the message service and makes the chosen name absolute. The filter and the
 * save dialog's extension match skip empty patterns by the same rule.
 */
#include "common/FileDialogs.h"

#include "common/ModPaths.h"
#include "platform/MessageService.h"

#include <QDir>

namespace cv {
namespace {

// Returns positions in the original tables, so a pattern still finds its description after a
// skipped slot: "*.dat", "", "*.qif" gives 0 and 2.
QList<int> usedPairs(const QStringList& patterns) {
    QList<int> used;
    for (int i = 0; i < patterns.size(); ++i)
        if (!patterns[i].trimmed().isEmpty()) used << i;
    return used;
}

QString showDialog(bool save, const QString& title, const QStringList& patterns,
                   const QStringList& descriptions, QString& folder, const QString& extension) {
    // Only an empty folder is filled in; the chosen file's folder is not written back.
    if (folder.isEmpty()) folder = QDir::currentPath();
    FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.filter = BuildFileFilter(patterns, descriptions);
    request.initialFolder = folder;
    request.defaultExtension = extension;
    // A name typed as it stands is one file from here on, whatever folder
    // the program is in when it opens it.
    const QString chosen = messages().fileDialog(request);
    // A blank answer is passed on untouched, so a cancel still reaches the caller as empty.
    return chosen.trimmed().isEmpty() ? chosen : absoluteUserPath(chosen);
}

} // namespace

QString BuildFileFilter(const QStringList& patterns, const QStringList& descriptions) {
    QStringList parts;
    for (int i : usedPairs(patterns)) {
        // value() gives an empty description when that table is the shorter one.
        const QString description = descriptions.value(i);
        parts << description + QLatin1String(" (") + patterns[i] + QLatin1Char(')') << patterns[i];
    }
    return parts.join(QLatin1Char('|'));
}

QString ShowOpenFileDialog(const QString& title, const QStringList& patterns,
                           const QStringList& descriptions, QString& folder) {
    return showDialog(false, title, patterns, descriptions, folder, QString());
}

QString ShowSaveFileDialog(const QString& title, const QStringList& patterns,
                           const QStringList& descriptions, QString& folder, QString& extension) {
    const QString chosen = showDialog(true, title, patterns, descriptions, folder, extension);
    const QString tail = chosen.right(4).toLower();
    if (!chosen.isEmpty()) {
        // "Bank.QIF" has the tail ".qif", which matches "*.qif"; with no match, extension keeps
        // the value it came in with.
        for (int i : usedPairs(patterns))
            if (tail == patterns[i].right(4).toLower()) extension = patterns[i].toLower();
    }
    return chosen;
}

} // namespace cv
