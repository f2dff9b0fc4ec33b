#pragma once
// Helpers every window uses: selection by key or item data, and scaling
// to the screen's pixel density.
#include <QString>

// The caption helpers moved to the platform; windows find them here as before.
#include "platform/ui/FormCaption.h"

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QWidget;

namespace cv {

class IItemList;
class ListView;

// Makes the row whose key equals `key` exactly (case counts) the selected
// item and scrolls it into view; every other row ends deselected.
void SelectListItemByKey(ListView* list, const QString& key);
// The same for a plain item view; a row's key is the text held in
// `keyRole` of its first column.
void SelectListItemByKey(QAbstractItemView* list, const QString& key, int keyRole = 256 /* Qt::UserRole */);

// The index of the first entry whose item data (Qt::UserRole) equals value, or -1.
int GetComboIndexByItemData(const QComboBox* combo, int value);
int GetComboIndexByItemData(const QListWidget* list, int value);
int GetComboIndexByItemData(const IItemList& list, int value);

// A save a dialog's check refuses: the message in a "Save Warning" box, then
// the focus to the field to mend (none: the focus stays where it is).
void SaveWarning(const QString& message, QWidget* focus = nullptr);

// The screen's horizontal logical pixel density; tests may fix it (0: back to the screen's).
int GetScreenDPI();
void setTestScreenDPI(int dpi);
// On a screen that is not at 96 dpi, multiplies the font size of the window
// and of each of its controls by 96 / dpi, so text keeps the size in pixels
// that the layout (in twips, at a fixed 15 twips a pixel) was made for.
// Positions and sizes already are in fixed pixels and stay as they are.
void ScaleFormForDPI(QWidget* window);

} // namespace cv
