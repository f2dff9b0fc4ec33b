#pragma once
// How each list of the main window is sorted: the column (from 0) and the
// direction (true: descending). The register's sort is kept in the
// settings; the others last while the main window does.
namespace cv {

struct ListSortState {
    short siBCol = 0;    // register
    bool sbBOrder = false;
    short siPCol = 0;    // payees
    bool sbPOrder = false;
    short siCCol = 0;    // categories
    bool sbCOrder = false;
    short siSCol = 0;    // schedule
    bool sbSOrder = false;
    short siICol = 0;    // holdings
    bool sbIOrder = false;
    short siITCol = 0;   // investment transactions
    bool sbITOrder = false;
    short siRCol = 0;    // the selected report
    bool sbROrder = false;
};

} // namespace cv
