#pragma once
// The number a text starts with, read the way Val reads it ("12abc" is 12,
// "abc" 0), with the few variations the program's readers need.
#include <QString>

namespace cv {

// Where blanks may stand before or inside the number.
enum class NumberBlanks {
    None,     // the number starts at the first character
    Before,   // white space before the number is skipped
    Anywhere, // blanks and tabs are skipped wherever they stand, as Val does
};

// How a leading number is read. Digits are decimal digits of any script; a
// decimal point with more digits may follow. A text that does not start with
// a number reads as 0.
struct NumberReading {
    NumberBlanks blanks = NumberBlanks::Before;
    bool sign = true;      // a leading "+" or "-"
    bool exponent = false; // "E" or "D" with an optional sign and digits
};

// Val itself: blanks anywhere, a sign, decimals and an exponent.
inline constexpr NumberReading valReading{NumberBlanks::Anywhere, true, true};
// A count or an id typed or stored as text: blanks before, no sign.
inline constexpr NumberReading countReading{NumberBlanks::Before, false, false};
// A row key or period code that starts with its digits straight away.
inline constexpr NumberReading keyReading{NumberBlanks::None, false, false};

// The number at the start of `text`; 0 when there is none or it is too
// large for a double.
double leadingNumber(const QString& text, NumberReading how = {});
// Its whole part (decimals cut off); 0 when that does not fit an int.
int leadingWholeNumber(const QString& text, NumberReading how = {});

} // namespace cv
