#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dates.h"
#include "decimal_rate.h"

// How a lender counts the days of a period and the year they are a fraction
// of: the conventions a loan's interest by the day may follow.
enum class day_count {
    thirty_360,   // 30/360, the US bond basis
    thirty_e_360, // 30E/360
    actual_365,   // actual/365, leap years too
    actual_360,   // actual/360
    actual_actual // actual/actual, ISDA
};

// The convention of a name as typed (30/360, 30E/360, actual/365,
// actual/360, actual/actual); nothing for another name.
std::optional<day_count> day_count_named(std::string_view name);

// Whether `convention` counts the calendar's days (the 30/360 kinds count
// from the dates' fields alone).
bool counts_calendar_days(day_count convention);

// The name of a convention, as typed: "actual/365".
const char* day_count_name(day_count convention);

// The names a message lists as valid, in that order.
std::string day_count_names();

// The days from `from` to `to` (not before it) by `convention`: for 30/360,
// (Y2 - Y1) 360 + (M2 - M1) 30 + (D2 - D1), where D1 = 31 counts as 30, and
// D2 = 31 as 30 when D1 is then 30; for 30E/360 any 31 counts as 30; for the
// others the days of the calendar.
long long days_between(day_count convention, const civil_date& from, const civil_date& to);

// The days from `from` to `to` (not before it) by a convention, and the
// fraction of a year they are: both of year_fraction and days_between at once.
struct day_span {
    long long days = 0;
    double year_fraction = 0.0;
    year_part part; // the year fraction exactly, for whole cents
};
day_span span_between(day_count convention, const civil_date& from, const civil_date& to);

// The same, where the calendar's days between the dates are known.
day_span span_between(day_count convention, const civil_date& from, const civil_date& to,
                      long long actual_days);

// The fraction of a year from `from` to `to` (not before it): days / basis
// (360 or 365); for actual/actual the days are split at each 1 January,
// those of leap years over 366, the others over 365.
double year_fraction(day_count convention, const civil_date& from, const civil_date& to);

// The interest factor of the period from `from` to `to` at `annual_rate` (a
// fraction): the rate times the year fraction, in that order, so that a
// 30/360 month is exactly the rate times one twelfth.
double period_factor(day_count convention, double annual_rate, const civil_date& from,
                     const civil_date& to);
