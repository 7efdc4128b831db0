#include "loan_math.h"

#include <cmath>

double monthly_payment(double amount, int years, double annual_rate)
{
    return level_payment(amount, monthly_rate_of(annual_rate), years * months_per_year);
}

double period_rate_of(double annual_rate, const rate_basis& basis)
{
    const int p = basis.payments_per_year;
    const int c = basis.compounds_per_year;
    if (c == 0 || c == p)
        return p == months_per_year ? monthly_rate_of(annual_rate) : annual_rate * (1.0 / p);
    return std::expm1(static_cast<double>(c) / p * std::log1p(annual_rate / c));
}

double level_payment(double amount, double r, int payments)
{
    const double n = static_cast<double>(payments);
    if (r == 0.0)
        return amount / n;
    double g = 0.0;
    double growth = 0.0; // g - 1
    if (std::fabs(r) < tiny_period_rate) {
        // Here 1 + r has lost most of r, and pow(1 + r, n) - 1 cancels what is
        // left: compute the growth from r itself.
        growth = std::expm1(n * std::log1p(r));
        g = 1.0 + growth;
    } else {
        g = std::pow(1.0 + r, n);
        growth = g - 1.0;
    }
    // Evaluated strictly left to right, (r * g) / (g - 1) * amount: another
    // order rounds differently and moves the printed payment at half-cents.
    return (r * g) / growth * amount;
}

int longest_term(double annual_rate)
{
    return longest_months(annual_rate) / months_per_year;
}

int longest_months(double annual_rate)
{
    return longest_periods(monthly_rate_of(annual_rate));
}

int longest_periods(double rate)
{
    const auto works = [rate](int months) {
        return std::isfinite(level_payment(1.0, rate, months));
    };
    if (works(most_periods))
        return most_periods;
    // The growth only grows with the term, so the terms that work are the
    // ones below a single bound.
    int good = 0;
    int bad = most_periods;
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        (works(middle) ? good : bad) = middle;
    }
    return good;
}
