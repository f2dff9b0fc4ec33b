#pragma once
// Makes the controls' embedded pictures (skins, tool-bar icons) available.
// The controls live in a static library, so its resources must be
// registered once before the first picture is read.

namespace cv {
void initControlResources();
}
