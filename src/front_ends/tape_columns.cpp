/*
 * Turns the column names of a tape into column_use entries, which say what option a column gives
 * and how its text is read. add_uses passes each name to use_of, which looks it up in long_options
 * and sorts its code by the lists below. Entries are appended in column order, so uses[i] belongs
 * to columns[i], and a JSON tape that shows a new key can be judged from that key on.
 */
#include "tape_columns.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "field_names.h"
#include "option_table.h"

namespace {

// The options that describe one loan, each a column a tape may have.
constexpr int loan_codes[] = {
    amount_code, rate_code, years_code, 'm', 'n', 'p', fees_code,
    frequency_code, compounding_code, method_code, 'c',
    'e', 'l', recast_code, 'r', interest_only_code, balloon_code, holiday_code,
    start_code, loan_date_code, day_count_code,
    price_code, down_code, tax_code, insurance_code, hoa_code, pmi_code, pmi_until_code,
};

// Options of a loan that are no row's: each states more than one loan, or
// a statement of its own.
constexpr int many_loans_codes[] = {tape_code, compare_code, paid_code, payoff_code,
                                    refinance_code};

template <std::size_t count>
bool among(const int (&codes)[count], int code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

} // namespace

bool describes_one_loan(int code) { return among(loan_codes, code); }

judged<column_use> use_of(const std::string& column)
{
    // Settled before the table is searched, since loan_id is carried through as text and has no
    // option code.
    if (column == field::loan_id)
        return column_use{column_kind::loan_id, column_group::none, 0};
    std::string name = column;
    // Either spelling matches: day_count is looked up as day-count. Both then yield one code, so
    // add_uses refuses a tape that has the two.
    std::replace(name.begin(), name.end(), '_', '-');
    const option* known = long_options;
    // The whole name must match, with no abbreviations; the entry with a null name ends the table.
    while (known->name != nullptr && name != known->name)
        ++known;
    if (known->name == nullptr)
        return problem{"column " + quoted(column) + " names no option of a loan"};
    const int code = known->val;
    // Tested ahead of loan_codes, which lacks these codes too and would refuse them with the
    // message about the whole tape.
    if (among(many_loans_codes, code))
        return problem{"column " + quoted(column) +
                       " cannot describe one loan: a tape's rows are each one loan"};
    if (!among(loan_codes, code))
        return problem{"column " + quoted(column) + " names no option of a loan: --" +
                       known->name + " is the whole tape's"};
    // Starts as a single value in no group, so only the exceptions are set below.
    column_use use;
    use.code = code;
    if (code == 'c' || code == recast_code)
        use.kind = column_kind::flag;
    else if (code == 'e' || code == 'l' || code == 'r' || code == holiday_code)
        use.kind = column_kind::repeated;
    if (code == years_code || code == 'm' || code == 'n')
        use.group = column_group::term;
    else if (code == amount_code || code == rate_code || code == 'p' || code == price_code ||
             code == down_code)
        use.group = column_group::figures;
    return use;
}

// The uses of `columns` from `from` on, added to `uses`; the first column
// that is none, or that gives an option another column gives.
std::optional<problem> add_uses(const std::vector<std::string>& columns, std::size_t from,
                                std::vector<column_use>& uses)
{
    for (std::size_t at = from; at < columns.size(); ++at) {
        judged<column_use> use = use_of(columns[at]);
        if (const problem* wrong = std::get_if<problem>(&use))
            return *wrong;
        const column_use& found = std::get<column_use>(use);
        // Looks back over earlier calls' entries too; the clash can be named because uses and
        // columns share their indexes.
        for (std::size_t before = 0; before < uses.size(); ++before) {
            if (uses[before].code == found.code && found.kind != column_kind::loan_id)
                return problem{"columns " + quoted(columns[before]) + " and " +
                               quoted(columns[at]) + " give the same option"};
        }
        uses.push_back(found);
    }
    return std::nullopt;
}

std::vector<std::string> columns_named(const char* list)
{
    std::vector<std::string> columns;
    if (list == nullptr)
        return columns;
    const std::string_view text(list);
    // Empty parts are kept as empty names: "a,,b" gives three, and "a," gives "a" and "", as from
    // may equal the text's length.
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find(',', from);
        columns.emplace_back(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos)
            return columns;
        from = end + 1;
    }
}

