#include "option_rules.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "day_count.h"
#include "day_rules.h"
#include "frequencies.h"
#include "home_options.h"
#include "journal_rules.h"
#include "paid_rules.h"
#include "tape.h"
#include "methods.h"
#include "option_table.h"

judged<report_format> format_named(std::string_view name)
{
    if (name == "table")
        return report_format::table;
    if (name == "csv")
        return report_format::csv;
    if (name == "json")
        return report_format::json;
    if (name == "ledger")
        return report_format::ledger;
    if (name == "beancount")
        return report_format::beancount;
    if (name == "svg")
        return report_format::svg;
    return problem{"invalid format " + quoted(name) +
                   "; valid formats are table, csv, json, ledger, beancount and svg"};
}

judged<int> frequency_named(std::string_view name)
{
    const int times = payments_per_year_named(name);
    if (times == 0)
        return problem{"invalid frequency " + quoted(name) + "; valid frequencies are " +
                       payment_frequency_names()};
    return times;
}

judged<int> compounding_named(std::string_view name)
{
    const int times = compounds_per_year_named(name);
    if (times == 0)
        return problem{"invalid compounding " + quoted(name) + "; valid ones are " +
                       compounding_names()};
    return times;
}

judged<day_count> convention_named(std::string_view name)
{
    if (const std::optional<day_count> convention = day_count_named(name))
        return *convention;
    return problem{"invalid day count " + quoted(name) + "; valid ones are " + day_count_names()};
}

judged<repayment> method_named(std::string_view name)
{
    // The names are the methods' own (method_name), listed once.
    constexpr repayment methods[] = {repayment::level, repayment::equal_principal,
                                     repayment::flat};
    std::vector<std::string_view> names;
    for (const repayment known : methods) {
        if (name == method_name(known))
            return known;
        names.push_back(method_name(known));
    }
    return problem{"invalid method " + quoted(name) + "; valid methods are " +
                   names_listed(names)};
}

namespace {

// The options the pairs name, each once.
constexpr option_given years{"--years", [](const parsed_line& l) { return l.years != nullptr; }};
constexpr option_given months{"--months",
                              [](const parsed_line& l) { return l.months != nullptr; }};
constexpr option_given periods{"--periods",
                               [](const parsed_line& l) { return l.periods != nullptr; }};
constexpr option_given not_monthly{"--frequency other than monthly",
                                   [](const parsed_line& l) { return !l.basis.monthly(); }};
constexpr option_given ledger{"--format=ledger", [](const parsed_line& l) {
                                  return l.layout.format == report_format::ledger;
                              }};
constexpr option_given beancount{"--format=beancount", [](const parsed_line& l) {
                                     return l.layout.format == report_format::beancount;
                                 }};
constexpr option_given svg{"--format=svg", [](const parsed_line& l) {
                               return l.layout.format == report_format::svg;
                           }};
constexpr option_given table{"--format=table", [](const parsed_line& l) {
                                 // The tape's own default is CSV: only a table asked for counts.
                                 return l.layout.format == report_format::table &&
                                        std::find(l.given.begin(), l.given.end(), 'f') !=
                                            l.given.end();
                             }};
constexpr option_given tape{"--tape", [](const parsed_line& l) { return l.tape.file != nullptr; }};
constexpr option_given yearly{"--yearly", [](const parsed_line& l) { return l.layout.yearly; }};
constexpr option_given summary{"--summary", [](const parsed_line& l) { return l.summary; }};
constexpr option_given payoff{"--payoff", [](const parsed_line& l) { return l.payoff != nullptr; }};
constexpr option_given paid{"--paid", [](const parsed_line& l) { return l.paid != nullptr; }};
constexpr option_given fees{"--fees", [](const parsed_line& l) { return l.fees != nullptr; }};
constexpr option_given payment{"--payment",
                               [](const parsed_line& l) { return l.payment != nullptr; }};
constexpr option_given holiday{"--holiday",
                               [](const parsed_line& l) { return !l.plan.holidays.empty(); }};
constexpr option_given flat{"--method=flat",
                            [](const parsed_line& l) { return l.method == repayment::flat; }};
constexpr option_given by_day{"--day-count",
                                 [](const parsed_line& l) { return l.convention.has_value(); }};
constexpr option_given compounding{"--compounding", [](const parsed_line& l) {
                                       return l.basis.compounds_per_year != 0;
                                   }};
constexpr option_given extra{"--extra", [](const parsed_line& l) { return !l.plan.extras.empty(); }};
constexpr option_given lump{"--lump", [](const parsed_line& l) { return !l.plan.lumps.empty(); }};
constexpr option_given rate_changes{"--rate-change", [](const parsed_line& l) {
                                       return !l.plan.rate_changes.empty();
                                   }};
constexpr option_given interest_only{"--interest-only", [](const parsed_line& l) {
                                         return l.plan.interest_only != nullptr;
                                     }};
constexpr option_given balloon{"--balloon",
                               [](const parsed_line& l) { return l.plan.balloon != nullptr; }};
constexpr option_given recast{"--recast", [](const parsed_line& l) { return l.plan.recast; }};
constexpr option_given compare{"--compare",
                               [](const parsed_line& l) { return !l.compares.empty(); }};
constexpr option_given refinance{"--refinance",
                                 [](const parsed_line& l) { return l.refinance != nullptr; }};
constexpr option_given equal_principal{"--method=equal-principal", [](const parsed_line& l) {
                                           return l.method == repayment::equal_principal;
                                       }};
constexpr option_given amount{"--amount", [](const parsed_line& l) { return l.amount != nullptr; }};
constexpr option_given price{"--price",
                             [](const parsed_line& l) { return l.home.price != nullptr; }};
constexpr option_given down{"--down", [](const parsed_line& l) { return l.home.down != nullptr; }};
constexpr option_given tax{"--tax", [](const parsed_line& l) { return l.home.tax != nullptr; }};
constexpr option_given insurance{"--insurance",
                                 [](const parsed_line& l) { return l.home.insurance != nullptr; }};
constexpr option_given hoa{"--hoa", [](const parsed_line& l) { return l.home.hoa != nullptr; }};
constexpr option_given pmi{"--pmi", [](const parsed_line& l) { return l.home.pmi != nullptr; }};
constexpr option_given equal_principal_solve{
    "--payment of an equal-principal loan", [](const parsed_line& l) {
        return l.payment != nullptr && l.method == repayment::equal_principal;
    }};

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

std::optional<usage_error> alternative_problem(const parsed_line& alternative)
{
    // Options added later shape a loan unless listed here. A home's escrow
    // is paid beside the loan, which a comparison does not weigh.
    constexpr int shaping_no_loan[] = {'f',          'y',          's',           paid_code,
                                       payoff_code,  refinance_code, compare_code, accounts_code,
                                       commodity_code, size_code,  tax_code,      insurance_code,
                                       hoa_code,     'h',          'V'};
    for (const int code : alternative.given) {
        if (std::find(std::begin(shaping_no_loan), std::end(shaping_no_loan), code) !=
            std::end(shaping_no_loan))
            return usage_error{std::string("--") + long_name_of(code) +
                               " shapes no loan; a comparison's words give a loan's figures and "
                               "the options that shape it"};
    }
    return std::nullopt;
}

std::optional<usage_error> combination_problem(const parsed_line& line)
{
    for (const options_apart& pair : apart_options) {
        if (pair.first.in(line) && pair.second.in(line))
            return usage_error{apart_message(pair)};
    }
    if (std::optional<usage_error> journal =
            journal_usage_problem(line.layout, line.start != nullptr))
        return journal;
    if (std::optional<usage_error> words =
            journal_words_problem(line.layout, line.accounts != nullptr, line.commodity != nullptr))
        return words;
    if (std::optional<usage_error> paid = paid_problem(line))
        return paid;
    // A size with nothing to size is a mistake in the words.
    const auto size = [&]() -> std::optional<usage_error> {
        if (line.size != nullptr && line.layout.format != report_format::svg)
            return usage_error{"--size needs --format=svg: it is the size of a chart"};
        return std::nullopt;
    };
    // A tape's rows may give what its loans' options need of others: each
    // loan is held to these rules with its row's.
    if (line.tape.any()) {
        if (std::optional<usage_error> tape = tape_usage_problem(line))
            return tape;
        return size();
    }
    if (std::optional<usage_error> home = home_usage_problem(line.home))
        return home;
    if (std::optional<usage_error> wrong = size())
        return wrong;
    return day_count_problem(line);
}
