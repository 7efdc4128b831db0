#include "dates.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string text_of(const civil_date& date)
{
    char text[32];
    return std::string(text, format_date(text, text + sizeof text, date));
}

TEST(dates, payments_keep_the_start_day_or_the_months_last)
{
    const rate_basis monthly;
    rate_basis quarterly;
    quarterly.payments_per_year = 4;
    rate_basis biweekly;
    biweekly.payments_per_year = 26;
    rate_basis weekly;
    weekly.payments_per_year = 52;
    rate_basis annually;
    annually.payments_per_year = 1;
    rate_basis semiannual;
    semiannual.payments_per_year = 2;
    rate_basis semimonthly;
    semimonthly.payments_per_year = 24;
    const struct {
        const char* start;
        rate_basis basis;
        int period;
        const char* date;
    } rows[] = {
        {"2027-01-31", monthly, 1, "2027-01-31"},
        {"2027-01-31", monthly, 2, "2027-02-28"},
        {"2027-01-31", monthly, 3, "2027-03-31"}, // the day comes from the start
        {"2027-01-31", monthly, 4, "2027-04-30"},
        {"2028-01-31", monthly, 2, "2028-02-29"}, // a leap year
        {"2100-01-31", monthly, 2, "2100-02-28"}, // 2100 is not one
        {"2000-01-30", monthly, 2, "2000-02-29"}, // 2000 is
        {"2027-12-15", monthly, 2, "2028-01-15"}, // across a year's end
        {"2027-11-30", quarterly, 2, "2028-02-29"},
        {"2027-11-30", quarterly, 3, "2028-05-30"},
        {"2028-02-29", annually, 2, "2029-02-28"},
        {"2027-12-24", biweekly, 2, "2028-01-07"},
        {"2027-12-24", weekly, 2, "2027-12-31"},
        {"2028-02-22", weekly, 2, "2028-02-29"},
        {"2027-01-01", biweekly, 27, "2027-12-31"}, // 26 x 14 = 364 days, a day short
        {"2027-08-31", semiannual, 2, "2028-02-29"},
        {"2027-08-31", semiannual, 3, "2028-08-31"},
        // Twice a month, on day D and day D + 15, the second clamped.
        {"2028-01-15", semimonthly, 2, "2028-01-30"},
        {"2028-01-15", semimonthly, 3, "2028-02-15"},
        {"2028-01-15", semimonthly, 4, "2028-02-29"}, // a leap February
        {"2027-01-15", semimonthly, 4, "2027-02-28"},
        {"2027-01-14", semimonthly, 4, "2027-02-28"}, // 29 February is not in 2027
        {"2027-01-01", semimonthly, 24, "2027-12-16"},
        {"2027-12-10", semimonthly, 3, "2028-01-10"}, // across a year's end
        {"2028-01-15", semimonthly, 0, "2027-12-30"}, // the period before the first
        {"2028-01-15", semimonthly, -1, "2027-12-15"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << " period " << r.period);
        const std::optional<civil_date> start = parse_date(r.start);
        ASSERT_TRUE(start);
        EXPECT_EQ(text_of(payment_date(*start, r.period, r.basis)), r.date);
    }
}

// A frequency is a row of one table: whatever its row says, a year of its
// payments must span a year, to the day for those on a day of the month and
// a day short for whole weeks (52 x 7 = 364 days).
TEST(dates, a_year_of_every_frequencys_payments_spans_a_year)
{
    const struct {
        const char* name;
        int per_year;
        const char* after_a_year;
    } rows[] = {
        {"monthly", 12, "2028-01-01"},   {"semimonthly", 24, "2028-01-01"},
        {"biweekly", 26, "2027-12-31"},  {"fortnightly", 26, "2027-12-31"},
        {"weekly", 52, "2027-12-31"},    {"quarterly", 4, "2028-01-01"},
        {"semiannual", 2, "2028-01-01"}, {"annually", 1, "2028-01-01"},
    };
    const civil_date start{2027, 1, 1};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        rate_basis basis;
        basis.payments_per_year = payments_per_year_named(r.name);
        EXPECT_EQ(basis.payments_per_year, r.per_year);
        EXPECT_EQ(text_of(payment_date(start, r.per_year + 1, basis)), r.after_a_year);
    }
    EXPECT_EQ(payments_per_year_named("daily"), 0);
}

TEST(dates, dates_compare_as_their_days_do)
{
    const char* const dates[] = {"1400-01-01", "1999-12-31", "2000-01-01", "2000-02-29",
                                 "2000-03-01", "2027-01-31", "2027-02-01", "2027-10-09",
                                 "2027-09-10", "9999-12-31"};
    for (const char* a_text : dates) {
        for (const char* b_text : dates) {
            SCOPED_TRACE(testing::Message() << a_text << " against " << b_text);
            const civil_date a = *parse_date(a_text);
            const civil_date b = *parse_date(b_text);
            const long long from_a = day_number(a);
            const long long from_b = day_number(b);
            EXPECT_EQ(a < b, from_a < from_b);
            EXPECT_EQ(a > b, from_a > from_b);
            EXPECT_EQ(a <= b, from_a <= from_b);
            EXPECT_EQ(a >= b, from_a >= from_b);
            EXPECT_EQ(a == b, from_a == from_b);
            EXPECT_EQ(a != b, from_a != from_b);
        }
    }
}

TEST(dates, slashed_dates_read_month_first_or_day_first)
{
    const struct {
        const char* text;
        bool month_first;
        std::optional<civil_date> date; // nothing for a text that is no date
    } cases[] = {
        {"04/15/2026", true, civil_date{2026, 4, 15}},
        {"4/5/2026", true, civil_date{2026, 4, 5}},
        {"15/04/2026", false, civil_date{2026, 4, 15}},
        {"5/4/2026", false, civil_date{2026, 4, 5}},
        {"02/29/2028", true, civil_date{2028, 2, 29}},
        {"04/15/2026", false, std::nullopt}, // no 15th month
        {"02/29/2027", true, std::nullopt},  // not a leap year
        {"31/04/2026", false, std::nullopt}, // April has 30 days
        {"4/15/26", true, std::nullopt},     // two-digit years are a guess
        {"004/15/2026", true, std::nullopt},
        {"/15/2026", true, std::nullopt},
        {"4/15/2026/", true, std::nullopt},
        {"4-15-2026", true, std::nullopt},
        {"2026-04-15", true, std::nullopt},
        {"4/ 5/2026", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_slashed_date(c.text, c.month_first), c.date);
    }
}

TEST(dates, only_real_dates_in_their_one_form_are_read)
{
    for (const char* wrong : {"2027-02-30", "2027-13-01", "2027-00-10", "2027-1-05", "27-01-05",
                              "2027/01/05", "2100-02-29", "2027-01-05x", ""}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(parse_date(wrong));
    }
    EXPECT_TRUE(parse_date("2028-02-29"));
    EXPECT_TRUE(parse_date("2000-02-29"));
    EXPECT_FALSE(parse_month("2027-13"));
    EXPECT_TRUE(parse_month("2027-12"));
}

TEST(dates, a_month_names_its_first_payment)
{
    const civil_date start = *parse_date("2027-01-31");
    const rate_basis monthly;
    EXPECT_EQ(period_in_month(start, *parse_month("2027-01"), monthly), 1);
    EXPECT_EQ(period_in_month(start, *parse_month("2028-03"), monthly), 15);
    EXPECT_EQ(period_in_month(start, *parse_month("2026-12"), monthly), 0);
    rate_basis biweekly;
    biweekly.payments_per_year = 26;
    // Every 14 days from 31 January: 14 and 28 February are in February.
    EXPECT_EQ(period_in_month(start, *parse_month("2027-02"), biweekly), 2);
    EXPECT_EQ(text_of(payment_date(start, 2, biweekly)), "2027-02-14");
    // Twice a month from the 10th of January: March's first is the 5th.
    rate_basis semimonthly;
    semimonthly.payments_per_year = 24;
    EXPECT_EQ(period_in_month(*parse_date("2027-01-10"), *parse_month("2027-03"), semimonthly), 5);
}

} // namespace
