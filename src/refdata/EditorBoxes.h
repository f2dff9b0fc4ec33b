#pragma once
// Small pieces the account and bank windows build themselves from: a
// several-line description box that takes at most so many characters.
// (Their push buttons come from dialogButton in platform/ui/ModalDialog.h.)
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace cv::refdata {

// A description box: several lines, a vertical scroll bar, at most
// maxChars characters (longer text, typed or pasted, is cut), Tab moves on.
QPlainTextEdit* descriptionBox(int maxChars, int lines, QWidget* parent);
// The text of a box with its ends cut to at most maxChars characters.
void limitText(QPlainTextEdit* box, int maxChars);

} // namespace cv::refdata
