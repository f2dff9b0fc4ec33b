#pragma once
// The program's date picker: a QDateEdit with a calendar pop-up in the
// regional short date format, in which a date can also be typed whole.
//
// Qt's date box edits field by field and reads each key against the field
// it lands in, so "2/28/2026" typed over a selected date gives 12/28/2026
// and an impossible date is turned into some other one without a word.
// Here a key typed over the selected first field (or the whole text)
// starts a fresh text, edited as in a plain text box; the text is read as
// a whole in the regional order of day, month and year when the user
// presses Enter or Tab or leaves the box. A text that is no date
// ("2/31/2026") is refused visibly: the box beeps, shows the text in red,
// keeps the focus on Enter and Tab, and keeps its last date until the
// text is corrected; hasRefusedEntry() tells a dialog's Save about it.
// Tab and Shift+Tab leave the box whole, as the Windows date picker did;
// the arrow keys still move between its fields and step them.
#include <QDateEdit>
#include <QPalette>

namespace cv {

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // Reads a text being typed, as Enter would: true when the box holds a
    // date afterwards, false when the text was refused.
    bool commitTyping();
    // True while the box shows a typed text that is no date.
    bool hasRefusedEntry() const;

signals:
    // A typed text was refused.
    void entryRefused(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    // True while a typed text is shown (a date set from code ends it).
    bool typing() const;
    void syncState();
    bool freshEntry() const;
    void startTyping(bool fresh);
    void forward(QEvent* event);
    // Reads the typed text; fromKey: Enter or Tab asked (the text is then
    // selected for correction when refused).
    bool commit(bool fromKey);
    void cancelTyping();
    void showTyped();
    // Shows the date the box holds (the typed text stays in m_text).
    void showDate();
    void markRefused(bool refused);
    bool ownText(const QString& text) const;

    bool m_typing = false;
    bool m_refused = false;
    bool m_forwarding = false;
    bool m_freshNext = false;
    QString m_text;
    QPalette m_normalPalette;
};

} // namespace cv
