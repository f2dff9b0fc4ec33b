#pragma once
// Column widths of the investment lists on their first use: until the
// settings keep widths for a list, its columns are sized to fit the list,
// so that it opens without a horizontal scroll bar.
namespace cv {

class ListView;

// True when the settings keep column widths for this list.
bool hasStoredColumnWidths(const ListView& lv);
// Fits the columns to the list's width (fitColumnsToWidth) when the
// settings keep no widths for it; kept widths are the user's and stay.
void fitColumnsUntilStored(ListView& lv);

} // namespace cv
