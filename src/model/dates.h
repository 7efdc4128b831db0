#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "date_text.h"
#include "loan_math.h"

// The number of `date`'s day in the proleptic Gregorian calendar: the days
// between two dates are the difference of their numbers.
long long day_number(const civil_date& date);

// The date whose day_number is `number`.
civil_date date_of_day(long long number);

// The date of payment `period` (1 for the first, on `start`), as its
// frequency's row steps (frequencies.cpp): the same day of the month, or the
// month's last day where it has no such day, every so many months; twice a
// month; or every so many days. Period 0 is the period before the first.
civil_date payment_date(const civil_date& start, int period, const rate_basis& basis);

// Whether payments of `basis` fall a whole number of days apart (weekly and
// biweekly), and how many; 0 where they fall on a day of the month.
int days_apart(const rate_basis& basis);

// The first payment on or after the first day of `month`'s month; 0 if it
// comes before the first payment's month.
long long period_in_month(const civil_date& start, const civil_date& month,
                          const rate_basis& basis);
