#pragma once

#include <optional>
#include <string>
#include <string_view>

// A date and its text: the one way every date is read and written. The
// calendar's arithmetic over dates is the model's (dates.h).

// A day of the proleptic Gregorian calendar.
struct civil_date {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to the month's last

    bool operator==(const civil_date& other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }
    bool operator!=(const civil_date& other) const { return !(*this == other); }
    // Earlier: by year, then month, then day, which for real dates is the
    // order of their days.
    bool operator<(const civil_date& other) const
    {
        return year != other.year     ? year < other.year
               : month != other.month ? month < other.month
                                      : day < other.day;
    }
    bool operator>(const civil_date& other) const { return other < *this; }
    bool operator<=(const civil_date& other) const { return !(other < *this); }
    bool operator>=(const civil_date& other) const { return !(*this < other); }
};

// The date written YYYY-MM-DD, if it is one: four digits of year, two of
// month and two of day, and a day the month has. Nothing otherwise.
std::optional<civil_date> parse_date(std::string_view text);

// The date as banks' exports write it with slashes, month first
// (MM/DD/YYYY) or day first (DD/MM/YYYY): one or two digits of month and of
// day, four of year, and a day the month has. Nothing otherwise.
std::optional<civil_date> parse_slashed_date(std::string_view text, bool month_first);

// A month written YYYY-MM, if it is one: the year and the month, day 1.
std::optional<civil_date> parse_month(std::string_view text);

// Whether `year` has a 29 February.
bool is_leap_year(long long year);

// The days of `month` (1 to 12) in `year`.
int days_in_month(long long year, int month);

// The date as a message writes it: YYYY-MM-DD.
std::string date_text(const civil_date& date);

// Writes the date as YYYY-MM-DD into `first`, which holds 10 characters or
// more (years past 9999 take more); returns one past the last.
char* format_date(char* first, char* last, const civil_date& date);
