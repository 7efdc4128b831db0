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
#include "option_values.h"
#include "plan_months.h"
#include "refinance_options.h"

namespace {

// A word such as -5 or -.5 is a number, not an option.
bool is_negative_number(const char* word)
{
    return word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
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

