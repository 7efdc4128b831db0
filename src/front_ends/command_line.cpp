#include "command_line.h"

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "chart_options.h"
#include "comparison.h"
#include "frequencies.h"
#include "journal_rules.h"
#include "judge_loan.h"
#include "line_terms.h"
#include "messages.h"
#include "options.h"
#include "report.h"
#include "tape.h"
#include "usage_text.h"

namespace {

// The loan of a line's words, made from their terms, and what the line
// states besides it into `layout`: a journal's words, judged after the
// loan's figures and before its plan, as they always were, and whether it
// wants the summary.
std::optional<problem> judge(const parsed_line& line, loan_request& loan, report_layout& layout)
{
    judged<loan_request, loan_refusal> judged_loan = judge_loan(terms_of(line));
    const loan_refusal* refused = std::get_if<loan_refusal>(&judged_loan);
    if (refused != nullptr && !judged_after_figures(refused->figure))
        return problem{refused->message};
    layout.summary = line.summary;
    if (std::optional<problem> wrong = judge_journal(line.accounts, line.commodity, layout))
        return wrong;
    if (refused != nullptr)
        return problem{refused->message};
    loan = std::move(std::get<loan_request>(judged_loan));
    return std::nullopt;
}

} // namespace

namespace {

int write_text(std::ostream& out, std::ostream& err, std::string_view text)
{
    try {
        output_buffer buffer(out);
        buffer.put(text);
        buffer.flush_all();
    } catch (const output_failure& failure) {
        tell(err, write_error(failure.reason));
        return 1;
    }
    return 0;
}

// The first thing wrong with the words of the command line, if any.
std::optional<usage_error> usage_problem(const parsed_line& line)
{
    if (line.problem)
        return line.problem;
    return figures_problem(line);
}

// The words of a loan to compare, split at blanks, as a vector of
// arguments of their own, sorted by the main line's grammar; its parsed
// line points into them, so they stay where they are until its terms are
// made.
struct alternative_words {
    std::vector<std::string> words{"amortize"};
    std::vector<char*> arguments;
    parsed_line line;

    alternative_words(std::string_view text, const parsed_line& main)
    {
        constexpr std::string_view blanks = " \t\n";
        for (std::size_t from = text.find_first_not_of(blanks); from != std::string_view::npos;) {
            const std::size_t end = text.find_first_of(blanks, from);
            words.emplace_back(text.substr(from, end - from));
            from = text.find_first_not_of(blanks, end);
        }
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        line = parse_alternative(static_cast<int>(words.size()), arguments.data(), main);
    }
};

std::string alternative_named(std::size_t number)
{
    return "alternative " + std::to_string(number) + ": ";
}

// A break-even between loans that pay at other frequencies is a date: both
// need their first payment's.
std::optional<usage_error> dates_problem(const parsed_line& main, const parsed_line& alternative)
{
    if (main.basis.payments_per_year == alternative.basis.payments_per_year ||
        (main.start != nullptr && alternative.start != nullptr))
        return std::nullopt;
    return usage_error{"a loan paid " +
                       std::string(payment_frequency_name(alternative.basis.payments_per_year)) +
                       " against one paid " + payment_frequency_name(main.basis.payments_per_year) +
                       " breaks even on a date: give --start"};
}

// The longest term typed in years that is tried as months: 100,000 months is
// over 8,000 years, and nobody means years of that number.
constexpr int most_years_tried_as_months = 100000;

} // namespace

std::string months_instead(const loan_request& loan, const report_layout& layout)
{
    const loan_figures& figures = loan.figures;
    const bool plain = std::visit([](const auto& changes) { return changes.empty(); }, loan.changes);
    if (figures.years == 0 || figures.given_periods != 0 || !figures.basis.monthly() || !plain ||
        loan.paid_history || loan.payoff || loan.refinance ||
        figures.years > most_years_tried_as_months)
        return "";
    auto as_months = std::make_shared<loan_request>(loan);
    as_months->figures.given_periods = figures.years;
    as_months->figures.years = 0;
    if (std::holds_alternative<problem>(work_out(std::move(as_months), needs_of(layout))))
        return "";
    return "; for a term of " + std::to_string(figures.years) + " months, type --months=" +
           std::to_string(figures.years);
}

judged<command_request, command_refusal> read_command_line(int argc, char* argv[])
{
    const parsed_line line = parse_command_line(argc, argv);
    command_request request;
    if (line.help || line.version) {
        request.what = line.help ? command_request::kind::help : command_request::kind::version;
        return request;
    }
    if (line.tape.file != nullptr) {
        // A tape's loans are its rows': the line's words are their defaults.
        if (line.problem)
            return command_refusal{2, line.problem->message};
        request.what = command_request::kind::tape;
        request.tape = line;
        return request;
    }
    if (const std::optional<usage_error> wrong = usage_problem(line))
        return command_refusal{2, wrong->message};
    // The loans to compare are read after the main line, by its grammar.
    std::vector<std::unique_ptr<alternative_words>> alternatives;
    for (const char* words : line.compares) {
        alternatives.push_back(std::make_unique<alternative_words>(words, line));
        const parsed_line& alternative = alternatives.back()->line;
        std::optional<usage_error> wrong = usage_problem(alternative);
        if (!wrong)
            wrong = dates_problem(line, alternative);
        if (wrong)
            return command_refusal{2, alternative_named(alternatives.size()) + wrong->message};
    }
    request.layout = line.layout;
    if (std::optional<problem> refused = judge_chart_size(line.size, request.layout))
        return command_refusal{1, refused->message};
    if (std::optional<problem> refused = judge(line, request.loan, request.layout))
        return command_refusal{1, refused->message};
    for (const std::unique_ptr<alternative_words>& alternative : alternatives) {
        request.alternatives.emplace_back();
        // A comparison is shown as the main line asks, not as its loans' own.
        report_layout unused = alternative->line.layout;
        if (std::optional<problem> refused =
                judge(alternative->line, request.alternatives.back(), unused))
            return command_refusal{1, alternative_named(request.alternatives.size()) +
                                          refused->message};
    }
    return request;
}

int run_command_line(int argc, char* argv[], std::ostream& out, std::ostream& err)
{
    const auto read = read_command_line(argc, argv);
    if (const command_refusal* refused = std::get_if<command_refusal>(&read)) {
        if (refused->status == 2)
            tell_usage_error(err, refused->message);
        else
            tell(err, refused->message);
        return refused->status;
    }
    const command_request& request = std::get<command_request>(read);
    if (request.what == command_request::kind::help)
        return write_text(out, err, help_text());
    if (request.what == command_request::kind::tape)
        return run_tape(request.tape, out, err).status;
    if (request.what == command_request::kind::version)
        // The first line alone is what scripts read; the rest is LICENSE's
        // notice in brief, as GNU tools give theirs.
        return write_text(out, err, version_text());
    std::optional<problem> refused;
    try {
        if (!request.alternatives.empty()) {
            std::vector<loan_request> loans{request.loan};
            loans.insert(loans.end(), request.alternatives.begin(), request.alternatives.end());
            refused = write_comparison(out, loans, request.layout);
        } else {
            refused = write_report(out, request.loan, request.layout);
            if (refused)
                refused->message += months_instead(request.loan, request.layout);
        }
    } catch (const output_failure& failure) {
        refused = problem{write_error(failure.reason)};
    }
    if (refused) {
        tell(err, refused->message);
        return 1;
    }
    return 0;
}
