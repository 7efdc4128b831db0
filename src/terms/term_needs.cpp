#include "term_needs.h"

namespace {

loan_refusal unmet(const char* message, loan_term term)
{
    return loan_refusal{message, refusal_kind::conflict, term};
}

} // namespace

std::optional<loan_refusal> unmet_home_need(const given_terms& given)
{
    if (given.down && !given.price)
        return unmet("--down needs --price: the amount borrowed is the price less the down "
                     "payment",
                     loan_term::down);
    if (given.pmi && !given.price)
        return unmet("--pmi needs --price: mortgage insurance is charged while the balance is "
                     "above a share of the price",
                     loan_term::pmi);
    if (given.pmi_until && !given.pmi)
        return unmet("--pmi-until needs --pmi: it says when mortgage insurance stops",
                     loan_term::pmi_until);
    return std::nullopt;
}

std::optional<loan_refusal> unmet_day_need(const given_terms& given)
{
    if (given.day_count && !given.start)
        return unmet("--day-count needs --start: its periods run from due date to due date",
                     loan_term::day_count);
    if (given.loan_date && !given.day_count)
        return unmet("--loan-date needs --day-count: a first period of any length is counted "
                     "in days",
                     loan_term::loan_date);
    if (given.payoff && !given.day_count)
        return unmet("--payoff needs --day-count: the interest to the payoff date is counted in "
                     "days",
                     loan_term::payoff);
    return std::nullopt;
}

std::optional<loan_refusal> unmet_need(const given_terms& given)
{
    if (std::optional<loan_refusal> home = unmet_home_need(given))
        return home;
    return unmet_day_need(given);
}
