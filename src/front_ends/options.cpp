#include "options.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart_options.h"
#include "option_rules.h"
#include "paid_rules.h"
#include "messages.h"
#include "option_table.h"
#include "plan_months.h"
#include "refinance_options.h"

namespace {

// A word such as -5 or -.5 is a number, not an option.
bool is_negative_number(const char* word)
{
    return word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
}

// Notes the first problem of a line; later ones add nothing.
struct problem_note {
    parsed_line& line;
    void operator()(std::string problem) const
    {
        if (!line.problem)
            line.problem = usage_error{std::move(problem)};
    }
};

// An option's value, kept as typed where its shape holds (the last one
// given counts), or the problem of its shape noted.
void take_shaped(std::optional<usage_error> wrong, const char* value, const char*& word,
                 const problem_note& note)
{
    if (wrong)
        note(std::move(wrong->message));
    else
        word = value;
}

// A plan option's words, kept where their shape holds: each in a list, or
// the last one given.
void take_plan_word(int code, const char* value, std::vector<const char*>& words,
                    const problem_note& note)
{
    if (std::optional<usage_error> wrong = shape_problem(long_name_of(code), value))
        note(std::move(wrong->message));
    else
        words.push_back(value);
}

void take_plan_word(int code, const char* value, const char*& word, const problem_note& note)
{
    take_shaped(shape_problem(long_name_of(code), value), value, word, note);
}

// The choice a name names, or its problem noted.
template <typename T, typename Into>
void take_named(judged<T> named, Into& into, const problem_note& note)
{
    if (problem* wrong = std::get_if<problem>(&named))
        note(std::move(wrong->message));
    else
        into = std::get<T>(named);
}

// What getopt_long would not take: a missing value, an unknown option, a
// value an option does not take.
void take_wrong_option(int code, const char* word, const problem_note& note)
{
    const bool is_long = std::strncmp(word, "--", 2) == 0;
    const std::string short_name(1, static_cast<char>(optopt));
    // getopt_long names the option it knows in optopt, 0 for one it does not.
    const char* const known = long_name_of(optopt);
    if (code == ':')
        note(is_long ? "option " + quoted(word) + " requires an argument"
                     : "option requires an argument -- " + quoted(short_name));
    else if (is_long && known != nullptr)
        note("option " + quoted(std::string("--") + known) + " doesn't allow an argument");
    else if (const std::string could_be = is_long ? possibilities(word) : ""; !could_be.empty())
        note("option " + quoted(word) + " is ambiguous; possibilities:" + could_be);
    else if (is_long)
        note("unrecognized option " + quoted(word));
    else
        note("invalid option -- " + quoted(short_name));
}

// A value of no shape at all, for every option alike: what was meant cannot
// be told, so it is the words' fault, not the loan's.
bool noted_empty(int code, const char* value, const problem_note& note)
{
    const char* const name = long_name_of(code);
    if (name == nullptr || value == nullptr || *value != '\0')
        return false;
    note(std::string("option \"--") + name + "\" needs a value");
    return true;
}

void parse_option(int code, parsed_line& line, char* argv[], int start)
{
    const problem_note note{line};
    if (noted_empty(code, optarg, note))
        return;
    if (code == '?' || code == ':')
        // The option's word: getopt_long has moved past it, or is still
        // inside a group of short options.
        return take_wrong_option(code, argv[optind > start ? optind - 1 : start], note);
    line.given.push_back(code);
    take_option(code, optarg, line);
}

// The words sorted into options and operands, their shapes noted; what they
// ask of each other is left to the caller.
parsed_line parse_words(int argc, char* argv[])
{
    parsed_line line;
    opterr = 0; // its messages would start with argv[0], not with "amortize: "
    // getopt_long keeps its place inside a group of short options, and its
    // reading of the option string, from one vector to the next unless it
    // finds optind at 0; it then starts again at argv[1]. One call over the
    // program's name alone does that here, so that the words are read from
    // argv[1] whether the first is an option or an operand.
    optind = 0;
    getopt_long(1, argv, short_options, long_options, nullptr);
    for (bool only_operands = false; optind < argc;) {
        const char* word = argv[optind];
        if (only_operands || word[0] != '-' || word[1] == '\0' || is_negative_number(word)) {
            line.operands.emplace_back(word);
            ++optind;
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            only_operands = true;
            ++optind;
            continue;
        }
        // One option (or a group of them, as -yf csv) at a time, so that the
        // words between them are seen here first.
        const int start = optind;
        while (optind == start) {
            const int code = getopt_long(argc, argv, short_options, long_options, nullptr);
            if (code == -1)
                break;
            parse_option(code, line, argv, start);
        }
        // A word getopt_long would not take is no option: never loop on it.
        if (optind == start) {
            line.operands.emplace_back(word);
            ++optind;
        }
    }
    return line;
}

} // namespace

void take_option(int code, const char* value, parsed_line& line)
{
    const problem_note note{line};
    if (noted_empty(code, value, note))
        return;
    switch (code) {
    case 'f':
        return take_named(format_named(value), line.layout.format, note);
    case 'y':
        line.layout.yearly = true;
        return;
    case 'c':
        line.whole_cents = true;
        return;
    case 'e':
        return take_plan_word(code, value, line.plan.extras, note);
    case 'l':
        return take_plan_word(code, value, line.plan.lumps, note);
    case 'r':
        return take_plan_word(code, value, line.plan.rate_changes, note);
    case interest_only_code:
        return take_plan_word(code, value, line.plan.interest_only, note);
    case balloon_code:
        return take_plan_word(code, value, line.plan.balloon, note);
    case holiday_code:
        return take_plan_word(code, value, line.plan.holidays, note);
    case recast_code:
        line.plan.recast = true;
        return;
    // A figure given by name: the last one given counts, as with any option.
    case 'p':
        line.payment = value;
        return;
    case amount_code:
        line.amount = value;
        return;
    case rate_code:
        line.rate = value;
        return;
    case years_code:
        line.years = value;
        return;
    case 'm':
        line.months = value;
        return;
    case 'n':
        line.periods = value;
        return;
    case fees_code:
        line.fees = value;
        return;
    case 's':
        line.summary = true;
        return;
    case start_code:
        line.start = value;
        return;
    case day_count_code:
        return take_named(convention_named(value), line.convention, note);
    case loan_date_code:
        line.loan_date = value;
        return;
    case payoff_code:
        line.payoff = value;
        return;
    case method_code:
        return take_named(method_named(value), line.method, note);
    case paid_code:
        line.paid = value;
        ++line.paid_given;
        return;
    case history_columns_code: {
        judged<history_columns> named = history_columns_named(value);
        if (problem* wrong = std::get_if<problem>(&named)) {
            note(std::move(wrong->message));
        } else {
            line.history_date_column = std::get<history_columns>(named).date;
            line.history_amount_column = std::get<history_columns>(named).amount;
        }
        return;
    }
    case history_dates_code:
        return take_named(history_dates_named(value), line.history_dates, note);
    case history_no_header_code:
        line.history_no_header = true;
        return;
    // A home's: the last one given counts, as with a figure.
    case price_code:
        line.home.price = value;
        return;
    case down_code:
        line.home.down = value;
        return;
    case tax_code:
        line.home.tax = value;
        return;
    case insurance_code:
        line.home.insurance = value;
        return;
    case hoa_code:
        line.home.hoa = value;
        return;
    case pmi_code:
        line.home.pmi = value;
        return;
    case pmi_until_code:
        line.home.pmi_until = value;
        return;
    case accounts_code:
        line.accounts = value;
        return;
    case commodity_code:
        line.commodity = value;
        return;
    case compare_code:
        line.compares.push_back(value);
        return;
    case refinance_code:
        return take_shaped(refinance_shape_problem(value), value, line.refinance, note);
    case size_code:
        return take_shaped(size_shape_problem(value), value, line.size, note);
    case frequency_code:
        return take_named(frequency_named(value), line.basis.payments_per_year, note);
    case compounding_code:
        return take_named(compounding_named(value), line.basis.compounds_per_year, note);
    case 'h':
        line.help = true;
        return;
    case 'V':
        line.version = true;
        return;
    case tape_code:
        line.tape.file = value;
        return;
    case tape_columns_code:
        line.tape.columns = value;
        return;
    case tape_no_header_code:
        line.tape.no_header = true;
        return;
    case tape_rows_code:
        line.tape.rows = value;
        return;
    case tape_strict_code:
        line.tape.strict = true;
        return;
    case tape_threads_code:
        line.tape.threads = value;
        return;
    default:
        return;
    }
}

parsed_line parse_command_line(int argc, char* argv[])
{
    parsed_line line = parse_words(argc, argv);
    if (!line.problem)
        line.problem = combination_problem(line);
    return line;
}

parsed_line parse_alternative(int argc, char* argv[], const parsed_line& main)
{
    parsed_line line = parse_words(argc, argv);
    if (!line.problem)
        line.problem = alternative_problem(line);
    if (line.start == nullptr)
        line.start = main.start;
    line.whole_cents = line.whole_cents || main.whole_cents;
    if (!line.problem)
        line.problem = combination_problem(line);
    return line;
}

