#include "command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"
#include "report.h"
#include "version.h"

namespace {

constexpr char usage[] =
    "Usage: amortize [OPTION]... AMOUNT RATE YEARS\n"
    "  or:  amortize\n"
    "Print the monthly payment and the whole amortization schedule of a fixed-rate\n"
    "loan of AMOUNT at RATE percent a year over YEARS years, at once.\n"
    "With no arguments, ask for the three figures and show the schedule a year per\n"
    "page, waiting for ENTER.\n"
    "\n"
    "AMOUNT and RATE are decimal numbers, such as 1500.00 and 6.5; RATE may end in\n"
    "'%' and may be negative. YEARS is a whole number from 1 to 178956970.\n"
    "\n"
    "  -f, --format=FORMAT  table (the default), csv or json\n"
    "  -y, --yearly         one row per year instead of one per month\n"
    "  -c, --cents          book the loan as a lender does: every figure in whole\n"
    "                         cents, the last payment settling what is left\n"
    "  -e, --extra=AMOUNT   pay AMOUNT of principal more with every payment, and\n"
    "                         show what that saves\n"
    "  -h, --help           display this help and exit\n"
    "  -V, --version        output version information and exit\n"
    "\n"
    "Exit status: 0 if all went well, 1 if the loan cannot be worked out or the\n"
    "output cannot be written, 2 if the command line cannot be parsed.\n"
    "\n"
    "Example: the interest paid in each year of a mortgage, for a spreadsheet:\n"
    "  amortize --yearly --format=csv 200000 6.5 30 > mortgage.csv\n";

constexpr char try_help[] = "Try 'amortize --help' for more information.\n";

constexpr option long_options[] = {
    {"format", required_argument, nullptr, 'f'},
    {"yearly", no_argument, nullptr, 'y'},
    {"cents", no_argument, nullptr, 'c'},
    {"extra", required_argument, nullptr, 'e'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
constexpr char short_options[] = "+:f:yce:hV";

// A word such as -5 or -.5 is a number, not an option.
bool is_negative_number(const char* word)
{
    return word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
}

constexpr std::size_t operand_count = 3; // AMOUNT RATE YEARS

struct parsed {
    std::string problem; // the first thing wrong, for exit status 2
    bool help = false;
    bool version = false;
    report_layout layout;
    bool cents = false;
    const char* extra = nullptr; // as typed
    std::vector<std::string_view> operands;
};

void parse_option(int code, parsed& line, char* argv[], int start)
{
    const auto note = [&line](std::string problem) {
        if (line.problem.empty())
            line.problem = std::move(problem);
    };
    // The option's word: getopt_long has moved past it, or is still inside
    // a group of short options.
    const char* const word = argv[optind > start ? optind - 1 : start];
    const bool is_long = std::strncmp(word, "--", 2) == 0;
    const char short_name = static_cast<char>(optopt);
    switch (code) {
    case 'f': {
        const std::string_view name = optarg;
        if (name == "table")
            line.layout.format = report_format::table;
        else if (name == "csv")
            line.layout.format = report_format::csv;
        else if (name == "json")
            line.layout.format = report_format::json;
        else
            note("invalid format " + shown(name) + "; valid formats are table, csv and json");
        break;
    }
    case 'y':
        line.layout.yearly = true;
        break;
    case 'c':
        line.cents = true;
        break;
    case 'e':
        line.extra = optarg;
        break;
    case 'h':
        line.help = true;
        break;
    case 'V':
        line.version = true;
        break;
    case ':':
        if (is_long)
            note("option " + shown(word) + " requires an argument");
        else
            note("option requires an argument -- " + shown(std::string(1, short_name)));
        break;
    default:
        if (is_long)
            note("unrecognized option " + shown(word));
        else
            note("invalid option -- " + shown(std::string(1, short_name)));
        break;
    }
}

parsed parse(int argc, char* argv[])
{
    parsed line;
    opterr = 0; // its messages would start with argv[0], not with "amortize: "
    optind = 1;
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

// The operands judged as the dialogue judges its answers.
std::string judge(const parsed& line, loan_terms& loan)
{
    const question order[operand_count] = {question::amount, question::rate, question::years};
    for (std::size_t at = 0; at < operand_count; ++at) {
        const answer got = judge_answer(line.operands[at], order[at]);
        if (got.status != answer_status::accepted)
            return got.problem;
        store(got, order[at], loan);
    }
    loan.cents = line.cents;
    if (line.extra != nullptr) {
        // An amount's grammar, and its messages for what is no number.
        const answer got = judge_answer(line.extra, question::amount);
        if (got.status != answer_status::accepted)
            return got.problem;
        if (got.number < 0.0)
            return shown(line.extra) + " is a negative extra payment; type an amount of zero "
                                       "or more, such as 100.00";
        loan.extra_given = true;
        loan.extra = got.number;
    }
    return {};
}

const char* const operand_names[operand_count] = {"AMOUNT", "RATE", "YEARS"};

} // namespace

int run_command_line(int argc, char* argv[], std::ostream& out, std::ostream& err)
{
    parsed line = parse(argc, argv);
    if (line.help) {
        out << usage;
        return out.flush() ? 0 : 1;
    }
    if (line.version) {
        out << "amortize " << amortize_version << '\n';
        return out.flush() ? 0 : 1;
    }
    if (line.problem.empty() && line.operands.size() < operand_count) {
        line.problem = "missing operand";
        for (std::size_t at = line.operands.size(); at < operand_count; ++at)
            line.problem += std::string(" ") + operand_names[at];
    }
    if (line.problem.empty() && line.operands.size() > operand_count)
        line.problem = "extra operand " + shown(line.operands[operand_count]);
    if (!line.problem.empty()) {
        err << "amortize: " << line.problem << '\n' << try_help;
        return 2;
    }

    loan_terms loan;
    std::string problem = judge(line, loan);
    if (problem.empty())
        problem = write_report(out, loan, line.layout);
    if (!problem.empty()) {
        err << "amortize: " << problem << '\n';
        return 1;
    }
    if (!out.flush()) {
        const int error = errno;
        err << "amortize: write error: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
}
