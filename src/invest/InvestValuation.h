#pragma once
// The value of one holding: the shares held and the net amount paid for
// them from its investment transactions, valued at its last price.
namespace cv {

struct Holding {
    double quantity = 0;
    double cost = 0;   // net amount paid: the negated sum of the stored amounts

    // One investment transaction with its action code and stored figures
    // (Null figures count as 0). Buys, sells, added and removed shares move
    // quantity and cost; a reinvested dividend adds shares at no cost; a
    // dividend and unknown actions change nothing.
    void apply(int action, double shares, double amount);
    double total(double lastPrice) const { return quantity * lastPrice; }
    double gain(double lastPrice) const { return quantity * lastPrice - cost; }
};

} // namespace cv
