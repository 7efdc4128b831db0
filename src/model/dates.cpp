/*
 * Turns payment numbers into calendar dates and months back into payment numbers. Payments a fixed
 * number of days apart go through a serial day number, so adding days is plain integer arithmetic;
 * payments by the month or half month go through a count of months from January of the start's
 * year, split into year and month again. Each date is worked out from the start itself, not from
 * the payment before it.
 */
#include "dates.h"

namespace {

// Days since 1970-01-01, and back: the civil calendar counted in eras of
// 400 years, which repeat exactly (146097 days each).
long long days_from_civil(long long y, int m, int d)
{
    // The year is taken to begin in March, so that a leap day is its last day and shifts no
    // month's offset. January and February therefore belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so a negative year is moved down by 399 first to get the
    // floor.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long year_of_era = y - era * 400;
    // The first term gives the days before each month counted from March: 0, 31 for April, 61 for
    // May.
    const long long day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 +
                                 day_of_year;
    // The constant makes 1970-01-01 day 0: that date is day 135080 of era 4, and 4 * 146097 +
    // 135080 = 719468.
    return era * 146097 + day_of_era - 719468;
}

civil_date civil_from_days(long long days)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long day_of_era = days - era * 146097;
    // Leap days are taken out before dividing by 365. On the era's last day, 146096, this gives
    // 146096 - 100 + 4 - 1 = 145999 and so year 399; without the last term it would be 400.
    const long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long shifted_month = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    // Month 0 is March here, so 10 and 11 are January and February, which the next line puts back
    // into the following calendar year.
    const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    const long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

} // namespace

long long day_number(const civil_date& date)
{
    return days_from_civil(date.year, date.month, date.day);
}

namespace {

// Twice a month: on the start's day (1 to 15) and 15 days later, clamped to
// the month's last day.
civil_date semimonthly_date(const civil_date& start, int period)
{
    const long long index = static_cast<long long>(period) - 1;
    // The remainder is kept at 0 or 1 for negative indexes too: period 0 has index -1, which is
    // the second half of the month before the start.
    const long long half = index >= 0 ? index % 2 : (index % 2 + 2) % 2;
    const long long months = static_cast<long long>(start.month - 1) + (index - half) / 2;
    const long long years = months >= 0 ? months / months_per_year
                                        : -((-months + months_per_year - 1) / months_per_year);
    const long long year = start.year + years;
    const int month = static_cast<int>(months - years * months_per_year) + 1;
    const int last = days_in_month(year, month);
    // A start on the 15th gives the 30th as the second date, which the clamp turns into the 28th
    // or 29th in February.
    const int day = start.day + (half == 1 ? 15 : 0);
    return {static_cast<int>(year), month, day < last ? day : last};
}

} // namespace

civil_date payment_date(const civil_date& start, int period, const rate_basis& basis)
{
    const payment_frequency& frequency = basis.frequency();
    switch (frequency.step) {
    case due_step::half_months:
        return semimonthly_date(start, period);
    case due_step::days: {
        const long long days = days_from_civil(start.year, start.month, start.day) +
                               static_cast<long long>(period - 1) * frequency.step_length;
        return civil_from_days(days);
    }
    case due_step::months:
        break;
    }
    const long long months = static_cast<long long>(start.month - 1) +
                             static_cast<long long>(period - 1) * frequency.step_length;
    // Floored, so that a period before the first (0) falls in the year before.
    const long long years = months >= 0 ? months / months_per_year
                                        : -((-months + months_per_year - 1) / months_per_year);
    // Thirteen months from January of the start's year are one year and month 2: a start on 30
    // November 2024 with steps of 3 months puts payment 2 on 28 February 2025.
    const long long year = start.year + years;
    const int month = static_cast<int>(months - years * months_per_year) + 1;
    const int last = days_in_month(year, month);
    // The clamp works on the start's own day, so a monthly loan from 31 January pays on 28
    // February and then on 31 March again.
    return {static_cast<int>(year), month, start.day < last ? start.day : last};
}

civil_date date_of_day(long long number)
{
    return civil_from_days(number);
}

int days_apart(const rate_basis& basis)
{
    const payment_frequency& frequency = basis.frequency();
    return frequency.step == due_step::days ? frequency.step_length : 0;
}

long long period_in_month(const civil_date& start, const civil_date& month,
                          const rate_basis& basis)
{
    const long long months_after = (static_cast<long long>(month.year) - start.year) *
                                       months_per_year +
                                   (month.month - start.month);
    if (months_after < 0)
        return 0;
    const payment_frequency& frequency = basis.frequency();
    switch (frequency.step) {
    case due_step::half_months:
        // Two payments fall in each month, and this is the number of the earlier one: 1 in the
        // start's month, 3 in the next.
        return months_after * 2 + 1;
    case due_step::months: {
        // Rounded up to the next month that has a payment: 4 months after the start with payments
        // 3 months apart gives (4 + 2) / 3 + 1 = 3, the payment 6 months after the start.
        const int apart = frequency.step_length;
        // The payments fall in every `apart`-th month from the start's.
        return (months_after + apart - 1) / apart + 1;
    }
    case due_step::days:
        break;
    }
    const long long first_day = days_from_civil(month.year, month.month, 1);
    const long long start_day = days_from_civil(start.year, start.month, start.day);
    const long long apart = frequency.step_length;
    // Without this, a month beginning before the start could give a number below 1: with 7 days
    // apart and a start on the 15th, (-14 + 6) / 7 + 1 is 0.
    if (first_day <= start_day)
        return 1;
    // Rounded up as well: 20 days after the start at 14 days apart gives 33 / 14 + 1 = 3, the
    // payment on day 28.
    return (first_day - start_day + apart - 1) / apart + 1;
}
