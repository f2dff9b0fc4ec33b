#pragma once
// Controls the reference-data editors share: the multi-line description box
// with its length limit, a combo box that can be locked (shown as it is,
// its text and choice unchangeable) as the editors lock a name, and the
// command buttons and frame of a record editor.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <initializer_list>

#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/ModalDialog.h"

class QFormLayout;
class QLayout;
class QVBoxLayout;

namespace cv {

// The command buttons of a record editor (addRecordButtons makes them).
struct RecordButtons {
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdHelp = nullptr;
};

// The Save, Add New, Close, Delete and Help buttons of a record editor, in
// its RecordButtons cmdAccept, cmdNew, cmdCancel, cmdDelete and cmdHelp
// (which are also their object names), each wired to the editor's Save, AddNew, reject,
// Delete and the help page, which F1 in the editor opens too. Save is the
// default button; Delete waits for a stored record.
template <class Editor> void addRecordButtons(Editor* editor, int helpId) {
    makeRecordButtons(editor);
    editor->cmdDelete->setEnabled(false);
    QObject::connect(editor->cmdAccept, &QPushButton::clicked, editor, [editor] { editor->Save(); });
    QObject::connect(editor->cmdNew, &QPushButton::clicked, editor, [editor] { editor->AddNew(); });
    QObject::connect(editor->cmdCancel, &QPushButton::clicked, editor, [editor] { editor->reject(); });
    QObject::connect(editor->cmdDelete, &QPushButton::clicked, editor, [editor] { editor->Delete(); });
    setWindowHelp(editor, {editor->cmdHelp}, helpId);
}

// The labelled fields of a record editor, the labels right-aligned.
QFormLayout* recordForm();
// A record editor's window: the form, and its buttons stacked at the right.
void frameFormAndButtons(QWidget* editor, QLayout* form, std::initializer_list<QPushButton*> buttons);

// A button of the list, merge and name windows: the caption without its
// '&' as the tip, never pressed by Enter unless it is the default, at least
// 96 wide.
QPushButton* windowButton(QWidget* parent, const char* caption, const char* name);
// A button column: `top` from the top down, then a gap and `bottom` at the foot.
QVBoxLayout* splitButtonColumn(const QList<QPushButton*>& top, const QList<QPushButton*>& bottom);
// The window's layout: the content taking the width, the buttons at the right.
void frameBesideButtons(QWidget* window, QWidget* content, QLayout* buttons);
void frameBesideButtons(QWidget* window, QLayout* content, QLayout* buttons);

class DescriptionBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DescriptionBox(int maxLength, QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text.left(m_maxLength)); }
    // While the box has the focus, `button` is not the default button, so
    // that Enter makes a new line; it is the default again on leaving.
    void releaseDefaultWhileFocused(QPushButton* button) { m_defaultButton = button; }
    // Enter in the box clicks `button` instead of making a new line.
    void enterClicks(QPushButton* button) { m_enterButton = button; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clip();
    int m_maxLength;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_enterButton = nullptr;
};

// A typable combo box that can be locked; key releases complete the typed
// text from its entries.
class NameCombo : public QComboBox {
    Q_OBJECT
public:
    explicit NameCombo(int maxLength, QWidget* parent = nullptr);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_locked = false;
};

} // namespace cv
