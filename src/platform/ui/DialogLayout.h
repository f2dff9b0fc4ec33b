#pragma once
// The layout the record dialogs share: a grid of labelled fields (the label,
// the field, now and then a button or a note after it), the command buttons
// stacked at the right with Help at the foot, and the margins around both;
// the description box such a dialog ends with; and columns that fit their
// list's width.
#include <QGridLayout>
#include <QString>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <initializer_list>

#include "platform/ui/ModalDialog.h"

class QComboBox;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace cv {

class ListView;

// Builds the grid row by row: column 0 the labels, column 1 the fields
// (which take the spare width), column 2 what follows a field.
class FieldGrid {
public:
    // The labels are made as children of `owner`.
    explicit FieldGrid(QWidget* owner);
    QGridLayout* layout() const { return m_grid; }
    // A label, its field and, when given, a control after the field.
    QLabel* addRow(const char* label, QWidget* field, QWidget* extra = nullptr);
    // A field over the field and extra columns, its label at its top (a
    // description box).
    QLabel* addWideRow(const char* label, QWidget* field);
    // A layout over the field and extra columns, without a label (a row of
    // options).
    void addWideRow(QLayout* row);

private:
    QWidget* m_owner;
    QGridLayout* m_grid;
    int m_row = 0;
};

// The Save, Add New, Close, Delete and Help buttons of a record dialog, made
// in that order into its members cmdAccept, cmdNew, cmdCancel, cmdDelete and
// cmdHelp (also their object names); Save is the default button. The dialog
// wires them itself.
template <class Dialog> void makeRecordButtons(Dialog* dialog) {
    dialog->cmdAccept = dialogButton(dialog, "&Save", "Save", "cmdAccept");
    dialog->cmdNew = dialogButton(dialog, "Add &New", "Add New", "cmdNew");
    dialog->cmdCancel = dialogButton(dialog, "&Close", "Close", "cmdCancel");
    dialog->cmdDelete = dialogButton(dialog, "&Delete", "Delete", "cmdDelete");
    dialog->cmdHelp = dialogButton(dialog, "&Help", "Help", "cmdHelp");
    dialog->cmdAccept->setDefault(true);
}

// The command buttons from the top (a null entry leaves a small gap), then
// the free space, then `foot` (Close, Help) at the bottom.
// A command button with its tool tip that never takes Enter as the
// default button would.
QPushButton* commandButton(QWidget* parent, const QString& caption, const QString& tip);

QVBoxLayout* commandColumn(std::initializer_list<QPushButton*> buttons, std::initializer_list<QPushButton*> foot);
// The dialog's own layout: the content, which takes the spare width, and
// the command column at its right.
QHBoxLayout* frameWithCommands(QWidget* dialog, QLayout* content, QLayout* commands);

// A description box of `height` pixels: a vertical scroll bar, at most
// `maxLength` characters typed or pasted, Tab moves on.
QPlainTextEdit* descriptionBox(QWidget* parent, int maxLength, int height);
// While `box` has the focus, `defaultButton` is not the default button, so
// that Enter makes a new line there; it is the default again when the box
// loses the focus.
void releaseDefaultWhileFocused(QWidget* box, QPushButton* defaultButton);

// A combo box of names (accounts, payees, categories and their like) asks
// for room for its longest entry but needs only a few characters: its dialog
// opens as wide as the names where the screen has room for them, and a name
// of a hundred characters no longer widens the dialog past the screen. The
// open list still shows the whole names as far as the style and the screen
// let it.
void fitNameBox(QComboBox* combo);

// Scales the list's columns in proportion to their widths so that together
// they fill the list's width less its frame and the room of a vertical
// scroll bar (which a longer list shows): the list needs no horizontal
// scroll bar. Columns of width 0 stay hidden; a list whose columns are all
// of width 0 is left alone.
void fitColumnsToWidth(ListView& lv);

} // namespace cv
