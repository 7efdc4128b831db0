#include "loan_math.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// A loan as typed, and its payment as printed.
struct payment_row {
    double amount;
    double percent;
    int years;
    const char* payment;
};

void expect_payments(const payment_row* first, const payment_row* last)
{
    for (const payment_row* r = first; r != last; ++r) {
        SCOPED_TRACE(testing::Message() << r->amount << " at " << r->percent << " % over "
                                        << r->years << " years");
        EXPECT_EQ(two_decimals(monthly_payment(r->amount, r->years, r->percent * one_hundredth)),
                  r->payment);
    }
}

TEST(loan_math, monthly_payment_matches_published_figures)
{
    const payment_row rows[] = {
        {100.0, 12.0, 1, "8.88"},
        {200000.0, 6.5, 30, "1264.14"},
        {100000.0, 6.0, 30, "599.55"},
        {200000.0, 7.5, 15, "1854.02"},
        {150000.0, 4.75, 25, "855.18"},
        {100.0, -12.0, 1, "7.80"},
    };
    expect_payments(std::begin(rows), std::end(rows));
}

TEST(loan_math, monthly_payment_keeps_its_unrounded_value)
{
    // 100 at 12 % over a year: r = 0.01, g = 1.01^12.
    EXPECT_NEAR(monthly_payment(100.0, 1, 0.12), 8.884878867834166, 1e-12);
    // A negative term is not refused here: it yields a negative payment.
    EXPECT_NEAR(monthly_payment(100.0, -1, 0.12), -7.884878867834166, 1e-12);
}

TEST(loan_math, a_rate_of_zero_or_nearly_zero_still_repays_the_amount)
{
    // Straight through pow(1 + r, n) the divisor g - 1 is 0 at 0 %, and at
    // 1e-12 % it has one digit left: that payment came out as 260.62.
    const payment_row rows[] = {
        {1200.0, 0.0, 1, "100.00"},
        {100000.0, 0.0, 30, "277.78"},
        {100000.0, -0.0, 30, "277.78"},
        {100000.0, 1e-12, 30, "277.78"},
        {100000.0, 1e-20, 30, "277.78"},
        {100000.0, -1e-12, 30, "277.78"},
        {100000.0, 0.001, 30, "277.82"},
    };
    expect_payments(std::begin(rows), std::end(rows));
    EXPECT_EQ(monthly_payment(1200.0, 1, 0.0), 100.0);
}

TEST(loan_math, payment_is_continuous_where_the_tiny_rate_formula_takes_over)
{
    // Monthly rates just either side of the switch to expm1/log1p.
    const double below = tiny_period_rate * (1 - 1e-9) / one_twelfth;
    const double above = tiny_period_rate * (1 + 1e-9) / one_twelfth;
    const double low = monthly_payment(100000.0, 30, below);
    const double high = monthly_payment(100000.0, 30, above);
    EXPECT_NEAR(low, high, 1e-9 * high);
}

TEST(loan_math, a_payment_that_cannot_be_computed_is_not_finite)
{
    struct row {
        double amount;
        double annual_rate;
        int years;
    };
    const row rows[] = {
        {100000.0, 10.0, 100000},           // 1000 % for 100,000 years: g overflows
        {std::numeric_limits<double>::max(), 12.0, 1}, // a payment past the largest double
        {100.0, 0.12, 0},                   // no instalment at all
        {100.0, 0.0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.amount << " at " << r.annual_rate << " over "
                                        << r.years << " years");
        EXPECT_FALSE(std::isfinite(monthly_payment(r.amount, r.years, r.annual_rate)));
    }
}

TEST(loan_math, a_monthly_rate_is_the_product_with_the_nearest_double_to_a_twelfth)
{
    // 0.06 / 12 and 0.06 x one_twelfth differ in their last bit, and so
    // would every balance after them: the rate per month is the product.
    EXPECT_EQ(period_rate_of(0.06, rate_basis()), 0.06 * one_twelfth);
    EXPECT_NE(0.06 * one_twelfth, 0.06 / 12.0);
}

} // namespace
