#pragma once

#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

#include "cents.h"
#include "decimal_rate.h"

// How a loan is repaid: level payments; the same principal every period, its
// interest on top; or a flat rate, whose interest is fixed when the loan is
// made and spread evenly over the payments.
enum class repayment { level, equal_principal, flat };

// What changes in a loan's plan, period by period, in its booking's money.
// Periods count from 1, the first payment; every period lies within the term.

// Principal paid more with every payment from period `from` to period `to`.
template <typename Money>
struct extra_payment {
    Money amount{};
    int from = 1;
    int to = 1;
};

// A one-off prepayment in `period`.
template <typename Money>
struct lump_sum {
    Money amount{};
    int period = 1;
};

// From `period` on, the yearly rate is `rate_percent`: exactly `decimal`
// where its digits were typed, else the shortest decimal of the double.
struct rate_change {
    double rate_percent = 0.0;
    int period = 1;
    std::optional<decimal_rate> decimal{};
};

// No payment is due from period `from` to `to`: their interest is added to
// the balance, and the payment is worked out again after them.
struct payment_holiday {
    int from = 1;
    int to = 1;
};

template <typename Money>
struct loan_changes {
    std::vector<extra_payment<Money>> extras; // in the order given
    std::vector<lump_sum<Money>> lumps;       // by period; in the order given within one
    std::vector<rate_change> rate_changes;    // by period, one a period at most
    int interest_only = 0;                    // the first periods that pay interest only
    int balloon = 0;                          // the period that pays all that is owed; 0: none
    std::vector<payment_holiday> holidays;    // by period, none overlapping
    bool recast = false; // the payment is worked out again after a prepayment

    // Whether period `period` is a payment holiday.
    bool on_holiday(int period) const
    {
        for (const payment_holiday& holiday : holidays) {
            if (holiday.from <= period && period <= holiday.to)
                return true;
        }
        return false;
    }

    bool has_prepayment() const
    {
        for (const extra_payment<Money>& extra : extras) {
            if (extra.amount > Money{})
                return true;
        }
        for (const lump_sum<Money>& lump : lumps) {
            if (lump.amount > Money{})
                return true;
        }
        return false;
    }

    // Every prepayment could fall in one month: whether their sum is still a
    // figure of the money (a finite double; cents that fit 64 bits), for any
    // month's sum to be one.
    bool prepayments_add_up() const
    {
        Money sum{};
        bool fits = true;
        for (const extra_payment<Money>& extra : extras)
            fits = fits && money_rules<Money>::add(sum, extra.amount);
        for (const lump_sum<Money>& lump : lumps)
            fits = fits && money_rules<Money>::add(sum, lump.amount);
        return fits;
    }

    bool empty() const
    {
        return extras.empty() && lumps.empty() && rate_changes.empty() && interest_only == 0 &&
               balloon == 0 && holidays.empty() && !recast;
    }

    // The same plan without its prepayments: what they save is measured
    // against it.
    loan_changes without_prepayments() const
    {
        loan_changes plain = *this;
        plain.extras.clear();
        plain.lumps.clear();
        return plain;
    }

    // The same plan without its holidays: what they cost is measured
    // against it.
    loan_changes without_holidays() const
    {
        loan_changes plain = *this;
        plain.holidays.clear();
        return plain;
    }
};
