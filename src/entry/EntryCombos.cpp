#include "entry/EntryCombos.h"

#include <QLineEdit>

#include "common/ui/ModForms.h"

namespace cv {

void selectId(QComboBox* combo, int id) { combo->setCurrentIndex(GetComboIndexByItemData(combo, id)); }

int SelectedIndex(const QComboBox* combo) {
    const int i = combo->currentIndex();
    if (i < 0) return -1;
    if (combo->isEditable() && combo->currentText() != combo->itemText(i)) return -1;
    return i;
}

int selectedData(const QComboBox* combo) {
    const int i = SelectedIndex(combo);
    return i < 0 ? 0 : combo->itemData(i, Qt::UserRole).toInt();
}

void RestoreTyped(QComboBox* combo, const QString& text, int index) {
    if (index >= 0 && index < combo->count() && combo->itemText(index) == text) {
        combo->setCurrentIndex(index);
        return;
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

QComboBox* makeEntryCombo(bool editable, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    if (editable) {
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->lineEdit()->setMaxLength(100 + 1); // longer names are refused on save
    }
    c->setMaxVisibleItems(16);
    return c;
}

} // namespace cv
