#include "home_options.h"

std::optional<usage_error> home_usage_problem(const home_words& words)
{
    if (words.down != nullptr && words.price == nullptr)
        return usage_error{"--down needs --price: the amount borrowed is the price less the down "
                           "payment"};
    if (words.pmi != nullptr && words.price == nullptr)
        return usage_error{"--pmi needs --price: mortgage insurance is charged while the balance "
                           "is above a share of the price"};
    if (words.pmi_until != nullptr && words.pmi == nullptr)
        return usage_error{"--pmi-until needs --pmi: it says when mortgage insurance stops"};
    return std::nullopt;
}
