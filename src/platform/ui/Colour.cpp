/*
 * Turns a stored colour number into an opaque QColor, testing the top bit first to choose between
 * palette lookup and byte unpacking.
 */
#include "platform/ui/Colour.h"

#include <QGuiApplication>

namespace cv {

QColor oleColour(quint32 value, const QPalette& palette) {
    if (value & 0x80000000u) {
        // Only the low byte picks the role, so 0x8000000F gives 15, the Button colour; bits 8 to
        // 30 are ignored.
        switch (value & 0xFFu) {
        case 5: return palette.color(QPalette::Base);                       // window background
        case 8: return palette.color(QPalette::Text);                       // window text
        case 13: return palette.color(QPalette::Highlight);                 // selection
        case 14: return palette.color(QPalette::HighlightedText);           // selected text
        case 15: return palette.color(QPalette::Button);                    // button face
        case 17: return palette.color(QPalette::Disabled, QPalette::Text);  // grey text
        case 18: return palette.color(QPalette::ButtonText);                // button text
        // An index not listed still yields a palette colour.
        default: return palette.color(QPalette::WindowText);
        }
    }
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor oleColour(quint32 value) { return oleColour(value, QGuiApplication::palette()); }

} // namespace cv
