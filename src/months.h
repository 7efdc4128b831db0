#pragma once

#include <type_traits>

#include "loan_math.h"
#include "cents.h"

// How a loan is booked: in doubles, carried unrounded from month to month as
// the dialogue carries it, or in whole cents, as a lender books it.
enum class booking { unrounded, whole_cents };

// The money of each booking: currency units in a double, or a count of cents.
template <booking books>
using money_of = std::conditional_t<books == booking::unrounded, double, cent_count>;

// One month of a loan.
template <typename Money>
struct month_row {
    int period = 0;     // 1 for the loan's first month
    int year = 0;       // 1 for its first twelve months
    int month = 0;      // 1 to 12 within the year
    Money opening{};    // the balance owed at the start of the month
    Money payment{};    // what is paid this month, any extra included
    Money interest{};   // what the month adds to the opening balance
    Money principal{};  // payment - interest
    Money closing{};    // the balance after the payment
};

// What a loan's months are made from, in its booking's money.
template <typename Money>
struct loan_plan {
    Money amount{};
    double annual_rate = 0.0; // a fraction: 0.065 for 6.5 %
    int term_months = 0;      // the last month, unless the loan is repaid sooner
    Money payment{};          // the level payment
    Money extra{};            // principal paid more with every payment, from the first
};

// The months of a loan, in order: the one recurrence of every schedule, in
// either booking.
//
// Month k's interest is monthly_interest of its opening balance, unrounded;
// in whole cents, the exact product of the balance and the monthly rate,
// rounded to the cent, halves away from zero. Unrounded, the closing balance
// is (opening - paid) + interest, the order the dialogue has always carried
// it in; in cents, opening - principal. The last month pays opening +
// interest and closes at exactly zero: month `term_months`, or the first
// month whose opening + interest is no more than what it would pay (with an
// extra payment; in whole cents always).
//
// What month k pays is read in one place, due(): a plan whose payment, extra
// or rate changes by month reads its events there, as the months are made. A
// term in months is `term_months` already; another payment frequency changes
// the rate per period and where_in_year(); dates belong to the writers, from
// the period. Unrounded figures that stop being finite are yielded as they
// come; whole cents stop, and say so, where a figure would not fit 64 bits.
template <booking books>
class loan_months {
public:
    using money = money_of<books>;
    using row_type = month_row<money>;

    explicit loan_months(const loan_plan<money>& plan)
        : balance_(plan.amount), annual_rate_(plan.annual_rate),
          monthly_rate_(monthly_rate_of(plan.annual_rate)), payment_(plan.payment),
          extra_(plan.extra), last_period_(plan.term_months > 0 ? plan.term_months : 0)
    {
        if constexpr (books == booking::unrounded)
            paid_ = payment_ + extra_;
        else
            overflowed_ = __builtin_add_overflow(payment_, extra_, &paid_);
    }

    // Fills `row` with the next month and returns true; false once the loan
    // is repaid, or (in whole cents) at a figure that does not fit.
    bool next(row_type& row)
    {
        if (period_ == last_period_ || settled_ || overflowed_)
            return false;
        ++period_;
        row.period = period_;
        row.year = year_of(period_);
        row.month = month_of(period_);
        row.opening = balance_;
        if constexpr (books == booking::unrounded)
            next_unrounded(row);
        else
            next_in_cents(row);
        balance_ = row.closing;
        return !overflowed_;
    }

    // Whether the months stopped at a figure that does not fit 64 bits.
    bool overflowed() const { return overflowed_; }

private:
    // What month `period_` pays, besides settling the loan.
    money due() const { return paid_; }

    void next_unrounded(row_type& row)
    {
        row.interest = monthly_interest(balance_, annual_rate_);
        const money paid = due();
        settled_ = extra_ > 0.0 && row.opening + row.interest <= paid;
        if (period_ == last_period_ || settled_) {
            row.payment = row.opening + row.interest;
            row.closing = 0.0;
        } else {
            row.payment = paid;
            // Payment first, then interest: the order the balance has always
            // been carried in, so every month's figures stay the same bits.
            row.closing = (row.opening - paid) + row.interest;
        }
        row.principal = row.payment - row.interest;
    }

    void next_in_cents(row_type& row);

    money balance_;
    double annual_rate_;
    double monthly_rate_;
    money payment_;
    money extra_;
    int last_period_;
    money paid_{}; // payment + extra
    int period_ = 0;
    bool settled_ = false;
    bool overflowed_ = false;
};

template <>
void loan_months<booking::whole_cents>::next_in_cents(row_type& row);
