#pragma once
// Whether a record dialog opens for a new record or on a stored one, as the
// panes and the other dialogs hand it to the dialog families.
#include <QString>

namespace cv {

enum class DialogMode { Add, Edit };

// The word a dialog keeps of its mode where it is read as text (a dialog's
// "cvTag" property): "ADD" or "EDIT".
inline QString dialogModeWord(DialogMode mode) {
    return mode == DialogMode::Edit ? QStringLiteral("EDIT") : QStringLiteral("ADD");
}

} // namespace cv
