// The exact decimal rate: whole cents' interest and level payments from the
// digits typed. Expected figures are exact rational arithmetic by hand (or
// Python's fractions), each shown beside its case.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decimal_rate.h"

namespace {

decimal_rate rate(const char* typed)
{
    const std::optional<decimal_rate> got = decimal_rate::read(typed);
    EXPECT_TRUE(got.has_value()) << typed;
    return got.value_or(decimal_rate());
}

} // namespace

TEST(decimal_rate, interest_is_the_exact_product_rounded_half_away_from_zero)
{
    struct interest_case {
        const char* rate;
        cent_count balance;
        year_part part;
        std::optional<cent_count> cents;
        const char* why;
    };
    constexpr cent_count most = std::numeric_limits<cent_count>::max();
    const interest_case cases[] = {
        {"12", 125050, {1, 12}, 1251, "1250.50 x 1 % = 12.505: a half, up"},
        {"-12", 125050, {1, 12}, -1251, "below zero, away from zero: -12.505 is -12.51"},
        {"12", -125050, {1, 12}, -1251, "a balance below zero, the same"},
        {"6.125", 100000, {1, 12}, 510, "1000 x 6.125 % / 12 = 5.104166..."},
        {"6.125%", 100000, {1, 12}, 510, "a percent sign as a rate may be typed"},
        {"24.8", 12750, {1, 12}, 264, "127.50 x 24.8 % / 12 = 2.635"},
        {"1.5", 36500, {31, 365}, 47, "365.00 x 1.5 % x 31 / 365 = 0.465"},
        {"11.99999999999999999999", 125050, {1, 12}, 1250,
         "more digits than a double: 12.50499..., down (the double nearest is 12)"},
        {"12.000000000000000000000000000000000000001", 125050, {1, 12}, 1251,
         "digits past 128 bits: 12.5050...01, up"},
        {"1.2e1", 125050, {1, 12}, 1251, "an exponent: 12 %"},
        {"0", 125050, {1, 12}, 0, "no rate, no interest"},
        {"0.0", 125050, {1, 12}, 0, "zero written with a point"},
        {"100", most, {1, 1}, most, "the largest count at 100 % a year fits"},
        {"200", most, {1, 1}, std::nullopt, "twice it does not"},
        {"1e-300", most, {1, 1}, 0, "a rate far below a cent on any balance"},
    };
    for (const interest_case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + ": " + c.why);
        EXPECT_EQ(rate(c.rate).interest(c.balance, c.part), c.cents);
    }
    for (const char* not_a_rate : {"", "abc", "1.2.3", "%", "--1"}) {
        SCOPED_TRACE(not_a_rate);
        EXPECT_FALSE(decimal_rate::read(not_a_rate).has_value());
    }
}

TEST(decimal_rate, a_solved_rate_books_the_digits_it_prints)
{
    // 9.70697... printed with 4 significant digits is 9.707: 4425.11 x 9.707
    // % x 30 / 365 = 35.3051..., 35.31, where the full double gives 35.30.
    const decimal_rate printed = decimal_rate::with_digits(9.706974, 4);
    EXPECT_EQ(printed.interest(442511, {30, 365}), cent_count{3531});
    EXPECT_EQ(decimal_rate::nearest(6.125).interest(100000, {1, 12}), cent_count{510});
    EXPECT_TRUE(decimal_rate::nearest(0.0).is_zero());
}

TEST(decimal_rate, level_payments_are_exact_where_they_lie_on_a_half_cent)
{
    // 1306.50 at 12 % over two months: 1306.50 x 0.01 x 1.0201 / 0.0201 =
    // 663.065 exactly, so 663.07.
    EXPECT_EQ(rate("12").level_payment(130650, {1, 12}, 2), cent_count{66307});
    // At 0 % the amount in equal parts: 11.61 / 6 = 1.935, so 1.94.
    EXPECT_EQ(rate("0").level_payment(1161, {1, 12}, 6), cent_count{194});
    // 10,000 at 7.25 % over five months: 2036.3955..., 2036.40.
    EXPECT_EQ(rate("7.25").level_payment(1000000, {1, 12}, 5), cent_count{203640});
    // By the day, periods of 31 and 28 days at 10 % by actual/365: 1000 /
    // (1 / (1 + i1) + 1 / ((1 + i1)(1 + i2))) = 506.173..., 506.17.
    EXPECT_EQ(rate("10").level_payment(100000, std::vector<year_part>{{31, 365}, {28, 365}}),
              cent_count{50617});
    // One period repays the balance and its interest: 365.00 x (1 + 1.5 % x
    // 31 / 365) = 365.465, so 365.47.
    EXPECT_EQ(rate("1.5").level_payment(36500, std::vector<year_part>{{31, 365}}),
              cent_count{36547});
}

TEST(decimal_rate, interest_over_spans_at_their_own_rates_is_rounded_once)
{
    // 1000.00 at 6 % for 10 days and 8 % for 21, by actual/365: 6.2465...,
    // 6.25 (rounded apart, 1.64 + 4.60 would be 6.24).
    const decimal_rate six = rate("6");
    const decimal_rate eight = rate("8");
    const std::vector<decimal_rate::rated_part> spans = {{&six, {10, 365}}, {&eight, {21, 365}}};
    EXPECT_EQ(decimal_rate::interest_over(100000, spans), cent_count{625});
}

TEST(decimal_rate, near_half_cent_tells_which_doubles_cannot_round)
{
    EXPECT_TRUE(near_half_cent(663.065, 2));
    EXPECT_TRUE(near_half_cent(663.0649999999999, 2));
    EXPECT_FALSE(near_half_cent(663.0649, 2));
    EXPECT_FALSE(near_half_cent(663.07, 2));
}

namespace {

// A division by multiplication must be the division for every count: the
// divisors at the edges of the method (powers of two and their neighbours,
// the largest) and counts at the edges of 64 bits, then random ones, each
// against the hardware's own division.
TEST(decimal_rate, invariant_division_is_division_for_every_count)
{
    std::vector<std::uint64_t> divisors = {2, 3, 5, 7, 10, 12, 100, 365, 1200, 36500, 73000};
    for (int bits = 2; bits < 64; ++bits) {
        const std::uint64_t power = std::uint64_t{1} << bits;
        divisors.insert(divisors.end(), {power - 1, power, power + 1});
    }
    divisors.push_back(std::numeric_limits<std::uint64_t>::max());
    std::uint64_t state = 20261216;
    const auto draw = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (const std::uint64_t divisor : divisors) {
        SCOPED_TRACE(divisor);
        const invariant_divisor ready(divisor);
        std::vector<std::uint64_t> counts = {0,
                                             1,
                                             divisor - 1,
                                             divisor,
                                             divisor + 1,
                                             std::numeric_limits<std::uint64_t>::max(),
                                             std::numeric_limits<std::uint64_t>::max() - 1,
                                             std::uint64_t{1} << 63};
        for (int i = 0; i < 2000; ++i)
            counts.push_back(draw() >> (draw() % 64));
        for (const std::uint64_t count : counts)
            ASSERT_EQ(ready.quotient(count), count / divisor) << count;
    }
}

// The interest made ready for a schedule's periods is interest()'s, at
// either sign, on a half cent and past 64 bits (where it leaves the answer
// to interest()).
TEST(decimal_rate, interest_made_ready_is_the_same_interest)
{
    const year_part month{1, 12};
    for (const char* typed : {"6.5", "-3.125", "0", "0.01", "12", "99.999999", "1e-7"}) {
        SCOPED_TRACE(typed);
        const decimal_rate rate = *decimal_rate::read(typed);
        const decimal_rate::period_interest ready = rate.over(month);
        for (const cent_count balance :
             {cent_count{1}, cent_count{-1}, cent_count{2400}, cent_count{-2400},
              cent_count{184615}, cent_count{20000000}, cent_count{-987654321987},
              std::numeric_limits<cent_count>::max() / 1000, std::numeric_limits<cent_count>::max()}) {
            const std::optional<cent_count> fast = ready.of(balance);
            // These rates' numerators are below 2^31: a balance below 2^32
            // cents has a product inside 64 bits.
            if (!fast) {
                EXPECT_GE(balance < 0 ? -balance : balance, cent_count{1} << 32) << balance;
            } else {
                EXPECT_EQ(fast, rate.interest(balance, month)) << balance;
            }
        }
    }
    // 6.5 % a month on 184,615 cents: 184615 x 65 / 12000 = 999.997..., so 1000.
    EXPECT_EQ(decimal_rate::read("6.5")->over(month).of(184615), cent_count{1000});
    // A product past 64 bits is not this path's to say.
    EXPECT_FALSE(decimal_rate::read("6.5")->over(month).of(std::numeric_limits<cent_count>::max()));
}

} // namespace

// A rate of few digits is read in 64 bits, one of many by GMP: the same
// decimal typed with trailing zeros enough to take the other route is the
// same rate, in its interest, in a level payment near its halves and in its
// sign, and a rate of many digits keeps every one.
TEST(decimal_rate, few_digits_and_many_read_the_same_rate)
{
    const char* typed[] = {"6.5", "6.125", "0.001", "12", "-2.75", "100", "0.125", "7.999999",
                           "1e-3", "65e-1", "-0.0625", "25.000000000000001"};
    const cent_count balances[] = {1, 999, 125050, 20'000'000, 1'000'000'000'000, -333'333};
    const year_part parts[] = {{1, 12}, {1, 52}, {31, 365}, {1, 1}};
    for (const char* digits : typed) {
        SCOPED_TRACE(digits);
        // Twenty zeros more: past what 64 bits hold as digits.
        std::string padded = digits;
        const std::size_t exponent = padded.find('e');
        const std::string zeros = padded.find('.') == std::string::npos ||
                                          padded.find('.') > exponent
                                      ? ".00000000000000000000"
                                      : "00000000000000000000";
        padded.insert(exponent == std::string::npos ? padded.size() : exponent, zeros);
        const decimal_rate few = rate(digits);
        const decimal_rate many = rate(padded.c_str());
        EXPECT_EQ(few.percent(), many.percent());
        EXPECT_EQ(few.is_zero(), many.is_zero());
        for (const cent_count balance : balances) {
            for (const year_part& part : parts) {
                EXPECT_EQ(few.interest(balance, part), many.interest(balance, part))
                    << balance << " over " << part.numerator << "/" << part.denominator;
            }
            EXPECT_EQ(few.level_payment(balance, {1, 12}, 360),
                      many.level_payment(balance, {1, 12}, 360))
                << balance;
        }
    }
    // Every digit counts: 50 cents over a month at 12 % is half a cent,
    // which rounds up, and at 11.99999999999999999999 % just below it
    // (0.49999999999999999999958...), which rounds down.
    EXPECT_EQ(rate("12").interest(50, {1, 12}), cent_count{1});
    EXPECT_EQ(rate("11.99999999999999999999").interest(50, {1, 12}), cent_count{0});
}

// The interest made ready rounds as interest() does on every rest, a half
// among them, whether its divisor is even (6.5 % a month: 2,400) or odd (4 %
// a year: 25; a day of actual/365: 9,125): every balance up to a few
// divisors, at either sign, and balances of a schedule's size.
TEST(decimal_rate, interest_made_ready_rounds_every_rest_as_interest_does)
{
    const year_part parts[] = {{1, 1}, {1, 12}, {1, 365}, {31, 365}, {1, 52}, {1, 26}};
    for (const char* typed : {"4", "-4", "12", "0.2", "6.5", "7.125", "-0.0625"}) {
        const decimal_rate rate = *decimal_rate::read(typed);
        for (const year_part& part : parts) {
            SCOPED_TRACE(std::string(typed) + " % over " + std::to_string(part.numerator) + "/" +
                         std::to_string(part.denominator));
            const decimal_rate::period_interest ready = rate.over(part);
            int differ = 0;
            const auto check = [&](cent_count balance) {
                const std::optional<cent_count> fast = ready.of(balance);
                if (fast && fast != rate.interest(balance, part) && ++differ <= 3)
                    ADD_FAILURE() << balance << ": " << *fast << " against "
                                  << rate.interest(balance, part).value_or(-1);
            };
            for (cent_count balance = -30'000; balance <= 30'000; ++balance)
                check(balance);
            for (cent_count balance = 99'999'000; balance <= 100'001'000; ++balance)
                check(balance);
        }
    }
    // 4 % over a year: of 49 cents 1.96, so 2; of 37 cents 1.48, so 1; of
    // 50 cents exactly 2.
    const decimal_rate::period_interest yearly = decimal_rate::read("4")->over({1, 1});
    EXPECT_EQ(yearly.of(49), cent_count{2});
    EXPECT_EQ(yearly.of(37), cent_count{1});
    EXPECT_EQ(yearly.of(50), cent_count{2});
    // 6.5 % a month on 1,200 cents is 6.5 cents, a half: 7, and -7 below zero.
    const decimal_rate::period_interest monthly = decimal_rate::read("6.5")->over({1, 12});
    EXPECT_EQ(monthly.of(1'200), cent_count{7});
    EXPECT_EQ(monthly.of(-1'200), cent_count{-7});
}
