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

constexpr named_frequency payment_frequencies[] = {
    {"monthly", 12}, {"semimonthly", 24}, {"biweekly", 26},  {"fortnightly", 26},
    {"weekly", 52},  {"quarterly", 4},    {"semiannual", 2}, {"annually", 1},
};
constexpr named_frequency compounding_frequencies[] = {
    {"weekly", 52},   {"biweekly", 26},  {"monthly", 12},
    {"quarterly", 4}, {"semiannual", 2}, {"annually", 1},
};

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
    return names_of(payment_frequencies);
}

std::string compounding_names()
{
    return names_of(compounding_frequencies);
}

int payments_per_year_named(std::string_view name)
{
    return per_year(name, payment_frequencies);
}

int compounds_per_year_named(std::string_view name)
{
    return per_year(name, compounding_frequencies);
}

const char* payment_frequency_name(int per_year)
{
    for (const named_frequency& frequency : payment_frequencies) {
        if (frequency.per_year == per_year)
            return frequency.name;
    }
    return "monthly";
}
