#pragma once
// Small pieces the main window's lists share: the View menu's status ticks
// as SQL, amounts in the regional number format, Windows colour numbers,
// and the record id at the start of a row key.
#include <QColor>
#include <QString>

namespace cv {

// The ticks of View > Uncleared, Cleared and Reconciled.
struct ViewTicks {
    bool uncleared = false;
    bool cleared = false;
    bool reconciled = false;
};

// The ticks from a ViewFilterCode as the View setting reads back (1, 3, 5
// one item, 4, 6, 8 two items; anything else all three).
ViewTicks ViewTicksFromCode(int code);

// The status condition for the ticks, ending in "AND" (no blank after it):
// "BankChk = 0 AND BankRec = 0 AND", ..., "1 > 0 AND" for none or all three.
QString ViewFilterFragment(const ViewTicks& ticks);

// An amount in the user's regional number format (regional decimals,
// digit grouping and negative form).
QString FormatRegionalNumber(double value);

// The system's window-text colour (system colour 8).
QColor WindowTextColour();

// The record id at the start of a row key ("123*" gives 123, "0*7" and
// "abc" 0), as a 32-bit number.
int KeyId(const QString& key);

} // namespace cv
