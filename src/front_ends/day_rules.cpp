#include "day_rules.h"

#include <utility>

#include "term_needs.h"

std::optional<usage_error> day_count_problem(const parsed_line& line)
{
    given_terms given;
    given.start = line.start != nullptr;
    given.day_count = line.convention.has_value();
    given.loan_date = line.loan_date != nullptr;
    given.payoff = line.payoff != nullptr;
    if (std::optional<loan_refusal> unmet = unmet_day_need(given))
        return usage_error{std::move(unmet->message)};
    return std::nullopt;
}
