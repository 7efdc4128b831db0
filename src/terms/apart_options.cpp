#include "apart_options.h"

#include <iterator>
#include <optional>

namespace {

bool has(const std::optional<std::string>& text)
{
    return text.has_value();
}

// The options the pairs name, each once.
constexpr option_given years{"--years", [](const stated_loan& s) { return has(s.terms.years); },
                             loan_term::years};
constexpr option_given months{"--months",
                              [](const stated_loan& s) { return has(s.terms.months); },
                              loan_term::months};
constexpr option_given periods{"--periods",
                               [](const stated_loan& s) { return has(s.terms.periods); },
                               loan_term::periods};
constexpr option_given not_monthly{
    "--frequency other than monthly",
    [](const stated_loan& s) { return s.terms.frequency != months_per_year; },
    loan_term::frequency};
constexpr option_given ledger{
    "--format=ledger",
    [](const stated_loan& s) { return s.layout.format == report_format::ledger; },
    loan_term::none};
constexpr option_given beancount{
    "--format=beancount",
    [](const stated_loan& s) { return s.layout.format == report_format::beancount; },
    loan_term::none};
constexpr option_given svg{
    "--format=svg", [](const stated_loan& s) { return s.layout.format == report_format::svg; },
    loan_term::none};
constexpr option_given table{"--format=table",
                             [](const stated_loan& s) {
                                 // A tape's own default is CSV: only a table asked for counts.
                                 return s.layout.format == report_format::table && s.format_given;
                             },
                             loan_term::none};
constexpr option_given tape{"--tape", [](const stated_loan& s) { return s.tape; },
                            loan_term::none};
constexpr option_given yearly{"--yearly", [](const stated_loan& s) { return s.layout.yearly; },
                              loan_term::none};
constexpr option_given summary{"--summary",
                               [](const stated_loan& s) { return s.layout.summary; },
                               loan_term::none};
constexpr option_given payoff{"--payoff",
                              [](const stated_loan& s) { return has(s.terms.payoff); },
                              loan_term::payoff};
constexpr option_given paid{"--paid",
                            [](const stated_loan& s) { return static_cast<bool>(s.terms.paid); },
                            loan_term::paid};
constexpr option_given fees{"--fees", [](const stated_loan& s) { return has(s.terms.fees); },
                            loan_term::fees};
constexpr option_given payment{"--payment",
                               [](const stated_loan& s) { return has(s.terms.payment); },
                               loan_term::payment};
constexpr option_given holiday{"--holiday",
                               [](const stated_loan& s) { return !s.terms.holiday.empty(); },
                               loan_term::holiday};
constexpr option_given flat{
    "--method=flat", [](const stated_loan& s) { return s.terms.method == repayment::flat; },
    loan_term::method};
constexpr option_given by_day{"--day-count",
                              [](const stated_loan& s) { return s.terms.day_count.has_value(); },
                              loan_term::day_count};
constexpr option_given compounding{"--compounding",
                                   [](const stated_loan& s) { return s.terms.compounding != 0; },
                                   loan_term::compounding};
constexpr option_given extra{"--extra",
                             [](const stated_loan& s) { return !s.terms.extra.empty(); },
                             loan_term::extra};
constexpr option_given lump{"--lump", [](const stated_loan& s) { return !s.terms.lump.empty(); },
                            loan_term::lump};
constexpr option_given rate_changes{
    "--rate-change", [](const stated_loan& s) { return !s.terms.rate_change.empty(); },
    loan_term::rate_change};
constexpr option_given interest_only{
    "--interest-only", [](const stated_loan& s) { return has(s.terms.interest_only); },
    loan_term::interest_only};
constexpr option_given balloon{"--balloon",
                               [](const stated_loan& s) { return has(s.terms.balloon); },
                               loan_term::balloon};
constexpr option_given recast{"--recast", [](const stated_loan& s) { return s.terms.recast; },
                              loan_term::recast};
constexpr option_given compare{"--compare", [](const stated_loan& s) { return s.compare; },
                               loan_term::none};
constexpr option_given refinance{"--refinance",
                                 [](const stated_loan& s) { return has(s.terms.refinance); },
                                 loan_term::refinance};
constexpr option_given equal_principal{
    "--method=equal-principal",
    [](const stated_loan& s) { return s.terms.method == repayment::equal_principal; },
    loan_term::method};
constexpr option_given amount{"--amount",
                              [](const stated_loan& s) { return has(s.terms.amount); },
                              loan_term::amount};
constexpr option_given price{"--price", [](const stated_loan& s) { return has(s.terms.price); },
                             loan_term::price};
constexpr option_given down{"--down", [](const stated_loan& s) { return has(s.terms.down); },
                            loan_term::down};
constexpr option_given tax{"--tax", [](const stated_loan& s) { return has(s.terms.tax); },
                           loan_term::tax};
constexpr option_given insurance{"--insurance",
                                 [](const stated_loan& s) { return has(s.terms.insurance); },
                                 loan_term::insurance};
constexpr option_given hoa{"--hoa", [](const stated_loan& s) { return has(s.terms.hoa); },
                           loan_term::hoa};
constexpr option_given pmi{"--pmi", [](const stated_loan& s) { return has(s.terms.pmi); },
                           loan_term::pmi};
constexpr option_given equal_principal_solve{
    "--payment of an equal-principal loan",
    [](const stated_loan& s) {
        return has(s.terms.payment) && s.terms.method == repayment::equal_principal;
    },
    loan_term::payment};

constexpr char one_summary[] = "a tape writes one summary a loan, as CSV or JSON lines";
constexpr char one_loan_a_row[] = "a tape's rows are each one loan";
constexpr char one_term[] = "both give the term; give one of them";
constexpr char every_payment[] = "a journal books every payment";
constexpr char statement[] = "a payoff writes a statement of its own";
constexpr char as_paid[] = "a history is split as it was paid";
constexpr char flat_fixed[] = "a flat loan's interest is fixed when the loan is made";
constexpr char flat_plan[] = "a flat loan's interest is fixed when the loan is made; changing "
                             "it needs rebate rules this program does not model";
constexpr char comparison[] = "a comparison states each loan's figures and totals";
constexpr char compared_costs[] = "a comparison weighs what each loan costs to borrow, without "
                                  "a home's tax, insurance or dues";
constexpr char one_loan[] = "a comparison states several loans, this one loan alone";
constexpr char refinanced[] = "a refinance writes a statement of its own";
constexpr char level_saving[] = "a refinance saves the same amount every payment only between "
                                "level payments";
constexpr char refinanced_without_costs[] = "a refinance writes a statement of its own, "
                                            "without a home's costs";
constexpr char home_costs_shown[] = "a payoff writes a statement of its own, without a home's "
                                   "costs";
constexpr char over_time[] = "a chart draws the loan over its time";
constexpr char closed_form[] = "its first payment solves the loan in closed form over equal "
                               "periods";

} // namespace

// A history's pairs stand before a flat loan's: a history needs a day count,
// which a flat loan refuses, and the history is the more telling of the two.
const options_apart apart_options[] = {
    {tape, yearly, one_summary},
    {tape, table, one_summary},
    {tape, ledger, one_summary},
    {tape, beancount, one_summary},
    {tape, svg, one_summary},
    {tape, compare, one_loan_a_row},
    {tape, paid, one_loan_a_row},
    {tape, payoff, one_loan_a_row},
    {tape, refinance, one_loan_a_row},
    {years, months, one_term},
    {years, periods, one_term},
    {months, periods, one_term},
    {months, not_monthly,
     "months count monthly payments; give the term in years, or in payments with --periods"},
    {ledger, yearly, every_payment},
    {ledger, summary, every_payment},
    {payoff, yearly, statement},
    {payoff, summary, statement},
    {payoff, ledger, statement},
    {beancount, yearly, every_payment},
    {beancount, summary, every_payment},
    {payoff, beancount, statement},
    {paid, fees, as_paid},
    {paid, payment, as_paid},
    {paid, holiday, as_paid},
    {paid, flat, as_paid},
    {paid, price, as_paid},
    {paid, tax, as_paid},
    {paid, insurance, as_paid},
    {paid, hoa, as_paid},
    {payoff, tax, home_costs_shown},
    {payoff, insurance, home_costs_shown},
    {payoff, hoa, home_costs_shown},
    {payoff, pmi, home_costs_shown},
    {down, amount, "the amount borrowed is the price less the down payment; give one of them"},
    {compounding, by_day, "interest by the day is simple within each period"},
    {flat, extra, flat_plan},
    {flat, lump, flat_plan},
    {flat, rate_changes, flat_plan},
    {flat, interest_only, flat_plan},
    {flat, balloon, flat_plan},
    {flat, recast, flat_plan},
    {flat, holiday, flat_plan},
    {flat, by_day, flat_fixed},
    {flat, compounding, flat_fixed},
    {payment, holiday, "the payment changes after a holiday; give the three figures"},
    {compare, yearly, comparison},
    {compare, ledger, one_loan},
    {compare, beancount, one_loan},
    {compare, paid, one_loan},
    {compare, payoff, one_loan},
    {compare, tax, compared_costs},
    {compare, insurance, compared_costs},
    {compare, hoa, compared_costs},
    {refinance, paid, refinanced},
    {refinance, payoff, refinanced},
    {refinance, compare, refinanced},
    {refinance, yearly, refinanced},
    {refinance, summary, refinanced},
    {refinance, ledger, refinanced},
    {refinance, beancount, refinanced},
    {refinance, tax, refinanced_without_costs},
    {refinance, insurance, refinanced_without_costs},
    {refinance, hoa, refinanced_without_costs},
    {refinance, pmi, refinanced_without_costs},
    {refinance, flat, level_saving},
    {refinance, equal_principal, level_saving},
    {equal_principal_solve, by_day, closed_form},
    {equal_principal_solve, interest_only, closed_form},
    {svg, summary, over_time},
    {svg, payoff, over_time},
    {svg, refinance, over_time},
};
const std::size_t apart_option_count = std::size(apart_options);

std::string apart_message(const options_apart& pair)
{
    return std::string(pair.first.name) + " with " + pair.second.name + ": " + pair.why;
}

const options_apart* first_apart(const stated_loan& stated)
{
    for (const options_apart& pair : apart_options) {
        if (pair.first.in(stated) && pair.second.in(stated))
            return &pair;
    }
    return nullptr;
}

loan_refusal apart_refusal(const options_apart& pair)
{
    return loan_refusal{apart_message(pair), refusal_kind::conflict,
                        pair.second.term != loan_term::none ? pair.second.term : pair.first.term};
}
