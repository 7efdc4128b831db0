/*
 * Handles the words that describe a payment history: it reads the column and date-form options
 * into values, checks that --paid comes with what it needs, and packs the result into an opener.
 * The naming functions run while options are taken, paid_problem once the line is complete.
 * history_of does not repeat those checks, and opens no file itself: that waits until the opener
 * is called.
 */
#include "paid_rules.h"

#include <string>
#include <vector>

#include "csv_records.h"
#include "export_text.h"
#include "number_text.h"

namespace {

// A column as --history-columns names it. Digits alone are a number: a
// header may name a column "2024", which is then given by its number.
judged<history_column> column_named(std::string_view text)
{
    constexpr long long most_columns = csv_reader::longest_record;
    if (text.empty())
        return problem{"--history-columns names an empty column; give DATE,AMOUNT, each a "
                       "column's name or number"};
    const std::optional<long long> number = read_whole(text, most_columns);
    if (number) {
        // Zero is refused because a stored number of 0 marks a column given by name.
        if (*number == 0)
            return problem{"--history-columns names column " + quoted(text) +
                           "; columns are numbered from 1"};
        if (*number > most_columns)
            return problem{"--history-columns names column " + quoted(text) +
                           ", too large: a history's row holds at most " +
                           std::to_string(most_columns) + " characters"};
        // Exactly one of the two fields is meaningful: "3" becomes an empty name with number 3,
        // while "Date" becomes that name with number 0.
        return history_column{std::string(), static_cast<std::size_t>(*number)};
    }
    return history_column{std::string(text), 0};
}

} // namespace

judged<history_columns> history_columns_named(std::string_view text)
{
    const std::size_t comma = text.find(',');
    // Exactly one comma is accepted, so a column whose name contains a comma can only be given by
    // number. "1," passes this test and is then refused by column_named for its empty second part.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return problem{"--history-columns takes DATE,AMOUNT, two columns' names or numbers "
                       "apart by one comma, not " +
                       quoted(text)};
    const judged<history_column> date = column_named(text.substr(0, comma));
    if (const problem* wrong = std::get_if<problem>(&date))
        return *wrong;
    const judged<history_column> amount = column_named(text.substr(comma + 1));
    if (const problem* wrong = std::get_if<problem>(&amount))
        return *wrong;
    const history_column& d = std::get<history_column>(date);
    const history_column& a = std::get<history_column>(amount);
    // Like is compared with like: "2,2" is caught here, but a number and a name that point at the
    // same column cannot be, as no header has been read yet.
    if ((d.number > 0 && d.number == a.number) ||
        (d.number == 0 && a.number == 0 && same_name(d.name, a.name)))
        return problem{"--history-columns names one column for both the date and the amount"};
    return history_columns{d, a};
}

judged<history_date_form> history_dates_named(std::string_view name)
{
    if (same_name(name, "ISO"))
        return history_date_form::iso;
    if (same_name(name, "MM/DD/YYYY"))
        return history_date_form::month_day_year;
    if (same_name(name, "DD/MM/YYYY"))
        return history_date_form::day_month_year;
    return problem{"invalid history date form " + quoted(name) +
                   "; valid forms are ISO, MM/DD/YYYY and DD/MM/YYYY"};
}

std::optional<usage_error> paid_problem(const parsed_line& line)
{
    // Without a history, only a stray layout option is wrong; the first one set, in the order
    // below, is named. Testing the date's column is enough, as take_option sets both columns
    // together.
    if (line.paid == nullptr) {
        // A layout with nothing to lay out is a mistake in the words.
        const char* alone = line.history_date_column ? "--history-columns"
                            : line.history_dates     ? "--history-dates"
                            : line.history_no_header ? "--history-no-header"
                                                     : nullptr;
        if (alone != nullptr)
            return usage_error{std::string(alone) + " needs --paid: it says how the payment "
                                                    "history's file is laid out"};
        return std::nullopt;
    }
    if (line.paid_given > 1)
        return usage_error{"--paid is given more than once; give one payment history"};
    // A history is split by the day between real payments.
    if (!line.convention || line.start == nullptr)
        return usage_error{"--paid needs --day-count and --start: each payment's interest is "
                           "counted in days from the loan's dates"};
    // Without a header there are no names: only numbers say where the
    // payments stand.
    if (line.history_no_header &&
        (!line.history_date_column || line.history_date_column->number == 0 ||
         line.history_amount_column->number == 0))
        return usage_error{"--history-no-header needs --history-columns by number, such as "
                           "--history-columns=1,3: a file without a header names no column"};
    return std::nullopt;
}

history_opener history_of(const parsed_line& line)
{
    // An empty opener stands for no history.
    if (line.paid == nullptr)
        return {};
    history_layout layout;
    layout.date_column = line.history_date_column;
    layout.amount_column = line.history_amount_column;
    // ISO dates are assumed where no form was given.
    layout.dates = line.history_dates.value_or(history_date_form::iso);
    layout.header = !line.history_no_header;
    // The path is copied into a string and the layout by value, so the opener can be called after
    // the line is gone.
    return [path = std::string(line.paid), layout] { return open_history(path, layout); };
}
