#pragma once
// Window geometry is given in twips, as the program always has: 1440 to the
// inch, 15 to a screen pixel.
#include <cmath>

namespace cv {

inline constexpr double TwipsPerPixel = 15.0;

inline int twipsToPixels(double twips) { return int(std::lround(twips / TwipsPerPixel)); }
inline double pixelsToTwips(double pixels) { return pixels * TwipsPerPixel; }

} // namespace cv
