/*
 * Turns the terms a front end states into a judged loan, or into the first refusal met. Control
 * runs through two gates: terms_unfit looks at which values are present and at their form, and
 * judge then reads the values into one loan_request that each step fills further. A step may rely
 * on what the earlier ones stored, so their order matters as much as their checks. Every step
 * answers an empty optional for "go on", and the first one that holds a refusal ends the work.
 */
#include "judge_loan.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apart_options.h"
#include "figures.h"
#include "frequencies.h"
#include "holiday_options.h"
#include "home_figures.h"
#include "plan_months.h"
#include "plan_options.h"
#include "refinance_options.h"
#include "term_needs.h"

namespace {

// Refusals built here are about which figures are given together, not about how a value reads, so
// they share the conflict kind.
loan_refusal unfit(std::string message, loan_term term)
{
    return loan_refusal{std::move(message), refusal_kind::conflict, term};
}

// The figures a front end must give: two of the three with a payment, all
// three without, the term once.
std::optional<loan_refusal> figures_unfit(const loan_terms& terms)
{
    // Each way of stating the term counts one, so the sum tells a missing term (0) from a single
    // one (1) and a repeated one (2 or 3).
    const int terms_given = (terms.years ? 1 : 0) + (terms.months ? 1 : 0) + (terms.periods ? 1 : 0);
    if (terms_given > 1)
        return unfit("the term is given more than once; give one of years, months and periods",
                     terms.years ? loan_term::months : loan_term::periods);
    // A down payment stands for the amount, since judge_price_and_down derives the amount from it.
    // Giving both still counts as one figure in the sum below.
    const bool has_amount = terms.amount || terms.down;
    const int given = (has_amount ? 1 : 0) + (terms.rate ? 1 : 0) + terms_given;
    // The payment, a rate and years make 2, which leaves the amount to solve. Adding an amount
    // makes 3, with nothing left to solve, and a payment alone makes 0; both are refused.
    if (terms.payment && given != 2)
        return unfit("a payment solves one figure: give two of the amount, the rate and the term",
                     loan_term::payment);
    // One figure is missing on purpose here, so the checks below, which demand all three, must not
    // be reached.
    if (terms.payment)
        return std::nullopt;
    if (!has_amount)
        return unfit("the amount is not given; without a payment to solve it, it is needed",
                     loan_term::amount);
    if (!terms.rate)
        return unfit("the rate is not given; without a payment to solve it, it is needed",
                     loan_term::rate);
    if (terms_given == 0)
        return unfit("the term is not given; without a payment to solve it, it is needed",
                     loan_term::years);
    return std::nullopt;
}

// A value of the grammar of the plan's option `name`, refused as it stands.
std::optional<loan_refusal> shape_unfit(const char* name, const std::string& value, loan_term term)
{
    // The option grammar reports a usage_error; only its message is kept, under a kind and a field
    // that callers of judge_loan can act on.
    if (std::optional<usage_error> wrong = shape_problem(name, value.c_str()))
        return loan_refusal{std::move(wrong->message), refusal_kind::not_a_number, term};
    return std::nullopt;
}

// What a front end holds terms to before they are judged (the command line
// refuses each as words wrongly put), checked again so that terms that no
// front end held to it are refused rather than misread: the figures, what
// a value needs of another, and the shapes of the plan and the refinance.
std::optional<loan_refusal> terms_unfit(const loan_terms& terms)
{
    // As a loan of its own, stated in no layout of the command line's.
    if (const options_apart* pair = first_apart(stated_loan{terms, report_layout(), false}))
        return apart_refusal(*pair);
    if (std::optional<loan_refusal> refused = figures_unfit(terms))
        return refused;
    if (!pays_per_year(terms.frequency))
        return loan_refusal{"no frequency pays " + std::to_string(terms.frequency) +
                                " times a year; valid frequencies are " +
                                payment_frequency_names(),
                            refusal_kind::out_of_range, loan_term::frequency};
    // Zero is no count to look up: it stands for compounding as often as the loan pays, so it
    // passes without a search.
    if (terms.compounding != 0 && !compounds_per_year(terms.compounding))
        return loan_refusal{"interest compounds no " + std::to_string(terms.compounding) +
                                " times a year; valid compoundings are " + compounding_names(),
                            refusal_kind::out_of_range, loan_term::compounding};
    // Only presence is recorded, because no value has been read yet. Later steps lean on this:
    // judge_days dereferences the start, judge_payoff the day terms, and judge_home_costs the
    // price when mortgage insurance is given, none of them testing first.
    given_terms given;
    given.start = terms.start.has_value();
    given.day_count = terms.day_count.has_value();
    given.loan_date = terms.loan_date.has_value();
    given.payoff = terms.payoff.has_value();
    given.price = terms.price.has_value();
    given.down = terms.down.has_value();
    given.pmi = terms.pmi.has_value();
    given.pmi_until = terms.pmi_until.has_value();
    if (std::optional<loan_refusal> refused = unmet_need(given))
        return refused;
    // The values are held by reference, so nothing is copied; `terms` outlives the loop that uses
    // them.
    struct repeated {
        const char* name;
        const std::vector<std::string>& values;
        loan_term term;
    };
    // The order of this list decides which problem is told first: a malformed extra is reported
    // before a malformed holiday, whichever was typed first. An option that was not given has an
    // empty list and is passed over.
    for (const repeated& option : {repeated{"extra", terms.extra, loan_term::extra},
                                   repeated{"lump", terms.lump, loan_term::lump},
                                   repeated{"rate-change", terms.rate_change, loan_term::rate_change},
                                   repeated{"holiday", terms.holiday, loan_term::holiday}}) {
        for (const std::string& value : option.values) {
            if (std::optional<loan_refusal> refused = shape_unfit(option.name, value, option.term))
                return refused;
        }
    }
    if (terms.interest_only) {
        if (std::optional<loan_refusal> refused =
                shape_unfit("interest-only", *terms.interest_only, loan_term::interest_only))
            return refused;
    }
    if (terms.balloon) {
        if (std::optional<loan_refusal> refused =
                shape_unfit("balloon", *terms.balloon, loan_term::balloon))
            return refused;
    }
    if (terms.refinance) {
        // A refinance has a grammar and a checker of its own, so it does not go through
        // shape_unfit.
        if (std::optional<usage_error> wrong = refinance_shape_problem(terms.refinance->c_str()))
            return loan_refusal{std::move(wrong->message), refusal_kind::not_a_number,
                                loan_term::refinance};
    }
    // Passing means only that the terms are well formed together; whether a month lies within the
    // term, for one, is still to be judged.
    return std::nullopt;
}

// The figures first, then the plan, whose months lie within the term, then
// the home's costs, whose mortgage insurance is a share of the amount.
std::optional<loan_refusal> judge(const loan_terms& terms, loan_request& loan)
{
    // Must come first: it settles the amount and the term, which the steps below measure their
    // months and shares against.
    if (std::optional<loan_refusal> refused = judge_figures(terms, loan))
        return refused;
    if (std::optional<loan_refusal> refused = judge_plan(terms, loan))
        return refused;
    // Holidays are checked against extras, lumps, interest-only periods and a balloon, so the plan
    // must already be in `loan`.
    if (std::optional<loan_refusal> refused = judge_holidays(terms.holiday, loan))
        return refused;
    if (std::optional<loan_refusal> refused = judge_refinance(terms.refinance, loan))
        return refused;
    // As the last step, its result is the whole answer. Its premium is worked out from the amount
    // borrowed, which is final by now.
    return judge_home_costs(terms, loan);
}

} // namespace

judged<loan_request, loan_refusal> judge_loan(const loan_terms& terms)
{
    if (std::optional<loan_refusal> refused = terms_unfit(terms))
        return *refused;
    // The steps fill this local loan in place. On a refusal it is dropped half filled, so a caller
    // gets either a complete loan or a reason.
    loan_request loan;
    if (std::optional<loan_refusal> refused = judge(terms, loan))
        return *refused;
    return loan;
}

bool judged_after_figures(loan_term term)
{
    // Every loan_term is listed and there is no default, so a compiler that warns about unhandled
    // enumerators points here when one is added. Placing a new term means knowing which step of
    // judge refuses it.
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
    case loan_term::paid:
    // The price and the down payment belong with the figures, unlike the home's other costs above,
    // because they can give the amount borrowed.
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
