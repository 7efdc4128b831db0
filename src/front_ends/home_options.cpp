#include "home_options.h"

#include <utility>

#include "term_needs.h"

std::optional<usage_error> home_usage_problem(const home_words& words)
{
    given_terms given;
    given.price = words.price != nullptr;
    given.down = words.down != nullptr;
    given.pmi = words.pmi != nullptr;
    given.pmi_until = words.pmi_until != nullptr;
    if (std::optional<loan_refusal> unmet = unmet_home_need(given))
        return usage_error{std::move(unmet->message)};
    return std::nullopt;
}
