/*
 * Holds the one table that ties each long option's name to its code, and two searches over it.
 * getopt_long reads the table going from name to code; long_name_of goes back from code to name
 * for messages, and possibilities gathers the names that share a typed beginning. Both searches
 * stop at the entry with a null name, so that entry must stay last.
 */
#include "option_table.h"

#include <string_view>

// The null third field makes getopt_long return the fourth as the option's code. An entry whose
// code is a letter must agree with short_options on whether it takes a value, and codes must
// differ, as long_name_of returns the first match.
const option long_options[] = {
    {"format", required_argument, nullptr, 'f'},
    {"yearly", no_argument, nullptr, 'y'},
    {"cents", no_argument, nullptr, 'c'},
    {"extra", required_argument, nullptr, 'e'},
    {"lump", required_argument, nullptr, 'l'},
    {"rate-change", required_argument, nullptr, 'r'},
    {"recast", no_argument, nullptr, recast_code},
    {"interest-only", required_argument, nullptr, interest_only_code},
    {"balloon", required_argument, nullptr, balloon_code},
    {"payment", required_argument, nullptr, 'p'},
    {"amount", required_argument, nullptr, amount_code},
    {"rate", required_argument, nullptr, rate_code},
    {"years", required_argument, nullptr, years_code},
    {"months", required_argument, nullptr, 'm'},
    {"periods", required_argument, nullptr, 'n'},
    {"summary", no_argument, nullptr, 's'},
    {"fees", required_argument, nullptr, fees_code},
    {"frequency", required_argument, nullptr, frequency_code},
    {"compounding", required_argument, nullptr, compounding_code},
    {"start", required_argument, nullptr, start_code},
    {"day-count", required_argument, nullptr, day_count_code},
    {"loan-date", required_argument, nullptr, loan_date_code},
    {"payoff", required_argument, nullptr, payoff_code},
    {"method", required_argument, nullptr, method_code},
    {"holiday", required_argument, nullptr, holiday_code},
    {"paid", required_argument, nullptr, paid_code},
    {"history-columns", required_argument, nullptr, history_columns_code},
    {"history-dates", required_argument, nullptr, history_dates_code},
    {"history-no-header", no_argument, nullptr, history_no_header_code},
    {"compare", required_argument, nullptr, compare_code},
    {"refinance", required_argument, nullptr, refinance_code},
    {"price", required_argument, nullptr, price_code},
    {"down", required_argument, nullptr, down_code},
    {"tax", required_argument, nullptr, tax_code},
    {"insurance", required_argument, nullptr, insurance_code},
    {"hoa", required_argument, nullptr, hoa_code},
    {"pmi", required_argument, nullptr, pmi_code},
    {"pmi-until", required_argument, nullptr, pmi_until_code},
    {"accounts", required_argument, nullptr, accounts_code},
    {"commodity", required_argument, nullptr, commodity_code},
    {"size", required_argument, nullptr, size_code},
    {"tape", required_argument, nullptr, tape_code},
    {"tape-columns", required_argument, nullptr, tape_columns_code},
    {"tape-no-header", no_argument, nullptr, tape_no_header_code},
    {"tape-rows", required_argument, nullptr, tape_rows_code},
    {"tape-strict", no_argument, nullptr, tape_strict_code},
    {"tape-threads", required_argument, nullptr, tape_threads_code},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// The leading '+' stops getopt_long at an operand instead of reordering argv, which parse_words
// relies on to see each word in turn. A ':' after a letter means it takes a value: in -ye 100, y
// takes none and e takes 100.
const char short_options[] = "+:f:yce:l:r:p:m:n:shV";

const char* long_name_of(int code)
{
    for (const option* known = long_options; known->name != nullptr; ++known) {
        if (known->val == code)
            return known->name;
    }
    return nullptr;
}

std::string possibilities(const char* word)
{
    // `word` must begin with two dashes, since two characters are skipped unchecked. The value is
    // cut off at '=': --year=1 leaves "year", which matches yearly and years and gives " --yearly
    // --years".
    const std::string_view typed = std::string_view(word + 2).substr(
        0, std::string_view(word + 2).find('='));
    std::string names;
    int count = 0;
    for (const option* known = long_options; known->name != nullptr; ++known) {
        if (std::string_view(known->name).substr(0, typed.size()) == typed) {
            names += std::string(" --") + known->name;
            ++count;
        }
    }
    // A single match is not ambiguous, so it yields nothing, just like no match.
    return count > 1 ? names : std::string();
}

