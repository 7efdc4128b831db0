#pragma once

// The level walk of period_rows, apart from the recurrence every schedule
// takes a period at a time: only the sums of a plain level loan use it.

#include <optional>

#include "period_rows.h"

// The level step of next_unrounded() and next_in_cents() with what a plain
// loan cannot meet left out: no interest-only period, no other method, no
// prepayment (prepaid_ stays zero: no plan reads it in), so each period pays
// the scheduled payment and the last one settles. Unrounded, no period
// settles early (may_settle_ is the plan's prepayments'); in whole cents
// the first whose opening and interest are no more than the payment does.
template <booking books>
template <typename Take>
inline bool period_rows<books>::walk_level(Take take)
{
    money balance = balance_;
    if constexpr (books == booking::unrounded) {
        // The scheduled payment plus the prepayment, as next_unrounded()
        // adds them: a payment of -0 so becomes +0, as there.
        const money paid = scheduled_ + prepaid_;
        const double rate = period_rate_;
        for (; period_ != last_period_; ++period_) {
            const double interest = balance * rate;
            if (period_ + 1 == last_period_) {
                const double payment = balance + interest;
                take(payment, interest, payment - interest);
                balance = 0.0;
            } else {
                take(paid, interest, paid - interest);
                balance = (balance - paid) + interest;
            }
        }
    } else {
        const cent_count paid = scheduled_; // and a prepayment of zero
        const bool exact = periods_.exact_parts();
        while (period_ != last_period_ && !settled_) {
            ++period_;
            std::optional<cent_count> interest =
                exact ? period_interest_.of(balance) : std::optional<cent_count>();
            if (!interest)
                interest = interest_in_cents(balance);
            cent_count due_now = 0;
            if (!interest || __builtin_add_overflow(balance, *interest, &due_now)) {
                overflowed_ = true;
                break;
            }
            settled_ = due_now <= paid || period_ == last_period_;
            if (settled_) {
                take(due_now, *interest, balance);
                balance = 0;
                break;
            }
            cent_count principal = 0;
            cent_count closing = 0;
            if (__builtin_sub_overflow(paid, *interest, &principal) ||
                __builtin_sub_overflow(balance, principal, &closing)) {
                overflowed_ = true;
                break;
            }
            take(paid, *interest, principal);
            balance = closing;
        }
    }
    balance_ = balance;
    return !overflowed_;
}
