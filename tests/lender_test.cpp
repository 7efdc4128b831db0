#include "lender.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "loan_math.h"

namespace {

std::vector<cents_row> all_months(lender_months months)
{
    std::vector<cents_row> rows;
    cents_row row;
    while (months.next(row))
        rows.push_back(row);
    EXPECT_FALSE(months.overflowed());
    return rows;
}

cents to_cents(double units)
{
    cents result = 0;
    EXPECT_TRUE(round_product(100, units, result)) << units;
    return result;
}

TEST(lender, a_short_loan_worked_out_by_hand)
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
    const cents payment = to_cents(monthly_payment(1000.0, 1, annual_rate));
    EXPECT_EQ(payment, 8885);
    const std::vector<cents_row> months =
        all_months(lender_months(100000, annual_rate, 1, payment, 0));
    ASSERT_EQ(months.size(), 12u);
    const cents interests[] = {1000, 921, 842, 761, 680, 598, 515, 431, 347, 261, 175, 88};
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
    cents interest = 0, paid = 0;
    for (const cents_row& month : months) {
        interest += month.interest;
        paid += month.payment;
    }
    EXPECT_EQ(interest, 6619);
    EXPECT_EQ(paid, 106619);
}

TEST(lender, the_books_balance_to_the_cent_for_every_loan)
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
        const cents amount = to_cents(loan.amount);
        const cents payment = to_cents(monthly_payment(loan.amount, loan.years, annual_rate));
        const std::vector<cents_row> months = all_months(
            lender_months(amount, annual_rate, loan.years, payment, to_cents(loan.extra)));
        ASSERT_FALSE(months.empty());
        ASSERT_LE(months.size(), static_cast<std::size_t>(loan.years * 12));
        cents principal = 0, interest = 0, paid = 0;
        cents opening = amount;
        for (const cents_row& month : months) {
            ASSERT_EQ(month.opening, opening) << month.period;
            ASSERT_EQ(month.payment, month.interest + month.principal) << month.period;
            ASSERT_EQ(month.closing, month.opening - month.principal) << month.period;
            opening = month.closing;
            principal += month.principal;
            interest += month.interest;
            paid += month.payment;
        }
        EXPECT_EQ(months.back().closing, 0);
        EXPECT_EQ(principal, amount);
        EXPECT_EQ(paid, amount + interest);
        // Only the last payment may differ from the level one (with the extra).
        for (std::size_t at = 0; at + 1 < months.size(); ++at)
            ASSERT_EQ(months[at].payment, payment + to_cents(loan.extra)) << at + 1;
    }
}

TEST(lender, interest_rounds_the_exact_product_not_a_double_one)
{
    // At 0.5 % a year, 36.00 owed earns 3600 x r = 1.5 - 9.9e-17 cents: just
    // under the half, so 1 cent. The double product is exactly 1.5, which
    // would round to 2.
    const double rate = (0.5 * one_hundredth) * one_twelfth;
    ASSERT_EQ(3600 * rate, 1.5);
    cents interest = 0;
    ASSERT_TRUE(round_product(3600, rate, interest));
    EXPECT_EQ(interest, 1);
    // The same at 0.7 %: 1140.00 owed, 66.5 as a double, 66 exactly.
    const double other = (0.7 * one_hundredth) * one_twelfth;
    ASSERT_EQ(114000 * other, 66.5);
    ASSERT_TRUE(round_product(114000, other, interest));
    EXPECT_EQ(interest, 66);
}

TEST(lender, round_product_rounds_halves_away_from_zero_and_refuses_what_does_not_fit)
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
        std::int64_t result = -1;
        EXPECT_EQ(round_product(r.count, r.factor, result), r.fits);
        if (r.fits) {
            EXPECT_EQ(result, r.result);
        }
    }
}

TEST(lender, a_balance_that_would_overflow_stops_the_months)
{
    // 1000 % a year doubles-and-more a balance each month: close to 2^63
    // cents, the interest no longer fits.
    lender_months months(std::int64_t{1} << 60, 10.0, 10, 1, 0);
    cents_row row;
    int count = 0;
    while (months.next(row))
        ++count;
    EXPECT_TRUE(months.overflowed());
    EXPECT_LT(count, 120);
}

} // namespace
