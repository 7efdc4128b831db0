#pragma once

#include <cstdint>

// A sum of money as a lender books it: a whole number of cents.
using cents = std::int64_t;

// The exact product of `count` and `factor`, rounded to a whole number,
// halves away from zero, into `result`. False, leaving `result` alone, if the
// product does not fit 64 bits. `factor` is finite. No floating-point
// operation is involved: a double product could land on the wrong side of a
// half.
bool round_product(std::int64_t count, double factor, std::int64_t& result);

// One month of a loan booked in whole cents.
struct cents_row {
    int period = 0;
    int year = 0;
    int month = 0;
    cents opening = 0;
    cents payment = 0; // what is paid this month, any extra included
    cents interest = 0;
    cents principal = 0; // payment - interest
    cents closing = 0;   // opening - principal
};

// The months of a loan booked in whole cents, in integer arithmetic alone.
// Each month's interest is the exact product of the opening balance and the
// monthly rate, rounded to the cent, halves away from zero. The last month
// pays opening + interest and closes at exactly zero: the first month in
// which that is no more than payment + extra, or month 12 x `years` at the
// latest. Stops, and says so, where a figure would not fit 64 bits.
class lender_months {
public:
    lender_months(cents amount, double annual_rate, int years, cents payment, cents extra);

    // Fills `row` with the next month and returns true; returns false once
    // the loan is repaid, or when a figure does not fit.
    bool next(cents_row& row);

    // Whether the months stopped at a figure that does not fit 64 bits.
    bool overflowed() const { return overflowed_; }

private:
    cents balance_;
    double monthly_rate_;
    cents paid_; // payment + extra
    int last_period_;
    int period_ = 0;
    bool settled_ = false;
    bool overflowed_ = false;
};
