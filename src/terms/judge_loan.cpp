#include "judge_loan.h"

#include <optional>

#include "figures.h"
#include "holiday_options.h"
#include "home_figures.h"
#include "plan_options.h"
#include "refinance_options.h"

namespace {

// The figures first, then the plan, whose months lie within the term, then
// the home's costs, whose mortgage insurance is a share of the amount.
std::optional<loan_refusal> judge(const loan_terms& terms, loan_request& loan)
{
    if (std::optional<loan_refusal> refused = judge_figures(terms, loan))
        return refused;
    if (std::optional<loan_refusal> refused = judge_plan(terms, loan))
        return refused;
    if (std::optional<loan_refusal> refused = judge_holidays(terms.holiday, loan))
        return refused;
    if (std::optional<loan_refusal> refused = judge_refinance(terms.refinance, loan))
        return refused;
    return judge_home_costs(terms, loan);
}

} // namespace

judged<loan_request, loan_refusal> judge_loan(const loan_terms& terms)
{
    loan_request loan;
    if (std::optional<loan_refusal> refused = judge(terms, loan))
        return *refused;
    return loan;
}

bool judged_after_figures(loan_term term)
{
    switch (term) {
    case loan_term::extra:
    case loan_term::lump:
    case loan_term::rate_change:
    case loan_term::interest_only:
    case loan_term::balloon:
    case loan_term::holiday:
    case loan_term::recast:
    case loan_term::refinance:
    case loan_term::tax:
    case loan_term::insurance:
    case loan_term::hoa:
    case loan_term::pmi:
    case loan_term::pmi_until:
        return true;
    case loan_term::none:
    case loan_term::amount:
    case loan_term::rate:
    case loan_term::years:
    case loan_term::months:
    case loan_term::periods:
    case loan_term::payment:
    case loan_term::fees:
    case loan_term::start:
    case loan_term::loan_date:
    case loan_term::day_count:
    case loan_term::payoff:
    case loan_term::price:
    case loan_term::down:
    case loan_term::cents:
    case loan_term::frequency:
    case loan_term::compounding:
    case loan_term::method:
        break;
    }
    return false;
}
