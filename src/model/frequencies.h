#pragma once

#include <string>
#include <string_view>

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
