#pragma once

#include <string>
#include <string_view>

// How a frequency's due dates step from one to the next.
enum class due_step {
    months,      // the same day every `step_length` months, or the month's last
    half_months, // on a day from the 1st to the 15th and 15 days later
    days,        // every `step_length` days
};

// What the APR's rule counts the days before the first payment in: the
// frequency's own periods of whole days (weeks, fortnights), periods of
// 30-day months (15 days for half a month), or, yearly, whole years of
// twelve months with the days left over 365.
enum class apr_unit { days, thirty_day_months, years };

// A payment frequency: everything the program asks of one, so that a new
// frequency is a row of the table in frequencies.cpp.
struct payment_frequency {
    const char* name;  // as typed and as messages name it
    const char* also;  // another name typed for it, or null
    int per_year;      // payments a year, distinct from every other row's
    due_step step;
    int step_length;   // months or days from one due date to the next
    apr_unit unit;
    int unit_days;     // days of the APR's unit period, where it counts days
};

// The frequency of `per_year` payments a year; monthly for a count no row has.
const payment_frequency& frequency_of(int per_year);

// Whether a row pays `per_year` times a year; whether interest may compound
// `per_year` times a year.
bool pays_per_year(int per_year);
bool compounds_per_year(int per_year);

// How many payments a year a frequency's name means (monthly 12, semimonthly
// 24, biweekly and fortnightly 26, weekly 52, quarterly 4, semiannual 2,
// annually 1); 0 for no such name.
int payments_per_year_named(std::string_view name);

// How many times a year interest compounds for a name (weekly 52, biweekly
// 26, monthly 12, quarterly 4, semiannual 2, annually 1); 0 for no such name.
int compounds_per_year_named(std::string_view name);

// The names a message lists as valid: "monthly, biweekly, ... and annually".
std::string payment_frequency_names();
std::string compounding_names();

// The name of a payment frequency of `per_year` payments a year, as a
// message says it: "weekly"; the first name listed where two mean the same.
const char* payment_frequency_name(int per_year);

// What one period of a loan is called in its messages and its plan's lines:
// "month" where it pays monthly, "payment" for any other frequency.
inline const char* period_noun(bool monthly)
{
    return monthly ? "month" : "payment";
}
