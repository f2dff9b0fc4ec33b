#pragma once
// Small pieces the account, bank and calculator windows build themselves
// from: a command button with its tool tip, a several-line description box
// that takes at most so many characters, and the labelled rows of a form.
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace cv::refdata {

// A button whose tool tip is its caption without the access-key mark; it
// is never the default button by itself (the window names its default).
QPushButton* commandButton(const QString& caption, QWidget* parent);
// A description box: several lines, a vertical scroll bar, at most
// maxChars characters (longer text, typed or pasted, is cut), Tab moves on.
QPlainTextEdit* descriptionBox(int maxChars, int lines, QWidget* parent);
// The text of a box with its ends cut to at most maxChars characters.
void limitText(QPlainTextEdit* box, int maxChars);

} // namespace cv::refdata
