#include "period_rows.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "loan_math.h"
#include "cents.h"
#include "test_support.h"

namespace {

using cents_row = period_row<cent_count>;

// The months of a loan booked in whole cents.
std::vector<cents_row> cent_months(cent_count amount, double percent, int years,
                                   cent_count payment, cent_count extra)
{
    const loan_changes<cent_count> changes = extra_throughout(extra, years * months_per_year);
    period_rows<booking::whole_cents> months(
        {amount, percent, years * months_per_year, payment, &changes});
    std::vector<cents_row> rows;
    for (cents_row row; months.next(row);)
        rows.push_back(row);
    EXPECT_FALSE(months.overflowed());
    return rows;
}

cent_count cents_or_fail(double units)
{
    const std::optional<cent_count> cents = cents_of(units);
    EXPECT_TRUE(cents) << units;
    return cents.value_or(0);
}

TEST(period_rows_in_cents, a_short_loan_worked_out_by_hand)
{
    // 1000.00 at 12 % a year over one year.
    // The monthly rate is the double 0.12 x one_twelfth, which is exactly
    // 2882303761517117 / 2^58 = 0.01 - 1.5e-18.
    // The payment, 8.884878867834166 x 100 / 8 = 88.84878867834166... (the
    // annuity of 1000 at r = 0.01 over 12 months), is 8884.878... cents,
    // booked as 8885.
    // Month 1: 100000 x r = 1000 - 1.5e-13 -> 1000; principal 8885 - 1000 = 7885;
    //          closing 100000 - 7885 = 92115.
    // Month 2: 92115 x r = 921.15 - ... -> 921; principal 7964; closing 84151.
    // Month 3: 84151 x r = 841.51 - ... -> 842; principal 8043; closing 76108.
    // ...
    // Month 12: opening 8796; 8796 x r = 87.96 - ... -> 88; opening + interest =
    //          8884 is no more than the payment: the last payment is 8884, and
    //          the loan closes at 0.
    // Interest in all: 1000 + 921 + 842 + 761 + 680 + 598 + 515 + 431 + 347 + 261
    //          + 175 + 88 = 6619; paid 100000 + 6619 = 106619.
    const double annual_rate = 12.0 * one_hundredth;
    const cent_count payment = cents_or_fail(monthly_payment(1000.0, 1, annual_rate));
    EXPECT_EQ(payment, 8885);
    const std::vector<cents_row> months =
        cent_months(100000, 12.0, 1, payment, 0);
    ASSERT_EQ(months.size(), 12u);
    const cent_count interests[] = {1000, 921, 842, 761, 680, 598, 515, 431, 347, 261, 175, 88};
    for (std::size_t at = 0; at < months.size(); ++at) {
        SCOPED_TRACE(at + 1);
        EXPECT_EQ(months[at].interest, interests[at]);
    }
    EXPECT_EQ(months[0].closing, 92115);
    EXPECT_EQ(months[1].closing, 84151);
    EXPECT_EQ(months[2].principal, 8043);
    EXPECT_EQ(months[2].closing, 76108);
    EXPECT_EQ(months[11].opening, 8796);
    EXPECT_EQ(months[11].payment, 8884);
    EXPECT_EQ(months[11].closing, 0);
    cent_count interest = 0, paid = 0;
    for (const cents_row& month : months) {
        interest += month.interest;
        paid += month.payment;
    }
    EXPECT_EQ(interest, 6619);
    EXPECT_EQ(paid, 106619);
}

TEST(period_rows_in_cents, the_books_balance_to_the_cent_for_every_loan)
{
    struct row {
        double amount;
        double percent;
        int years;
        double extra;
    };
    const row loans[] = {
        {200000.0, 6.5, 30, 0.0},   {1000.0, 0.0, 1, 0.0},       {1234.56, -3.0, 5, 0.0},
        {0.01, 5.0, 1, 0.0},        {1e9, 24.0, 40, 0.0},        {500000.0, 3.75, 100, 0.0},
        {99.99, 12.0, 2, 0.0},      {200000.0, 6.5, 30, 250.0},  {1000.0, 0.0, 1, 33.33},
        {150000.0, -1.5, 25, 10.0}, {7777.77, 1000.0, 3, 0.0},   {1e12, 0.001, 1000, 0.0},
    };
    for (const row& loan : loans) {
        SCOPED_TRACE(testing::Message() << loan.amount << " at " << loan.percent << " % over "
                                        << loan.years << " years, " << loan.extra << " extra");
        const double annual_rate = loan.percent * one_hundredth;
        const cent_count amount = cents_or_fail(loan.amount);
        const cent_count payment = cents_or_fail(monthly_payment(loan.amount, loan.years, annual_rate));
        const std::vector<cents_row> months = cent_months(amount, loan.percent, loan.years, payment, cents_or_fail(loan.extra));
        ASSERT_LE(months.size(), static_cast<std::size_t>(loan.years * 12));
        expect_balanced_books(months, amount);
        // Only the last payment may differ from the level one (with the extra).
        for (std::size_t at = 0; at + 1 < months.size(); ++at)
            ASSERT_EQ(months[at].payment, payment + cents_or_fail(loan.extra)) << at + 1;
    }
}

TEST(period_rows_in_cents, interest_rounds_the_exact_product_not_a_double_one)
{
    // At 0.5 % a year, 36.00 owed earns 3600 x r = 1.5 - 9.9e-17 cents: just
    // under the half, so 1 cent. The double product is exactly 1.5, which
    // would round to 2.
    const double rate = (0.5 * one_hundredth) * one_twelfth;
    ASSERT_EQ(3600 * rate, 1.5);
    EXPECT_EQ(round_product(3600, rate), 1);
    // The same at 0.7 %: 1140.00 owed, 66.5 as a double, 66 exactly.
    const double other = (0.7 * one_hundredth) * one_twelfth;
    ASSERT_EQ(114000 * other, 66.5);
    EXPECT_EQ(round_product(114000, other), 66);
}

TEST(period_rows_in_cents, round_product_rounds_halves_away_from_zero_and_refuses_what_does_not_fit)
{
    struct row {
        std::int64_t count;
        double factor;
        bool fits;
        std::int64_t result;
    };
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const row rows[] = {
        {100, 1234.565, true, 123457},   // 1234.56500000000005... in binary
        {100, 2.675, true, 267},         // 2.67499999999999982... in binary
        {100, 0.125, true, 13},          // 12.5 exactly: away from zero
        {-100, 0.125, true, -13},
        {100, -0.125, true, -13},
        {3, 0.5, true, 2},               // 1.5
        {5, 0.5, true, 3},               // 2.5: away from zero, not to even
        {0, 1e300, true, 0},
        {most, 1.0, true, most},
        {most, 0.5, true, std::int64_t{1} << 62}, // (2^63 - 1) / 2 = 2^62 - 0.5
        {most, 2.0, false, 0},
        {100, 1e16, true, 1000000000000000000},
        {100, 1e17, false, 0}, // 10^19 cents: past 2^63
        {1, std::numeric_limits<double>::denorm_min(), true, 0},
        {most, std::numeric_limits<double>::denorm_min(), true, 0},
        {1, 9007199254740993.0, true, 9007199254740992}, // the double is 2^53
        // The double nearest 3074457345618258602 is ...432: three times it
        // fits 64 bits, four times does not.
        {3, 3074457345618258602.0, true, 9223372036854775296},
        {4, 3074457345618258602.0, false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.count << " x " << r.factor);
        const std::optional<std::int64_t> result = round_product(r.count, r.factor);
        EXPECT_EQ(result.has_value(), r.fits);
        if (r.fits) {
            EXPECT_EQ(result, r.result);
        }
    }
}

TEST(period_rows_in_cents, hundredths_of_a_quotient_of_cents_round_its_exact_half_away_from_zero)
{
    struct row {
        std::int64_t numerator, denominator;
        double hundredths;
    };
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const row rows[] = {
        {812, 224, 3.63},    // 3.625 exactly; 8.12 / 2.24 in doubles is 3.62499...
        {-812, 224, -3.63},  // away from zero below it too
        {811, 224, 3.62},    // 3.6205...
        {1, 300, 0.00},      // 0.0033...
        {-1, 300, 0.0},      // no sign on a zero
        {1, 200, 0.01},      // 0.005: the half
        {-1, 200, -0.01},
        {0, 7, 0.0},
        {most, 1, 9223372036854775807.0 * 100 / 100},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.numerator << " / " << r.denominator);
        const double got = hundredths_of(r.numerator, r.denominator);
        EXPECT_EQ(got, r.hundredths);
        EXPECT_FALSE(std::signbit(got) && got == 0.0);
    }
}

TEST(period_rows_in_cents, a_balance_that_would_overflow_stops_the_months)
{
    // 1000 % a year doubles-and-more a balance each month: close to 2^63
    // cents, the interest no longer fits.
    period_rows<booking::whole_cents> months({std::int64_t{1} << 60, 1000.0, 120, 1});
    cents_row row;
    int count = 0;
    while (months.next(row))
        ++count;
    EXPECT_TRUE(months.overflowed());
    EXPECT_LT(count, 120);
}


TEST(period_rows_unrounded, months_match_an_exact_calculation)
{
    // Opening balances and interest worked out independently in exact
    // rational arithmetic (balance x (1 + r) - payment, with r the yearly
    // rate / 12 and the level payment A r / (1 - (1 + r)^-n)), to 1e-9 of
    // the amount borrowed: the doubles' own drift is far smaller.
    struct month {
        int period;
        double opening;
        double interest;
    };
    struct row {
        double amount;
        double percent;
        int years;
        std::vector<month> months;
    };
    const row loans[] = {
        {100.0, 12.0, 1,
         {{1, 100.0, 1.0},
          {2, 92.11512113216583, 0.9211512113216583},
          {6, 59.77919339193477, 0.5977919339193477},
          {12, 8.796909770132842, 0.08796909770132842}}},
        {200000.0, 6.5, 30,
         {{1, 200000.0, 1083.3333333333333},
          {2, 199819.1972863474, 1082.3539853010484},
          {180, 145593.78551175492, 788.6330048553392},
          {360, 1257.3255336785023, 6.810513307425221}}},
        {1000.0, -5.0, 3,
         {{1, 1000.0, -4.166666666666667},
          {13, 649.832782955674, -2.707636595648642},
          {36, 25.79619042843753, -0.10748412678515637}}},
        {5e5, 0.0, 2, {{1, 500000.0, 0.0}, {24, 20833.333333333332, 0.0}}},
    };
    for (const row& loan : loans) {
        SCOPED_TRACE(testing::Message() << loan.amount << " at " << loan.percent << " % over "
                                        << loan.years);
        const std::vector<period_row<double>> months =
            all_months(period_rows<booking::unrounded>(plan_of(loan.amount, loan.percent,
                                                               loan.years)));
        ASSERT_EQ(months.size(), static_cast<std::size_t>(loan.years * 12));
        for (const month& expected : loan.months) {
            SCOPED_TRACE(expected.period);
            const period_row<double>& got = months[static_cast<std::size_t>(expected.period - 1)];
            EXPECT_EQ(got.period, expected.period);
            EXPECT_EQ(got.year, (expected.period - 1) / 12 + 1);
            EXPECT_EQ(got.month, (expected.period - 1) % 12 + 1);
            EXPECT_NEAR(got.opening, expected.opening, 1e-9 * loan.amount);
            EXPECT_NEAR(got.interest, expected.interest, 1e-9 * loan.amount);
            EXPECT_EQ(got.principal, got.payment - got.interest);
        }
        // The last month settles what is left: the loan closes at zero, its
        // payment within a hair of the level one.
        const period_row<double>& last = months.back();
        EXPECT_EQ(last.payment, last.opening + last.interest);
        EXPECT_EQ(last.closing, 0.0);
        EXPECT_NEAR(last.payment, months.front().payment, 1e-9 * loan.amount);
    }
}

TEST(period_rows_unrounded, an_extra_payment_ends_the_loan_early)
{
    // 1200 at 0 %: 100 a month for a year; with 50 more, 150 a month repays
    // it in 8 months, the last paying exactly what is left.
    const loan_changes<double> fifty = extra_throughout(50.0, 12);
    const std::vector<period_row<double>> months =
        all_months(period_rows<booking::unrounded>({1200.0, 0.0, 12, 100.0, &fifty}));
    ASSERT_EQ(months.size(), 8u);
    EXPECT_EQ(months[0].payment, 150.0);
    EXPECT_EQ(months[0].closing, 1050.0);
    EXPECT_EQ(months[7].opening, 150.0);
    EXPECT_EQ(months[7].payment, 150.0);
    EXPECT_EQ(months[7].closing, 0.0);
    // 70 more: still 8 months, the last paying only the 10 that is left.
    const loan_changes<double> seventy = extra_throughout(70.0, 12);
    const std::vector<period_row<double>> odd =
        all_months(period_rows<booking::unrounded>({1200.0, 0.0, 12, 100.0, &seventy}));
    ASSERT_EQ(odd.size(), 8u);
    EXPECT_EQ(odd[6].closing, 1200.0 - 7 * 170.0);
    EXPECT_EQ(odd[7].payment, 10.0);
}

} // namespace
