#pragma once
// "Today" and "now" for the whole program. Tests fix them; the program
// reads the system clock.
#include <QDate>
#include <QDateTime>

namespace cv {

QDate today();
QDateTime now();
// Fixes the clock at the given moment (invalid: back to the system clock).
void setFixedNow(const QDateTime& moment);

} // namespace cv
