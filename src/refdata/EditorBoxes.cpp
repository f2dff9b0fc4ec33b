#include "refdata/EditorBoxes.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>


namespace cv::refdata {

QPushButton* commandButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    QString tip = caption;
    tip.replace(QLatin1String("&&"), QLatin1String("\x01"));
    tip.remove(QLatin1Char('&'));
    tip.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

void limitText(QPlainTextEdit* box, int maxChars) {
    const QString t = box->toPlainText();
    if (t.size() <= maxChars) return;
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
