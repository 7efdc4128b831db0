#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "loan.h"
#include "totals.h"

namespace {

loan_figures monthly(double amount, double rate_percent, int years)
{
    loan_figures loan;
    loan.amount = amount;
    loan.rate_percent = rate_percent;
    loan.years = years;
    return loan;
}

double level(const loan_figures& loan)
{
    return std::get<double>(payment_of(loan));
}

// The largest distance, over every balance, between the double recurrence
// and the same recurrence in 64-bit-mantissa long doubles, whose own
// rounding is 2^11 times finer: a measure of the doubles' error that does
// not come from the code under test.
double measured_error(const loan_figures& loan)
{
    const double r = loan.period_rate();
    const double payment = level(loan);
    double balance = loan.amount;
    long double exact = loan.amount;
    double largest = 0.0;
    for (int k = 1; k < loan.term_periods(); ++k) {
        balance = (balance - payment) + balance * r;
        exact = (exact - payment) + exact * static_cast<long double>(r);
        largest = std::max(largest, static_cast<double>(std::fabs(balance - exact)));
    }
    return largest;
}

double bound_of(const loan_figures& loan)
{
    loan_plan<double> plan;
    plan.amount = loan.amount;
    plan.rate_percent = loan.rate_percent;
    plan.term_periods = loan.term_periods();
    plan.payment = level(loan);
    period_rows<booking::unrounded> months(plan);
    rounding_bound bound;
    period_row<double> row;
    while (months.next(row))
        bound.take(row);
    return bound.largest();
}

TEST(rounding_bound, ordinary_loans_stay_well_inside_half_a_cent)
{
    // Up to 10^7 at -20 % to 20 % over 1 to 40 years; up to 10^9 at 0 % to
    // 10 % over 1 to 30: every such monthly loan is carried to the cent.
    for (const double rate : {-20.0, -7.5, 0.0, 1e-5, 0.01, 3.0, 12.0, 20.0}) {
        for (const int years : {1, 7, 25, 40}) {
            SCOPED_TRACE(testing::Message() << "1e7 at " << rate << " % over " << years);
            const loan_figures loan = monthly(1e7, rate, years);
            EXPECT_FALSE(refuse_imprecise(loan));
        }
    }
    for (const double rate : {0.0, 1e-5, 0.0012, 0.5, 6.5, 10.0}) {
        for (const int years : {1, 15, 30}) {
            SCOPED_TRACE(testing::Message() << "1e9 at " << rate << " % over " << years);
            const loan_figures loan = monthly(1e9, rate, years);
            EXPECT_FALSE(refuse_imprecise(loan));
        }
    }
}

TEST(rounding_bound, holds_what_finer_arithmetic_measures)
{
    const loan_figures loans[] = {monthly(1e9, 10.0, 30),     monthly(1e7, 20.0, 40),
                                  monthly(1090.49, 34.25, 100), monthly(25575.38, 193.8, 20),
                                  monthly(200000.0, 25.0, 100), monthly(1e13, 10.602, 30),
                                  monthly(1e6, -20.0, 40)};
    for (const loan_figures& loan : loans) {
        SCOPED_TRACE(testing::Message() << loan.amount << " at " << loan.rate_percent);
        EXPECT_GE(bound_of(loan), measured_error(loan));
    }
}

TEST(rounding_bound, refuses_what_doubles_cannot_carry_and_names_what_to_change)
{
    struct row {
        loan_figures loan;
        figure to_change;
    };
    const row rows[] = {
        {monthly(1234.56, 10000.0, 2), figure::amount}, // a year of 1.00 is carried
        {monthly(1090.49, 34.25, 100), figure::years}, // a credit card over a century
        {monthly(1e9, 50.0, 50), figure::years},
        {monthly(1e12, 10.602, 30), figure::amount},
        {monthly(1e6, 10.602, 300), figure::years},
        {monthly(1.0, 1e300, 1), figure::rate},
        // Totals that miss the amount by cents; a single month of it is
        // already too large to carry.
        {monthly(1e13, 10.602, 30), figure::amount},
        {monthly(1e17, 5.0, 1), figure::amount},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.loan.amount << " at " << r.loan.rate_percent);
        const std::optional<payment_refusal> refused = refuse_imprecise(r.loan);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->to_change, r.to_change);
    }
}

} // namespace
