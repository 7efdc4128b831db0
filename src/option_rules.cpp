/*
 * Turns the command line's words into settings and refuses options that clash. The functions that
 * set a choice write their output argument only when the name is known; otherwise they leave it
 * untouched and return the message, so an empty optional means success. combination_problem judges
 * the parsed line as a whole and stops at the first problem, so the order of its checks decides
 * which message appears.
 */
#include "option_rules.h"

#include <iterator>
#include <utility>

#include "day_count.h"
#include "day_rules.h"
#include "frequencies.h"
#include "journal_rules.h"
#include "method_rules.h"
#include "methods.h"

std::optional<std::string> format_named(std::string_view name, report_format& format)
{
    if (name == "table")
        format = report_format::table;
    else if (name == "csv")
        format = report_format::csv;
    else if (name == "json")
        format = report_format::json;
    else if (name == "ledger")
        format = report_format::ledger;
    else
        return "invalid format " + quoted(name) + "; valid formats are table, csv, json and ledger";
    return std::nullopt;
}

std::optional<std::string> frequency_named(std::string_view name, rate_basis& basis)
{
    const int times = payments_per_year_named(name);
    // Zero is read as no such name, so every frequency the lookup accepts needs a count other than
    // zero.
    if (times == 0)
        return "invalid frequency " + quoted(name) + "; valid frequencies are " +
               payment_frequency_names();
    basis.payments_per_year = times;
    return std::nullopt;
}

std::optional<std::string> compounding_named(std::string_view name, rate_basis& basis)
{
    const int times = compounds_per_year_named(name);
    if (times == 0)
        return "invalid compounding " + quoted(name) + "; valid ones are " + compounding_names();
    basis.compounds_per_year = times;
    return std::nullopt;
}

std::string day_count_problem_of(std::string_view name)
{
    return "invalid day count " + quoted(name) + "; valid ones are " + day_count_names();
}

std::optional<std::string> method_named(std::string_view name, repayment& method)
{
    // The names are the methods' own (method_name), listed once.
    constexpr repayment methods[] = {repayment::level, repayment::equal_principal,
                                     repayment::flat};
    // The list grows as the search goes and is complete only when nothing matched; the last name
    // is joined by "and", the middle one by a comma.
    std::string names;
    for (std::size_t at = 0; at < std::size(methods); ++at) {
        if (name == method_name(methods[at])) {
            method = methods[at];
            return std::nullopt;
        }
        names += std::string(at == 0 ? "" : at + 1 == std::size(methods) ? " and " : ", ") +
                 method_name(methods[at]);
    }
    return "invalid method " + quoted(name) + "; valid methods are " + names;
}

std::optional<usage_error> combination_problem(const parsed_line& line)
{
    std::string terms;
    int given = 0;
    for (const auto& [word, name] : {std::pair{line.years, "--years"}, {line.months, "--months"},
                                     {line.periods, "--periods"}}) {
        // given counts the terms and picks the separator: --years with --months yields "--years
        // and --months both give the term".
        if (word != nullptr)
            terms += std::string(given++ == 0 ? "" : " and ") + name;
    }
    if (given > 1)
        return usage_error{terms + (given == 2 ? " both" : " all") +
                           " give the term; give one of them"};
    if (std::optional<usage_error> journal =
            journal_usage_problem(line.layout, line.start != nullptr, line.summary))
        return journal;
    // At most one term is left by now, so refusing --months here leaves the line with no other
    // term to fall back on.
    if (line.months != nullptr && !line.basis.monthly())
        return usage_error{"--months goes with monthly payments only; give the term in years, "
                           "or in payments with --periods"};
    if (std::optional<usage_error> days = day_count_problem(line))
        return days;
    return method_problem(line);
}

