#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "cents.h"
#include "dates.h"
#include "decimal_rate.h"
#include "day_count.h"
#include "loan_math.h"

// A loan's interest by the day: how its days are counted, and its dates.
struct day_terms {
    day_count convention = day_count::actual_365;
    civil_date loan_date{}; // the money is lent and interest starts
    civil_date first_due{}; // the first payment's date
};

// The periods of a loan, each with its factor: the rate by which the balance
// grows in it. Without a day count every period is an equal fraction of a
// year, and its factor is the yearly rate per period of the basis (compounded
// as `basis` says). By the day, period k runs from the due date before it
// (the loan date, for the first) to its own, and its factor is the yearly
// rate times that span's year fraction: simple interest within the period.
class loan_periods {
public:
    loan_periods() = default;
    // Equal periods of `basis` are loan periods too: not explicit.
    loan_periods(const rate_basis& basis, std::optional<day_terms> days = std::nullopt)
        : basis_(basis), days_(days)
    {
    }

    const rate_basis& basis() const { return basis_; }
    const std::optional<day_terms>& days() const { return days_; }
    bool by_day() const { return days_.has_value(); }

    // By the day only: period k's due date (k from 1), and the date it runs
    // from.
    civil_date due(int period) const;
    civil_date opens(int period) const;

    // Period k's factor at `annual_rate` (a fraction).
    double factor(double annual_rate, int period) const;

    // Whether every period is an exact fraction of a year (by the day, or
    // compounded as often as it pays): whole cents then book exact decimals.
    // A compounding of its own takes a fractional power, worked in doubles.
    bool exact_parts() const
    {
        return days_ || basis_.compounds_per_year == 0 ||
               basis_.compounds_per_year == basis_.payments_per_year;
    }

    // An equal period's fraction of a year: 1 / payments a year.
    year_part equal_part() const { return {1, basis_.payments_per_year}; }

private:
    rate_basis basis_;
    std::optional<day_terms> days_;
};

// The periods of a loan by the day, one after another from `first`, each
// worked out from the one before: its due date, days and year fraction.
class period_walk {
public:
    period_walk(const loan_periods& periods, int first);

    // Moves to the next period (the first, at the first call).
    void next();

    civil_date due{};
    day_span span{};

private:
    loan_periods periods_; // a copy: a walk may outlive the value it was made from
    int period_;
    civil_date from_{};
    long long from_day_ = 0;
    long long first_due_day_ = 0;
    int days_apart_ = 0;
    bool actual_days_ = true; // the calendar's days are counted
};

// By the day: what a payment of one in each of the periods `first` to `last`
// is worth at the start of `first`: the sum over k of the product over j <= k of
// 1 / (1 + f_j). NaN where a factor takes the whole balance (1 + f <= 0).
// Its time grows with the periods: each is worked out, none is stored.
double discount_sum(const loan_periods& periods, double annual_rate, int first, int last);

// By the day: discount_sum(periods, annual_rate, first, last) for `first`
// moving forward through [from, last], as a schedule that reworks its payment
// after every period asks for it: together linear in the periods, not
// quadratic. Each sum is kept from the end, sum(a) = (1 + sum(a + 1)) / (1 +
// f_a), a recurrence that loses no digits (the forward one, sum(a + 1) =
// sum(a) (1 + f_a) - 1, cancels). The sums of one block of about the square
// root of the periods are held at a time, each block's from the sum after
// it, so that memory stays that small. The order of the additions differs
// from discount_sum's: the last bits of a sum may differ too.
class discount_sums_from_end {
public:
    discount_sums_from_end(const loan_periods& periods, double annual_rate, int from, int last);

    double annual_rate() const { return annual_rate_; }
    int from() const { return from_; }

    // The sum over the periods `first` to the last; `first` no less than
    // from() nor the one asked before it. NaN where a factor of those
    // periods takes the whole balance.
    double from_period(int first);

private:
    void fill_block(std::size_t block);

    loan_periods periods_;
    double annual_rate_;
    int from_;
    int last_;
    int block_size_ = 1;
    std::vector<double> block_sums_; // each block's sum from its first period
    std::vector<double> sums_;       // the sums of the block held
    std::size_t held_ = 0;           // the block held
};

// The level payment that repays `balance` over the periods `first` to `last`
// at `annual_rate`. With equal periods, level_payment's closed form, the same
// bits; by the day, balance / discount_sum. The caller refuses a result that
// is not finite or not above zero.
double level_payment_over(const loan_periods& periods, double balance, double annual_rate,
                          int first, int last);

// The level payment in whole cents that repays `balance` over the periods
// `first` to `last` at `annual_rate`, whose exact decimal is `rate`: that of
// level_payment_over rounded to the cent, halves away from zero, except
// where it lies so near a half cent that only exact arithmetic can round it
// (equal periods, or by the day up to decimal_rate::most_parts periods).
// Nothing where it does not fit 64 bits.
std::optional<cent_count> booked_level_payment(const loan_periods& periods, cent_count balance,
                                               double annual_rate, const decimal_rate& rate,
                                               int first, int last);

// The same from `estimate`, level_payment_over worked out already (or in
// another order of its sums: near_half_cent's margin holds either's error).
std::optional<cent_count> booked_from_estimate(const loan_periods& periods, cent_count balance,
                                               double estimate, const decimal_rate& rate,
                                               int first, int last);

// By the day: the largest year fraction of the periods `first` to `last`; a
// negative yearly rate r is accepted while 1 + r x it stays above zero.
double longest_year_fraction(const loan_periods& periods, int first, int last);
