/*
 * Measures the time between two dates under a named day count convention, as days, as a fraction
 * of a year in a double and as the same fraction in whole numbers. The calls narrow down to one
 * place: period_factor uses year_fraction, which uses span_between, and that picks the day count
 * and the divisor by convention. The starting date is counted and the end date is not, and
 * calendar days come from day_number.
 */
#include "day_count.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "messages.h"
#include <utility>

namespace {

struct named_convention {
    const char* name;
    day_count convention;
};

// Reading a name, printing one and listing them all use this table, so one row covers the three.
// The arithmetic of a convention is in the switches below, and counts_calendar_days takes any but
// the two 30-day ones as counting real days.
constexpr named_convention conventions[] = {
    {"30/360", day_count::thirty_360},
    {"30E/360", day_count::thirty_e_360},
    {"actual/365", day_count::actual_365},
    {"actual/360", day_count::actual_360},
    {"actual/actual", day_count::actual_actual},
};

// Expects `d1` and `d2` already adjusted by the caller, since the conventions differ only in how
// they treat day 31.
long long thirty_day_months(const civil_date& from, const civil_date& to, int d1, int d2)
{
    return (static_cast<long long>(to.year) - from.year) * 360 +
           static_cast<long long>(to.month - from.month) * 30 + (d2 - d1);
}

} // namespace

std::optional<day_count> day_count_named(std::string_view name)
{
    for (const named_convention& known : conventions) {
        if (name == known.name)
            return known.convention;
    }
    return std::nullopt;
}

bool counts_calendar_days(day_count convention)
{
    return convention != day_count::thirty_360 && convention != day_count::thirty_e_360;
}

const char* day_count_name(day_count convention)
{
    for (const named_convention& known : conventions) {
        if (known.convention == convention)
            return known.name;
    }
    return "";
}

std::string day_count_names()
{
    std::vector<std::string_view> names;
    for (const named_convention& known : conventions)
        names.push_back(known.name);
    return names_listed(names);
}

long long days_between(day_count convention, const civil_date& from, const civil_date& to)
{
    switch (convention) {
    case day_count::thirty_360: {
        // The start is adjusted first because the end depends on it: a 31st at the end becomes 30
        // only if the start is then on the 30th. From 15 to 31 January is 16 days here, but 15
        // under 30E/360.
        const int d1 = from.day == 31 ? 30 : from.day;
        const int d2 = to.day == 31 && d1 == 30 ? 30 : to.day;
        return thirty_day_months(from, to, d1, d2);
    }
    case day_count::thirty_e_360:
        return thirty_day_months(from, to, from.day == 31 ? 30 : from.day,
                                 to.day == 31 ? 30 : to.day);
    case day_count::actual_365:
    case day_count::actual_360:
    case day_count::actual_actual:
        break;
    }
    return day_number(to) - day_number(from);
}

day_span span_between(day_count convention, const civil_date& from, const civil_date& to)
{
    return span_between(convention, from, to, day_number(to) - day_number(from));
}

day_span span_between(day_count convention, const civil_date& from, const civil_date& to,
                      long long actual_days)
{
    day_span span;
    // `actual_days` must be day_number(to) - day_number(from); the 30-day conventions ignore it
    // and count their own days.
    span.days = counts_calendar_days(convention) ? actual_days
                                                 : days_between(convention, from, to);
    const double days = static_cast<double>(span.days);
    switch (convention) {
    case day_count::thirty_360:
    case day_count::thirty_e_360:
    case day_count::actual_360:
        span.year_fraction = days / 360.0;
        // The numerator and denominator behind year_fraction, kept as integers so that they carry
        // no rounding.
        span.part = {span.days, 360};
        return span;
    case day_count::actual_365:
        span.year_fraction = days / 365.0;
        span.part = {span.days, 365};
        return span;
    case day_count::actual_actual:
        break;
    }
    // The days of each calendar year between the two dates, split at each
    // 1 January, summed by kind of year and divided once.
    long long leap_days = 0;
    long long other_days = span.days;
    // From 16 December 2023 to 16 January 2024, the loop adds 16 days to the ordinary years and
    // the line after it adds 15 to the leap years.
    if (from.year != to.year) {
        other_days = 0;
        civil_date at = from;
        while (at.year < to.year) {
            const civil_date next_year{at.year + 1, 1, 1};
            (is_leap_year(at.year) ? leap_days : other_days) +=
                day_number(next_year) - day_number(at);
            at = next_year;
        }
        (is_leap_year(at.year) ? leap_days : other_days) += day_number(to) - day_number(at);
    } else if (is_leap_year(from.year)) {
        // `leap_days` is still 0 here, so the swap moves the whole span over to the leap year.
        std::swap(leap_days, other_days);
    }
    span.year_fraction =
        static_cast<double>(leap_days) / 366.0 + static_cast<double>(other_days) / 365.0;
    // Both kinds of day over one common denominator: 15 leap and 16 other days give 15 * 365 + 16
    // * 366 = 11331 over 133590.
    span.part = {leap_days * 365 + other_days * 366, 366 * 365};
    return span;
}

double year_fraction(day_count convention, const civil_date& from, const civil_date& to)
{
    return span_between(convention, from, to).year_fraction;
}

// The result is in the unit of `annual_rate`, with no compounding: 0.06 over 30 days of actual/360
// gives 0.005.
double period_factor(day_count convention, double annual_rate, const civil_date& from,
                     const civil_date& to)
{
    return annual_rate * year_fraction(convention, from, to);
}
