#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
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
    plan.basis = loan.basis;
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

// The bound without rows may only say yes early: over every kind of level
// loan it is at least the walk's, and close to it (within a fiftieth) where
// the term is long, so that a loan near the longest term carried is settled
// without its walk too.
TEST(rounding_bound, without_rows_bounds_the_walk_and_stays_close_to_it)
{
    struct row {
        loan_figures loan;
        bool close; // long enough for the runs' margins to vanish
    };
    loan_figures weekly = monthly(250000.0, 4.5, 30);
    weekly.basis.payments_per_year = 52;
    weekly.basis.compounds_per_year = 52;
    loan_figures compounded = monthly(300000.0, 6.0, 25);
    compounded.basis.compounds_per_year = 1;
    loan_figures months = monthly(5000.0, 9.0, 0);
    months.given_periods = 7;
    const row rows[] = {
        {monthly(1e6, 0.01, 39000), true}, {monthly(1e6, 0.01, 10000), true},
        {monthly(1e6, 0.0, 30000), true},  {monthly(100000.0, 6.0, 209), true},
        {monthly(1e9, 50.0, 11), false},   {monthly(1e7, -20.0, 40), false},
        {monthly(1e7, 20.0, 40), false},   {monthly(200000.0, 6.5, 30), false},
        {monthly(1.0, 0.5, 1), false},     {weekly, false},
        {compounded, false},               {months, false},
        {monthly(1e6, -0.01, 3000), true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.loan.amount << " at " << r.loan.rate_percent
                                        << " over " << r.loan.term_periods() << " periods");
        const double walked = bound_of(r.loan);
        const double closed = level_rounding_bound(r.loan.amount, level(r.loan),
                                                   r.loan.period_rate(), r.loan.term_periods());
        EXPECT_GE(closed, walked);
        if (r.close) {
            EXPECT_LE(closed, walked * 1.02);
        }
    }
    // And over loans drawn at random, of every frequency and compounding.
    std::mt19937_64 draw(20261216);
    const int frequencies[] = {1, 2, 4, 12, 24, 26, 52};
    for (int i = 0; i < 3000; ++i) {
        loan_figures loan = monthly(std::exp(std::uniform_real_distribution<>(0.0, 23.0)(draw)),
                                    std::uniform_real_distribution<>(-30.0, 80.0)(draw), 0);
        if (i % 5 == 0)
            loan.rate_percent = std::round(loan.rate_percent);
        loan.basis.payments_per_year = frequencies[draw() % std::size(frequencies)];
        loan.basis.compounds_per_year =
            draw() % 3 == 0 ? frequencies[draw() % std::size(frequencies)]
                            : loan.basis.payments_per_year;
        loan.given_periods = 1 + static_cast<int>(draw() % 3000);
        const auto payment = payment_of(loan);
        if (!std::holds_alternative<double>(payment))
            continue;
        SCOPED_TRACE(testing::Message() << loan.amount << " at " << loan.rate_percent << " over "
                                        << loan.given_periods << ", " << loan.basis.payments_per_year
                                        << " a year compounded " << loan.basis.compounds_per_year);
        EXPECT_GE(level_rounding_bound(loan.amount, std::get<double>(payment),
                                       loan.period_rate(), loan.term_periods()),
                  bound_of(loan));
    }
    // A payment that does not repay the balance bounds nothing.
    EXPECT_TRUE(std::isinf(level_rounding_bound(1000.0, 5.0, 0.01, 360)));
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
