#pragma once
// The parts of the main window's left panels: the panel itself (the width
// and look every pane's panel shares, hidden until its pane shows), its
// headings, command buttons, captions, check boxes and date boxes.
#include <QString>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace cv::panel {

// A hidden left panel of that object name with its column layout.
QFrame* leftPanel(QWidget* parent, const QString& name, QVBoxLayout** layout);
// Makes a frame such a panel (for a panel that is a frame of its own kind).
void makeLeftPanel(QFrame* frame, const QString& name, QVBoxLayout** layout);
QLabel* heading(QWidget* parent, QVBoxLayout* layout, const QString& text);
// A command button added to the panel's column.
QPushButton* button(QWidget* parent, QVBoxLayout* layout, const QString& name, const QString& caption);
// A caption, a check box and a date box, placed by the caller.
QLabel* label(QWidget* parent, const QString& name, const QString& caption);
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption);
QDateEdit* datePicker(QWidget* parent, const QString& name);

} // namespace cv::panel
