#include "command_line.h"

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"
#include "loan_math.h"
#include "messages.h"
#include "figures.h"
#include "holiday_options.h"
#include "home_options.h"
#include "options.h"
#include "plan_options.h"
#include "cents.h"
#include "comparison.h"
#include "frequencies.h"
#include "refinance_options.h"
#include "report.h"
#include "version.h"

namespace {

constexpr char license_notice[] =
    "Copyright (c) 2026 the amortize developers.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr char usage_start[] =
    "Usage: amortize [OPTION]... AMOUNT RATE YEARS\n"
    "  or:  amortize --payment=AMOUNT [OPTION]... (two of AMOUNT RATE YEARS)\n"
    "  or:  amortize\n"
    "Print the monthly payment and the whole amortization schedule of a fixed-rate\n"
    "loan of AMOUNT at RATE percent a year over YEARS years, at once.\n"
    "With no arguments, ask for the three figures and show the schedule a year per\n"
    "page, waiting for ENTER.\n"
    "\n"
    "AMOUNT and RATE are decimal numbers, such as 1500.00 and 6.5; RATE may end in\n"
    "'%' and may be negative, down to just above -1200.\n"
    "YEARS is a whole number from 1 to ";
constexpr char usage_end[] =
    ".\n"
    "\n"
    "  -f, --format=FORMAT  table (the default), csv, json, or a journal: ledger (for\n"
    "                         hledger and Ledger) or beancount\n"
    "  -y, --yearly         one row per year instead of one per month\n"
    "  -c, --cents          book the loan as a lender does: every figure in whole\n"
    "                         cents, the last payment settling what is left\n"
    "  -e, --extra=AMOUNT[@FROM[-TO]]\n"
    "                       pay AMOUNT of principal more with every payment, from\n"
    "                         month FROM (1) to month TO (the last); repeatable\n"
    "  -l, --lump=AMOUNT@MONTH\n"
    "                       prepay AMOUNT in month MONTH; repeatable\n"
    "      --recast         after a prepayment, lower the payment so that the loan\n"
    "                         still ends with its term, instead of ending sooner\n"
    "  -r, --rate-change=RATE@MONTH\n"
    "                       from month MONTH the yearly rate is RATE, and the\n"
    "                         payment is worked out again; repeatable\n"
    "      --interest-only=MONTHS\n"
    "                       the first MONTHS payments are the interest alone\n"
    "      --balloon=MONTH  month MONTH pays everything still owed\n"
    "      --holiday=FROM[-TO]\n"
    "                       no payment from FROM to TO: their interest is added to\n"
    "                         the balance, the payment worked out again; repeatable\n"
    "      --method=level|equal-principal|flat\n"
    "                       level payments (the default), the same principal every\n"
    "                         period plus its interest, or a flat rate's interest\n"
    "                         fixed when the loan is made (its APR is stated)\n"
    "  -p, --payment=AMOUNT the monthly payment: the figure left out is solved\n"
    "      --amount=AMOUNT, --rate=RATE, --years=YEARS\n"
    "                       a figure by name; operands fill the others in order\n"
    "  -m, --months=MONTHS  the term in months instead of years\n"
    "  -n, --periods=N      the term in payments of any frequency\n"
    "  -s, --summary        the loan's figures and totals, without its rows\n"
    "      --fees=AMOUNT    charges when the loan is made: state the APR\n"
    "      --frequency=monthly|semimonthly|biweekly|fortnightly|weekly|quarterly|\n"
    "                  semiannual|annually\n"
    "                       how often the loan pays (monthly by default)\n"
    "      --compounding=weekly|biweekly|monthly|quarterly|semiannual|annually\n"
    "                       how often its interest compounds (as it pays by default)\n"
    "      --start=YYYY-MM-DD  the first payment's date: every row gets its date,\n"
    "                         years are the calendar's, a month may be YYYY-MM\n"
    "      --day-count=30/360|30E/360|actual/365|actual/360|actual/actual\n"
    "                       count each period's interest by its days (needs --start)\n"
    "      --loan-date=YYYY-MM-DD\n"
    "                       the day the money is lent, with --day-count\n"
    "      --payoff=YYYY-MM-DD  what settles the loan on that day, with --day-count\n"
    "      --paid=FILE      a history of payments made (CSV of date and amount, or -\n"
    "                         for standard input), each split by the day\n"
    "      --history-columns=DATE,AMOUNT\n"
    "                       the history's columns, by header name or number\n"
    "      --history-dates=ISO|MM/DD/YYYY|DD/MM/YYYY\n"
    "                       how the history writes its dates (ISO by default)\n"
    "      --history-no-header  the history's first line is a payment\n"
    "      --compare=WORDS  compare with another loan: WORDS are its figures and\n"
    "                         options, as this line gives them (--start and\n"
    "                         --cents as here unless given); repeatable: each\n"
    "                         loan's totals and APR, and when it breaks even\n"
    "      --refinance=RATE,YEARS,COSTS@N\n"
    "                       borrow the balance after payment N again at RATE over\n"
    "                         YEARS, paying COSTS: the new payment, the break-even\n"
    "                         and the interest saved\n"
    "      --price=PRICE    the home's price; --down=AMOUNT or --down=P% of it gives\n"
    "                         the amount (the price less the down payment)\n"
    "      --tax=YEARLY, --insurance=YEARLY, --hoa=MONTHLY\n"
    "                       property tax, home insurance and association dues,\n"
    "                         paid with every payment: the rows gain escrow,\n"
    "                         pmi and total\n"
    "      --pmi=RATE       mortgage insurance at RATE % a year of the amount, while\n"
    "                         the balance is above 78 % of --price\n"
    "      --pmi-until=PERCENT\n"
    "                       stop mortgage insurance at PERCENT of the price\n"
    "      --accounts=LOAN,INTEREST,PAYING, --commodity=SYMBOL\n"
    "                       a journal's accounts and commodity\n"
    "  -h, --help           display this help and exit\n"
    "  -V, --version        output version information and exit\n"
    "\n"
    "Exit status: 0 if all went well, 1 if the loan cannot be worked out or the\n"
    "output cannot be written, 2 if the command line cannot be parsed.\n"
    "Months count from 1, the first payment. Prepaying states what it saves.\n"
    "\n"
    "Example: the interest paid in each year of a mortgage, for a spreadsheet:\n"
    "  amortize --yearly --format=csv 200000 6.5 30 > mortgage.csv\n"
    "\n"
    "The whole of it, with the rules of every option: man amortize\n";

// The figures first, then the plan, whose months lie within the term, then
// the home's costs, whose mortgage insurance is a share of the amount.
std::optional<problem> judge(const parsed_line& line, loan_request& loan)
{
    if (std::optional<problem> refused = judge_figures(line, loan))
        return refused;
    if (std::optional<problem> refused = judge_plan(line.plan, loan))
        return refused;
    if (std::optional<problem> refused = judge_holidays(line.plan.holidays, loan))
        return refused;
    if (std::optional<problem> refused = judge_refinance(line.refinance, loan))
        return refused;
    return judge_home_costs(line.home, loan);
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

// A stream that takes every byte and keeps none.
class discarding_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The longest term typed in years that is tried as months: 100,000 months is
// over 8,000 years, and nobody means years of that number.
constexpr int most_years_tried_as_months = 100000;

// Where a term typed in years is refused and the same number of months would
// be taken ("200000 6.5 360" means 360 months more often than 360 years),
// the hint that says so; nothing otherwise, or where a plan's months, a
// history or a payoff were judged against the term in years.
std::string months_instead(const loan_request& loan, const report_layout& layout)
{
    const loan_figures& figures = loan.figures;
    const bool plain = std::visit([](const auto& changes) { return changes.empty(); }, loan.changes);
    if (figures.years == 0 || figures.given_periods != 0 || !figures.basis.monthly() || !plain ||
        loan.paid_path || loan.payoff || loan.refinance ||
        figures.years > most_years_tried_as_months)
        return "";
    loan_request as_months = loan;
    as_months.figures.given_periods = figures.years;
    as_months.figures.years = 0;
    discarding_buffer nothing;
    std::ostream out(&nothing);
    try {
        if (write_report(out, as_months, layout))
            return "";
    } catch (const output_failure&) {
        return "";
    }
    return "; for a term of " + std::to_string(figures.years) + " months, type --months=" +
           std::to_string(figures.years);
}

// The first thing wrong with the words of the command line, if any.
std::optional<usage_error> usage_problem(const parsed_line& line)
{
    if (line.problem)
        return line.problem;
    return figures_problem(line);
}

// The words of a loan to compare, split at blanks, as a vector of
// arguments of their own; its parsed line points into them, so they stay
// where they are.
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

} // namespace

judged<command_request, command_refusal> read_command_line(int argc, char* argv[])
{
    const parsed_line line = parse_command_line(argc, argv);
    command_request request;
    if (line.help || line.version) {
        request.what = line.help ? command_request::kind::help : command_request::kind::version;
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
    if (std::optional<problem> refused = judge(line, request.loan))
        return command_refusal{1, refused->message};
    for (const std::unique_ptr<alternative_words>& alternative : alternatives) {
        request.alternatives.emplace_back();
        if (std::optional<problem> refused = judge(alternative->line, request.alternatives.back()))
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
        return write_text(out, err,
                          std::string(usage_start) + std::to_string(most_years) + usage_end);
    if (request.what == command_request::kind::version)
        // The first line alone is what scripts read; the rest is LICENSE's
        // notice in brief, as GNU tools give theirs.
        return write_text(out, err,
                          std::string("amortize ") + amortize_version + "\n" + license_notice);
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
