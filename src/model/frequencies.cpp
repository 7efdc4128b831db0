/*
 * Answers questions about payment and compounding frequencies by scanning two constant tables, one
 * for each kind. Names are turned into yearly counts, and counts back into rows or names, so the
 * rest of the program can pass a plain count around. Nothing here changes after start-up, so calls
 * may come in any order.
 */
#include "frequencies.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "messages.h"

namespace {

struct named_frequency {
    const char* name;
    int per_year;
};

// In the order messages list them.
constexpr payment_frequency payment_frequencies[] = {
    {"monthly", nullptr, 12, due_step::months, 1, apr_unit::thirty_day_months, 30},
    {"semimonthly", nullptr, 24, due_step::half_months, 1, apr_unit::thirty_day_months, 15},
    {"biweekly", "fortnightly", 26, due_step::days, 14, apr_unit::days, 14},
    {"weekly", nullptr, 52, due_step::days, 7, apr_unit::days, 7},
    {"quarterly", nullptr, 4, due_step::months, 3, apr_unit::thirty_day_months, 90},
    {"semiannual", nullptr, 2, due_step::months, 6, apr_unit::thirty_day_months, 180},
    {"annually", nullptr, 1, due_step::months, 12, apr_unit::years, 0},
};
// A name can be valid for payments and not here: "fortnightly" gives 26 as a payment frequency but
// 0 for compounding, and 24 a year is refused.
constexpr named_frequency compounding_frequencies[] = {
    {"weekly", 52},   {"biweekly", 26},  {"monthly", 12},
    {"quarterly", 4}, {"semiannual", 2}, {"annually", 1},
};

// Taking the array by reference lets its length be deduced, so a new row needs no count changed.
template <std::size_t count>
int per_year(std::string_view name, const named_frequency (&known)[count])
{
    for (const named_frequency& frequency : known) {
        if (name == frequency.name)
            return frequency.per_year;
    }
    return 0;
}

template <std::size_t count>
std::string names_of(const named_frequency (&known)[count])
{
    std::vector<std::string_view> names;
    for (const named_frequency& frequency : known)
        names.push_back(frequency.name);
    return names_listed(names);
}

} // namespace

std::string payment_frequency_names()
{
    std::vector<std::string_view> names;
    for (const payment_frequency& frequency : payment_frequencies) {
        names.push_back(frequency.name);
        if (frequency.also != nullptr)
            names.push_back(frequency.also);
    }
    return names_listed(names);
}

std::string compounding_names()
{
    return names_of(compounding_frequencies);
}

const payment_frequency& frequency_of(int per_year)
{
    for (const payment_frequency& frequency : payment_frequencies) {
        if (frequency.per_year == per_year)
            return frequency;
    }
    // Relies on the monthly row staying first in the table.
    return payment_frequencies[0];
}

bool pays_per_year(int per_year)
{
    // An unlisted count falls back to the monthly row, whose own count then differs: 13 gets the
    // row of 12, so the answer is false.
    return frequency_of(per_year).per_year == per_year;
}

bool compounds_per_year(int per_year)
{
    for (const named_frequency& frequency : compounding_frequencies) {
        if (frequency.per_year == per_year)
            return true;
    }
    return false;
}

int payments_per_year_named(std::string_view name)
{
    for (const payment_frequency& frequency : payment_frequencies) {
        // The null test must come first, as a string_view cannot be compared with a null pointer.
        if (name == frequency.name || (frequency.also != nullptr && name == frequency.also))
            return frequency.per_year;
    }
    return 0;
}

int compounds_per_year_named(std::string_view name)
{
    return per_year(name, compounding_frequencies);
}

const char* payment_frequency_name(int per_year)
{
    return frequency_of(per_year).name;
}
