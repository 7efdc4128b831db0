#include "option_rules.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "day_count.h"
#include "day_rules.h"
#include "frequencies.h"
#include "home_options.h"
#include "journal_rules.h"
#include "line_terms.h"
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
    return combination_problem(line, terms_of(line));
}

std::optional<usage_error> combination_problem(const parsed_line& line, const loan_terms& terms)
{
    stated_loan stated{terms, line.layout, !line.compares.empty()};
    stated.layout.summary = line.summary;
    stated.tape = line.tape.file != nullptr;
    stated.format_given = std::find(line.given.begin(), line.given.end(), 'f') != line.given.end();
    if (const options_apart* pair = first_apart(stated))
        return usage_error{apart_message(*pair)};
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
