#include "loan_math.h"

#include <cmath>

double monthly_payment(double amount, int years, double annual_rate)
{
    const double r = annual_rate * one_twelfth;
    const double n = static_cast<double>(years * months_per_year);
    const double g = std::pow(1.0 + r, n);
    // Evaluated strictly left to right, (r * g) / (g - 1) * amount: another
    // order rounds differently and moves the printed payment at half-cents.
    return (r * g) / (g - 1.0) * amount;
}

double monthly_interest(double balance, double annual_rate)
{
    const double r = annual_rate * one_twelfth;
    return balance * r;
}
