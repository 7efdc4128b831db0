#pragma once

#include <limits>

#include "frequencies.h"

// The double nearest 1/12. A monthly rate is always the annual fraction times
// this constant, never a division by 12, so that every figure is reproducible.
inline constexpr double one_twelfth = 1.0 / 12.0;

// The double nearest 0.01: a percentage as typed times this is the rate's fraction.
inline constexpr double one_hundredth = 0.01;

inline constexpr int months_per_year = 12;

// The longest term whose month count still fits an int: 178956970 years.
inline constexpr int most_years = std::numeric_limits<int>::max() / months_per_year;

// The longest term in periods of any frequency: the months of the longest in
// years, which every count of payments is held to.
inline constexpr int most_periods = most_years * months_per_year;

// Below this rate a period (in size), 1 + r keeps too few of r's digits for
// (1 + r)^n - 1 to be worked out from it.
inline constexpr double tiny_period_rate = 1e-6;

// The monthly rate of a yearly one: `annual_rate` (a fraction) times one_twelfth.
inline double monthly_rate_of(double annual_rate)
{
    return annual_rate * one_twelfth;
}

// How often a loan pays, and how often its interest compounds, in a year.
struct rate_basis {
    int payments_per_year = months_per_year;
    int compounds_per_year = 0; // 0: as often as it pays

    bool monthly() const { return payments_per_year == months_per_year; }
    // How its due dates step, and what else its frequency means.
    const payment_frequency& frequency() const { return frequency_of(payments_per_year); }
};

// The rate per payment period of a yearly one (a fraction). Compounded as
// often as it pays, the yearly rate times 1 / payments a year: monthly,
// exactly monthly_rate_of. Otherwise (1 + yearly / c)^(c / p) - 1 for c
// compounding periods and p payments a year, in the expm1 and log1p form that
// keeps tiny rates.
double period_rate_of(double annual_rate, const rate_basis& basis);

// The level payment that repays `amount` in `payments` equal instalments at
// `rate` a period. At a rate of 0 it is the amount in equal parts. Pure;
// checks nothing: a result that is not finite (a term far too long for its
// rate, or no term) is the caller's to refuse.
double level_payment(double amount, double rate, int payments);

// level_payment over `years` years of monthly instalments at `annual_rate`
// (a fraction: 0.065 for 6.5 %).
double monthly_payment(double amount, int years, double annual_rate);

// The longest term, from 0 to most_years, over which monthly_payment of 1 at
// `annual_rate` is finite: past it the growth (1 + r)^n overflows.
int longest_term(double annual_rate);

// The same in months, from 0 to most_periods.
int longest_months(double annual_rate);

// The longest number of payments, from 0 to most_periods, over which the level
// payment of 1 at `rate` a period is finite.
int longest_periods(double rate);
