#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "loan_math.h"

// A day of the proleptic Gregorian calendar.
struct civil_date {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to the month's last

    bool operator==(const civil_date& other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }
};

// The date written YYYY-MM-DD, if it is one: four digits of year, two of
// month and two of day, and a day the month has. Nothing otherwise.
std::optional<civil_date> parse_date(std::string_view text);

// A month written YYYY-MM, if it is one: the year and the month, day 1.
std::optional<civil_date> parse_month(std::string_view text);

// Whether `year` has a 29 February.
bool is_leap_year(long long year);

// The days of `month` (1 to 12) in `year`.
int days_in_month(long long year, int month);

// The number of `date`'s day in the proleptic Gregorian calendar: the days
// between two dates are the difference of their numbers.
long long day_number(const civil_date& date);

// The date as a message writes it: YYYY-MM-DD.
std::string date_text(const civil_date& date);

// The date whose day_number is `number`.
civil_date date_of_day(long long number);

// Writes the date as YYYY-MM-DD into `first`, which holds 10 characters or
// more (years past 9999 take more); returns one past the last.
char* format_date(char* first, char* last, const civil_date& date);

// The date of payment `period` (1 for the first, on `start`): the same day
// of the month, or the month's last day where it has no such day, every 12 /
// payments-a-year months; every 14 days biweekly and 7 weekly. Period 0 is
// the period before the first.
civil_date payment_date(const civil_date& start, int period, const rate_basis& basis);

// Whether payments of `basis` fall a whole number of days apart (weekly and
// biweekly), and how many; 0 where they fall on a day of the month.
int days_apart(const rate_basis& basis);

// The first payment on or after the first day of `month`'s month; 0 if it
// comes before the first payment's month.
long long period_in_month(const civil_date& start, const civil_date& month,
                          const rate_basis& basis);
