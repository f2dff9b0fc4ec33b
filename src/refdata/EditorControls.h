#pragma once
// Controls the reference-data editors share: the multi-line description box
// with its length limit, and a combo box that can be locked (shown as it
// is, its text and choice unchangeable) as the editors lock a name.
#include <QComboBox>
#include <QPlainTextEdit>

class QPushButton;

namespace cv {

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
