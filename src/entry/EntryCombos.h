#pragma once
// The combo-box habits the entry dialogs share: filling a box through a
// loader of the data-access class, selecting and reading item data, the
// entry combo itself, and the hourglass for the length of a step.
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>

#include "store/ui/ItemListAdapters.h"

namespace cv {

// Fills a combo box through a loader without running its change handling
// and leaves it without selection (and, when editable, without text).
template <class F> void loadCombo(QComboBox* combo, F&& loader) {
    {
        QSignalBlocker block(combo);
        loader(asItems(combo).get());
        combo->setCurrentIndex(-1);
    }
    if (combo->isEditable()) combo->setEditText(QString());
}

// Selects the entry whose item data is `id` (none when no entry has it).
void selectId(QComboBox* combo, int id);
// The index of the entry a combo box has selected: -1 when none is, or when
// the text typed into it no longer is that entry's text.
int SelectedIndex(const QComboBox* combo);
// The item data of the selected entry (SelectedIndex), 0 for none.
int selectedData(const QComboBox* combo);
// Puts a typed name back into a combo box whose list was read again (after
// a write was rolled back): the entry at `index` when it still has that
// text, else the text alone, without a selection, so that the next save
// finds or creates the name afresh.
void RestoreTyped(QComboBox* combo, const QString& text, int index);
// A combo box of an entry dialog; an editable one takes one character more
// than a name may have, so that the save can refuse a name that is too long.
QComboBox* makeEntryCombo(bool editable, QWidget* parent);

// The hourglass for the life of a step, also when it fails.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace cv
