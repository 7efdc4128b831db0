#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "loan_math.h"
#include "loan_periods.h"
#include "messages.h"

// The inverse questions of a level-payment loan: given the monthly payment
// and two of amount, rate and term, the third. Rates are yearly percentages
// (6.5 for 6.5 %), as typed; terms are in months, or in the payment
// periods of `periods`, whose factors they work over: by the day, the
// amount sums the discount factors, the term is walked and the rate's search
// sums the periods at each step. Each returns the figure, or why there is
// none, never a figure that is not finite.

// The amount that `payment` repays over `months` at `rate_percent`: the
// level-payment formula inverted; at 0 %, payment x months.
judged<double> solve_amount(double payment, double rate_percent, int months,
                            const loan_periods& periods = rate_basis());

// The fewest months in which `payment` repays `amount` at `rate_percent`:
// the closed form rounded up, except that one within 1e-9 of a whole number
// is that number. None where the payment is no more than the first month's
// interest, or the term would be longer than the longest allowed. By the
// day, the payments are walked until the balance is repaid (to 1e-9 of a
// payment); none where it is not repaid by 9999-12-31, or grows over four
// years of payments.
judged<int> solve_term(double amount, double payment, double rate_percent,
                       const loan_periods& periods = rate_basis());

// The least yearly rate (a percentage) that `basis` accepts: below it a
// period's interest would take the whole balance or more. By the day, over
// the periods from 1 to `last`.
double least_rate(const loan_periods& periods, int last = 1);

// The rate at which `payment` repays `amount` over `months`; `steps`, if
// given, counts the payments worked out to find it: at most most_rate_steps.
// The payment grows with the rate, so the rate is found by halving the
// whole accepted range, from least_rate to the largest double, until it
// holds two neighbouring doubles: it cannot be missed, for negative rates too.
judged<double> solve_rate(double amount, double payment, int months,
                          const loan_periods& periods = rate_basis(), int* steps = nullptr);

// The most payments a rate search works out: the payment at 0 %, 65
// halvings of a range of doubles (see first_where), the rate found and its
// lower neighbour.
inline constexpr int most_rate_steps = 68;

// The least number of significant digits with which `rate_percent`, rounded,
// still gives back `payment` to the cent over `months` on `amount`; 17 at most.
int digits_to_give_back(double rate_percent, double amount, double payment, int months,
                        const loan_periods& periods = rate_basis());

// The first double of [low, high] at which `grows` (false below some point,
// true from it on) is true; `high` if none before it. Halves the bracket
// between neighbouring doubles as integers, so it ends within 64 halvings.
// `steps`, if given, counts the calls of `grows`.
// A double's bits, read so that their order is the numbers' order: the
// doubles between two are counted, and halved, as integers.
inline std::int64_t ordered_key(double value)
{
    std::int64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    __builtin_memcpy(&bits, &value, sizeof bits);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

inline double of_ordered_key(std::int64_t ordered)
{
    const std::int64_t bits =
        ordered < 0 ? std::numeric_limits<std::int64_t>::min() - ordered : ordered;
    double value = 0.0;
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

// The key halfway between two keys, `below` <= `above`, whose distance may
// pass 2^63.
inline std::int64_t key_between(std::int64_t below, std::int64_t above)
{
    const std::uint64_t distance =
        static_cast<std::uint64_t>(above) - static_cast<std::uint64_t>(below);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(below) + distance / 2);
}

template <typename Grows>
double first_where(double low, double high, Grows grows, int* steps = nullptr)
{
    const auto key = ordered_key;
    const auto value_of = of_ordered_key;
    std::int64_t below = key(low);  // grows is false here, or this is the start
    std::int64_t above = key(high); // grows is true here, or this is the end
    if (steps != nullptr)
        ++*steps;
    if (grows(low))
        return low;
    // The distance may pass 2^63: it is counted unsigned.
    const auto distance = [](std::int64_t from, std::int64_t to) {
        return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
    };
    while (distance(below, above) > 1) {
        const std::int64_t middle = key_between(below, above);
        if (steps != nullptr)
            ++*steps;
        (grows(value_of(middle)) ? above : below) = middle;
    }
    return value_of(above);
}
