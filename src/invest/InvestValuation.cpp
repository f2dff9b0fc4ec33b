#include "invest/InvestValuation.h"

namespace cv {

void Holding::apply(int action, double shares, double amount) {
    switch (action) {
    case 1: // Buy
    case 5: // Add Shares
        quantity += shares;
        cost -= amount;
        break;
    case 2: // Sell
    case 6: // Remove Shares
        quantity -= shares;
        cost -= amount;
        break;
    case 4: // Reinvest Dividend
        quantity += shares;
        break;
    default: break;
    }
}

} // namespace cv
