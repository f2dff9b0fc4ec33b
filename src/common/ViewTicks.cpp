/*
 * The codes are sums of the weights 1, 3 and 5, chosen per tick; the pairs give 4, 6 and 8, so no
 * two of these sets share a code.
 */
#include "common/ViewTicks.h"

namespace cv {

ViewTicks ViewTicksFromCode(long long code) {
    switch (code) {
    case 1: return {true, false, false};
    case 3: return {false, true, false};
    case 5: return {false, false, true};
    case 4: return {true, true, false};
    case 6: return {true, false, true};
    case 8: return {false, true, true};
    default: return {true, true, true};
    }
}

int ViewCodeFromTicks(const ViewTicks& t) {
    const int code = (t.uncleared ? 1 : 0) + (t.cleared ? 3 : 0) + (t.reconciled ? 5 : 0);
    // All three ticks add up to 9 and are written as 0, like no ticks; ViewTicksFromCode reads 0
    // as all three.
    return code == 9 ? 0 : code;
}

} // namespace cv
