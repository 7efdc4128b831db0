#pragma once

// The double nearest 1/12. A monthly rate is always the annual fraction times
// this constant, never a division by 12, so that every figure is reproducible.
inline constexpr double one_twelfth = 1.0 / 12.0;

// The double nearest 0.01: a percentage as typed times this is the rate's fraction.
inline constexpr double one_hundredth = 0.01;

inline constexpr int months_per_year = 12;

// The level monthly payment that repays `amount` over `years` years of monthly
// instalments at `annual_rate` (a fraction: 0.065 for 6.5 %). Pure; checks nothing.
double monthly_payment(double amount, int years, double annual_rate);

// The interest that one month adds to `balance` at `annual_rate` (a fraction).
// Pure; the result is not rounded.
double monthly_interest(double balance, double annual_rate);
