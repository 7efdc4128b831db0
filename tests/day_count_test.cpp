/*
 * Checks day counts and the interest factors built on them in two ways: against a table of
 * precomputed counts, and against a few periods worked by hand. Both tests turn text into dates
 * through one helper, then ask for the days between two dates under a convention and for the
 * factor that a yearly rate earns over them. The table test compares doubles exactly, so the
 * expected values repeat the arithmetic in a fixed order, days over year length first and the rate
 * after.
 */
#include "day_count.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loan_math.h"

namespace {

// EXPECT_TRUE reports a bad text but lets the test run on, and value_or then avoids reading an
// empty optional. ASSERT_TRUE would not compile here, since it returns void.
civil_date date_of(const std::string& text)
{
    const std::optional<civil_date> date = parse_date(text);
    EXPECT_TRUE(date) << text;
    return date.value_or(civil_date{});
}

TEST(day_count, every_convention_counts_as_an_independent_calculation_does)
{
    // Worked out by tests/make_day_counts.py, which shares no code with the
    // program: 4,000 date pairs, month ends and leap days among them.
    std::ifstream fixture(std::string(AMORTIZE_FIXTURES) + "/day_counts.csv");
    // Stops here when the file will not open; there would be no rows to compare.
    ASSERT_TRUE(fixture) << "day_counts.csv";
    std::string line;
    // Drops the heading line, which is not counted as a pair.
    std::getline(fixture, line);
    int pairs = 0;
    while (std::getline(fixture, line)) {
        SCOPED_TRACE(line);
        std::istringstream fields(line);
        std::string from_text, to_text;
        long long thirty = 0, thirty_e = 0, actual = 0, leap = 0, other = 0;
        char comma = 0;
        std::getline(fields, from_text, ',');
        std::getline(fields, to_text, ',');
        // The columns must come in this order. Each comma is read into a throwaway char, and a
        // field missing from a short line stays 0.
        fields >> thirty >> comma >> thirty_e >> comma >> actual >> comma >> leap >> comma >> other;
        const civil_date from = date_of(from_text);
        const civil_date to = date_of(to_text);
        EXPECT_EQ(days_between(day_count::thirty_360, from, to), thirty);
        EXPECT_EQ(days_between(day_count::thirty_e_360, from, to), thirty_e);
        // These three share one day count and differ in the year length they divide by.
        for (const day_count actual_days :
             {day_count::actual_365, day_count::actual_360, day_count::actual_actual})
            EXPECT_EQ(days_between(actual_days, from, to), actual);
        // A rate of 1.0 leaves the bare fraction of a year, so 31 days all in a leap year give
        // 31/366.
        EXPECT_EQ(period_factor(day_count::actual_actual, 1.0, from, to),
                  static_cast<double>(leap) / 366.0 + static_cast<double>(other) / 365.0);
        EXPECT_EQ(period_factor(day_count::actual_365, 0.06, from, to),
                  0.06 * (static_cast<double>(actual) / 365.0));
        EXPECT_EQ(period_factor(day_count::thirty_360, 0.06, from, to),
                  0.06 * (static_cast<double>(thirty) / 360.0));
        ++pairs;
    }
    // Catches a fixture cut short, which would otherwise pass on fewer rows.
    EXPECT_EQ(pairs, 4000);
}

TEST(day_count, worked_periods_and_names)
{
    // 31 January to 28 February is 28 days under 30/360 (D1 31 counts as 30);
    // 30 to 31 March is 0 days under both 30/360 kinds; a 30/360 month is
    // exactly the yearly rate times the twelfth every monthly loan uses.
    const struct {
        day_count convention;
        const char* from;
        const char* to;
        // From 28 February to 31 March, 30/360 keeps the end day 31, as the start is before the
        // 30th: 30 + 3 = 33. 30E/360 makes it 30 regardless: 30 + 2 = 32.
        long long days;
    } rows[] = {
        {day_count::thirty_360, "2027-01-31", "2027-02-28", 28},
        {day_count::thirty_360, "2027-03-30", "2027-03-31", 0},
        {day_count::thirty_e_360, "2027-03-30", "2027-03-31", 0},
        {day_count::thirty_360, "2027-02-28", "2027-03-31", 33},
        {day_count::thirty_e_360, "2027-02-28", "2027-03-31", 32},
        {day_count::actual_365, "2024-02-28", "2024-03-01", 2},
        {day_count::actual_actual, "2023-12-31", "2024-01-01", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " to " << r.to);
        EXPECT_EQ(days_between(r.convention, date_of(r.from), date_of(r.to)), r.days);
    }
    EXPECT_EQ(period_factor(day_count::thirty_360, 0.065, date_of("2027-01-15"),
                            date_of("2027-02-15")),
              0.065 * one_twelfth);
    // 300,000 at 6 %: January's 31 days charge 1,528.77, February's 28
    // 1,380.82 (actual/365), as a lender's statement does.
    EXPECT_NEAR(300000.0 * period_factor(day_count::actual_365, 0.06, date_of("2027-01-01"),
                                         date_of("2027-02-01")),
                1528.77, 0.005);
    EXPECT_NEAR(300000.0 * period_factor(day_count::actual_365, 0.06, date_of("2027-02-01"),
                                         date_of("2027-03-01")),
                1380.82, 0.005);
    EXPECT_EQ(day_count_named("30E/360"), day_count::thirty_e_360);
    EXPECT_EQ(day_count_named("actual/actual"), day_count::actual_actual);
    EXPECT_FALSE(day_count_named("act/365"));
    // The text fixes both the order and the wording, so a new convention changes it.
    EXPECT_EQ(day_count_names(), "30/360, 30E/360, actual/365, actual/360 and actual/actual");
}

} // namespace
