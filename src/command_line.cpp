/*
 * Runs the program from its arguments alone, in stages that each stop at the first thing wrong.
 * parse walks argv and collects options and operands as typed, usage_problem checks that the words
 * form a usable command line, judge turns them into a loan_request, and write_report prints the
 * schedule. Faults of form end with status 2, while a refused loan or a failed write ends with
 * status 1. Option parsing goes through getopt_long and its global variables (optind, optarg,
 * optopt), so parse and parse_option depend on the order of those calls.
 */
#include "command_line.h"

#include <getopt.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"
#include "loan_math.h"
#include "messages.h"
#include "plan_options.h"
#include "cents.h"
#include "report.h"
#include "version.h"

namespace {

// The help text is cut in two where the longest term belongs; run_command_line puts most_years
// between the halves, so the number stated follows the constant.
constexpr char usage_start[] =
    "Usage: amortize [OPTION]... AMOUNT RATE YEARS\n"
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
    "  -f, --format=FORMAT  table (the default), csv or json\n"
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
    "  -h, --help           display this help and exit\n"
    "  -V, --version        output version information and exit\n"
    "\n"
    "Exit status: 0 if all went well, 1 if the loan cannot be worked out or the\n"
    "output cannot be written, 2 if the command line cannot be parsed.\n"
    "Months count from 1, the first payment. Prepaying states what it saves.\n"
    "\n"
    "Example: the interest paid in each year of a mortgage, for a spreadsheet:\n"
    "  amortize --yearly --format=csv 200000 6.5 30 > mortgage.csv\n";

// Codes of the options that have no short name: past every character.
constexpr int recast_code = 256;
constexpr int interest_only_code = 257;
constexpr int balloon_code = 258;

// With a null flag pointer, getopt_long returns the last member of the entry, which is the code
// parse_option switches on. The entry of nulls ends the table both for getopt_long and for
// long_name_of.
constexpr option long_options[] = {
    {"format", required_argument, nullptr, 'f'},
    {"yearly", no_argument, nullptr, 'y'},
    {"cents", no_argument, nullptr, 'c'},
    {"extra", required_argument, nullptr, 'e'},
    {"lump", required_argument, nullptr, 'l'},
    {"rate-change", required_argument, nullptr, 'r'},
    {"recast", no_argument, nullptr, recast_code},
    {"interest-only", required_argument, nullptr, interest_only_code},
    {"balloon", required_argument, nullptr, balloon_code},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// The leading '+' keeps getopt_long from reordering argv to look for options behind other words.
// The ':' after it makes a missing argument come back as ':' instead of '?', so that it gets a
// message of its own.
constexpr char short_options[] = "+:f:yce:l:r:hV";

// The long name of the option whose short name is `code`, or null.
const char* long_name_of(int code)
{
    // The loop stops before the closing entry, so the code 0 finds nothing and gives null.
    for (const option* known = long_options; known->name != nullptr; ++known) {
        if (known->val == code)
            return known->name;
    }
    return nullptr;
}

// A word such as -5 or -.5 is a number, not an option.
bool is_negative_number(const char* word)
{
    // A lone "-" is read no further than its terminating null. Two characters decide, so -5x also
    // counts as a number here and is left for judge to refuse.
    return word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
}

constexpr std::size_t operand_count = 3; // AMOUNT RATE YEARS

// What parse collects. The operands are views into argv, not copies, so argv has to outlive them.
struct parsed {
    std::optional<std::string> problem; // the first thing wrong, for exit status 2
    bool help = false;
    bool version = false;
    report_layout layout;
    bool whole_cents = false;
    plan_words plan; // as typed
    std::vector<std::string_view> operands;
};

// Handles one code returned by getopt_long. `start` is the value optind had before the word was
// begun; the function must run before the next getopt_long call, which would overwrite optarg and
// optopt.
void parse_option(int code, parsed& line, char* argv[], int start)
{
    // Keeps the first problem and drops later ones, so the message is about the leftmost mistake.
    const auto note = [&line](std::string problem) {
        if (!line.problem)
            line.problem = std::move(problem);
    };
    // The option's word: getopt_long has moved past it, or is still inside
    // a group of short options.
    const char* const word = argv[optind > start ? optind - 1 : start];
    // Tells the messages below whether to name the whole word or a single letter; in a group such
    // as -yx the letter is the useful part.
    const bool is_long = std::strncmp(word, "--", 2) == 0;
    const char short_name = static_cast<char>(optopt);
    // getopt_long names the option it knows in optopt, 0 for one it does not.
    const char* const known = long_name_of(optopt);
    switch (code) {
    case 'f': {
        // optarg is set here, since the tables declare the option with a required argument.
        const std::string_view name = optarg;
        if (name == "table")
            line.layout.format = report_format::table;
        else if (name == "csv")
            line.layout.format = report_format::csv;
        else if (name == "json")
            line.layout.format = report_format::json;
        else
            note("invalid format " + quoted(name) + "; valid formats are table, csv and json");
        break;
    }
    case 'y':
        line.layout.yearly = true;
        break;
    case 'c':
        line.whole_cents = true;
        break;
    case 'e':
    case 'l':
    case 'r':
    case interest_only_code:
    case balloon_code: {
        // Looks up the long name, so that -e and --extra are checked under the same name.
        const char* const name = long_name_of(code);
        // This check sees one option's text by itself; judge passes the collected words to
        // judge_plan once the loan's figures are known. Extras, lumps and rate changes pile up in
        // the order typed, while a repeated --interest-only or --balloon replaces the one before.
        if (std::optional<std::string> wrong = shape_problem(name, optarg))
            note(std::move(*wrong));
        else if (code == 'e')
            line.plan.extras.push_back(optarg);
        else if (code == 'l')
            line.plan.lumps.push_back(optarg);
        else if (code == 'r')
            line.plan.rate_changes.push_back(optarg);
        else if (code == interest_only_code)
            line.plan.interest_only = optarg;
        else
            line.plan.balloon = optarg;
        break;
    }
    case recast_code:
        line.plan.recast = true;
        break;
    case 'h':
        line.help = true;
        break;
    case 'V':
        line.version = true;
        break;
    case ':':
        if (is_long)
            note("option " + quoted(word) + " requires an argument");
        else
            note("option requires an argument -- " + quoted(std::string(1, short_name)));
        break;
    // getopt_long's '?' ends up here. --yearly=5 is a known option with an argument it does not
    // take, --bogus is an unknown long one, and -x is an unknown letter.
    default:
        if (is_long && known != nullptr)
            note("option " + quoted(std::string("--") + known) + " doesn't allow an argument");
        else if (is_long)
            note("unrecognized option " + quoted(word));
        else
            note("invalid option -- " + quoted(std::string(1, short_name)));
        break;
    }
}

// Looks at each word before getopt_long does, so that negative numbers become operands and options
// may stand before, between or after the operands.
parsed parse(int argc, char* argv[])
{
    parsed line;
    opterr = 0; // its messages would start with argv[0], not with "amortize: "
    optind = 1;
    for (bool only_operands = false; optind < argc;) {
        const char* word = argv[optind];
        // A lone "-" and an empty word are operands too, as is everything after "--".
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
        // For -yf csv the first call returns 'y' and leaves optind on the word; the second returns
        // 'f', takes csv as its argument and moves optind past both words, which ends the loop.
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

// The operands judged as the dialogue judges its answers, in order; then the
// options' values, and what they ask of the figures; then, in whole cents,
// the amount rounded from the digits typed.
std::optional<problem> judge(const parsed& line, loan_request& loan)
{
    // Indexes the operands without a check of its own: usage_problem must already have found
    // exactly three.
    const figure order[operand_count] = {figure::amount, figure::rate, figure::years};
    for (std::size_t at = 0; at < operand_count; ++at) {
        const judged_answer got = judge_answer(line.operands[at], order[at]);
        if (!got.accepted)
            return problem{got.problem};
        set_figure(loan.figures, order[at], got);
    }
    if (line.whole_cents)
        loan.books = booking::whole_cents;
    // Comes after the figures and the booking are filled in, because judge_plan receives them in
    // `loan`.
    if (std::optional<problem> refused = judge_plan(line.plan, loan))
        return refused;
    if (line.whole_cents) {
        // Read from the text and not from the double judged above. No result means that the amount
        // cannot be held in cents; zero or less is refused here, and only when booking in cents.
        const std::optional<cent_count> amount = cents_from_text(line.operands[0]);
        if (amount && *amount <= 0)
            return problem{"booking in whole cents needs an amount borrowed above zero"};
        if (!amount)
            return problem{fault_message(schedule_fault::beyond_cents)};
        loan.amount_cents = *amount;
    }
    return std::nullopt;
}

// Same order as the figures in judge, since both are indexed by the operand's position.
const char* const operand_names[operand_count] = {"AMOUNT", "RATE", "YEARS"};

} // namespace

namespace {

int write_text(std::ostream& out, std::ostream& err, std::string_view text)
{
    try {
        output_buffer buffer(out);
        buffer.put(text);
        // Flushed inside the try block, so a failure that shows up only at the flush still gives a
        // message and status 1.
        buffer.flush_all();
    } catch (const output_failure& failure) {
        tell(err, write_error(failure.reason));
        return 1;
    }
    return 0;
}

// The first thing wrong with the words of the command line, if any.
std::optional<std::string> usage_problem(const parsed& line)
{
    if (line.problem)
        return line.problem;
    // With 200000 alone, the message is "missing operand RATE YEARS".
    if (line.operands.size() < operand_count) {
        std::string missing = "missing operand";
        for (std::size_t at = line.operands.size(); at < operand_count; ++at)
            missing += std::string(" ") + operand_names[at];
        return missing;
    }
    // Names the first operand too many, whatever follows it.
    if (line.operands.size() > operand_count)
        return "extra operand " + quoted(line.operands[operand_count]);
    return std::nullopt;
}

} // namespace

int run_command_line(int argc, char* argv[], std::ostream& out, std::ostream& err)
{
    const parsed line = parse(argc, argv);
    // Help, then version, come before any check, so --help works even beside a wrong option or
    // with operands missing.
    if (line.help)
        return write_text(out, err,
                          std::string(usage_start) + std::to_string(most_years) + usage_end);
    if (line.version)
        return write_text(out, err, std::string("amortize ") + amortize_version + "\n");
    if (const std::optional<std::string> wrong = usage_problem(line)) {
        tell_usage_error(err, *wrong);
        return 2;
    }
    loan_request loan;
    // The whole request is judged before write_report is called, so a loan refused here leaves
    // `out` untouched.
    std::optional<problem> refused = judge(line, loan);
    try {
        if (!refused)
            refused = write_report(out, loan, line.layout);
    } catch (const output_failure& failure) {
        // A failed write becomes an ordinary problem, so it takes the same way out as a refused
        // loan.
        refused = problem{write_error(failure.reason)};
    }
    if (refused) {
        tell(err, refused->message);
        return 1;
    }
    return 0;
}
