#include "day_rules.h"

std::optional<usage_error> day_count_problem(const parsed_line& line)
{
    if (line.convention && line.start == nullptr)
        return usage_error{"--day-count needs --start: its periods run from due date to due "
                           "date"};
    if (line.loan_date != nullptr && !line.convention)
        return usage_error{"--loan-date needs --day-count: a first period of any length is "
                           "counted in days"};
    if (line.payoff != nullptr && !line.convention)
        return usage_error{"--payoff needs --day-count: the interest to the payoff date is "
                           "counted in days"};
    return std::nullopt;
}
