/*
 * Works out one month of a whole-cents loan, raising overflowed_ when a figure leaves 64 bits so
 * that next() returns false.
 */
#include "months.h"

template <>
void loan_months<booking::whole_cents>::next_in_cents(row_type& row)
{
    cent_count due_now = 0;
    const std::optional<cent_count> interest = round_product(balance_, monthly_rate_);
    if (!interest || __builtin_add_overflow(row.opening, *interest, &due_now)) {
        overflowed_ = true;
        return;
    }
    row.interest = *interest;
    // Equality settles too: with 100.00 owed, 0.50 interest and 100.50 due, the loan closes now.
    settled_ = due_now <= due() || period_ == last_period_;
    if (settled_) {
        row.payment = due_now;
        row.principal = row.opening;
        row.closing = 0;
        return;
    }
    row.payment = due();
    if (__builtin_sub_overflow(row.payment, row.interest, &row.principal) ||
        __builtin_sub_overflow(row.opening, row.principal, &row.closing))
        overflowed_ = true;
}
