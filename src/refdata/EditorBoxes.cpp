/*
 * Builds a text box of fixed height and keeps its text within a character limit by trimming after
 * each change.
 */
#include "refdata/EditorBoxes.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace cv::refdata {

void limitText(QPlainTextEdit* box, int maxChars) {
    const QString t = box->toPlainText();
    if (t.size() <= maxChars) return;
    // Without the block, setPlainText() would emit textChanged and call this function again from
    // within itself.
    const QSignalBlocker block(box);
    box->setPlainText(t.left(maxChars));
    box->moveCursor(QTextCursor::End);
}

QPlainTextEdit* descriptionBox(int maxChars, int lines, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    const int line = QFontMetrics(box->font()).lineSpacing();
    box->setFixedHeight(line * lines + 12);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxChars] { limitText(box, maxChars); });
    return box;
}

} // namespace cv::refdata
