#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "money.h"

// The exact product of `count` and a finite `factor`, rounded to a whole
// number, halves away from zero; nothing where it does not fit 64 bits. No
// floating-point operation is involved: a double product could land on the
// wrong side of a half.
std::optional<std::int64_t> round_product(std::int64_t count, double factor);

// The cents of a figure in currency units, rounded halves away from zero;
// nothing where they do not fit 64 bits.
std::optional<cent_count> cents_of(double units);

// The cents a figure in currency units prints as: format_money's rounding
// (to the nearest cent, a double's exact half to the even one); nothing
// where they do not fit 64 bits. An unrounded figure that meets whole cents
// is the figure the reader sees.
std::optional<cent_count> printed_cents(double units);

// The cents of a decimal number as typed (an optional sign, digits with at
// most one point, an optional exponent), rounded from the digits themselves,
// halves away from zero: "2.675" is 268, though the double nearest 2.675 is
// below it. Nothing for another form, or cents that do not fit 64 bits.
std::optional<cent_count> cents_from_text(std::string_view decimal);

// The double nearest `cents` / 100: a booked figure in currency units, for
// the arithmetic that works in doubles from what is booked.
inline double units_of(cent_count cents)
{
    return static_cast<double>(cents) / static_cast<double>(cents_per_unit);
}

// An unrounded figure is in currency units already: code written for either
// booking reads both through units_of.
inline double units_of(double units)
{
    return units;
}

// A level payment as a lender books it: `units` rounded to the cent, halves
// away from zero; nothing where it does not fit 64 bits. The one rule for
// every payment booked in whole cents, the first and every one reworked.
inline std::optional<cent_count> booked_payment(double units)
{
    return cents_of(units);
}

// `numerator` over `denominator` (above zero) to two decimals, rounded half
// away from zero: exactly, where a quotient of doubles (8.12 / 2.24, 3.625)
// can fall below its half.
inline double hundredths_of(cent_count numerator, cent_count denominator)
{
    __extension__ using wide = unsigned __int128;
    const wide size = numerator < 0 ? wide{0} - static_cast<wide>(numerator)
                                    : static_cast<wide>(numerator);
    const wide whole = static_cast<wide>(denominator);
    const wide rounded = (size * 200 + whole) / (whole * 2);
    const double hundredths = static_cast<double>(rounded) / 100.0;
    return numerator < 0 && rounded != 0 ? -hundredths : hundredths;
}

// `cents` shared among `parts` (above zero), rounded half away from zero.
inline cent_count divided_to_the_cent(cent_count cents, int parts)
{
    const cent_count whole = cents / parts;
    const cent_count rest = cents % parts;
    const cent_count twice = rest < 0 ? -2 * rest : 2 * rest;
    if (twice < parts)
        return whole;
    return cents < 0 ? whole - 1 : whole + 1;
}

// What differs between the two books' money, said once, so that code
// written for either books has no branch of its own for it: whether a sum is
// still a figure (a finite double; cents that fit 64 bits), a figure typed as
// each books hold it, and the cents a figure prints as.
template <typename Money>
struct money_rules;

template <>
struct money_rules<double> {
    static constexpr bool whole_cents = false;
    // Adds `part` to `sum`: whether the sum is still a figure.
    static bool add(double& sum, double part)
    {
        sum += part;
        return std::isfinite(sum);
    }
    static bool subtract(double& difference, double part)
    {
        difference -= part;
        return std::isfinite(difference);
    }
    // A figure as typed, read into its double and rounded from its digits to
    // the cent: unrounded books take the double.
    static double booked(double units, cent_count) { return units; }
    // The cents `units` prints as; nothing beyond 64-bit cents.
    static std::optional<cent_count> printed(double units) { return printed_cents(units); }
};

template <>
struct money_rules<cent_count> {
    static constexpr bool whole_cents = true;
    static bool add(cent_count& sum, cent_count part)
    {
        return !__builtin_add_overflow(sum, part, &sum);
    }
    static bool subtract(cent_count& difference, cent_count part)
    {
        return !__builtin_sub_overflow(difference, part, &difference);
    }
    static cent_count booked(double, cent_count cents) { return cents; }
    static std::optional<cent_count> printed(cent_count cents) { return cents; }
};
