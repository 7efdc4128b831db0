/*
 * Prints a loan's schedule as pages of one year each, pausing for ENTER after each full year.
 * write_pages pulls rows one at a time; month 1 opens a page and sets the label's year, and the
 * last month of the year closes it. The label therefore depends on a year's rows starting at month
 * 1.
 */
#include "pages.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "typed_input.h"

namespace {

constexpr std::string_view header = "YEAR / MONTH       Loan Balance    Intrest Pd. \n";
constexpr std::string_view page_end = "\n press ENTER to continue";

// "Year 7/ Month " changes only with the page, and the month's number is one
// of twelve: both are copied, not formatted, line by line.
class line_label {
public:
    // Builds the part shared by a year's lines: year 7 gives "Year 7/ Month ", 14 characters. The
    // text has no terminator, so size_ alone marks its end.
    void start_year(int year)
    {
        std::memcpy(text_, year_word.data(), year_word.size());
        char* end = std::to_chars(text_ + year_word.size(), text_ + sizeof text_, year).ptr;
        std::memcpy(end, month_word.data(), month_word.size());
        size_ = static_cast<std::size_t>(end + month_word.size() - text_);
    }

    // The month must be 1 to 12, as it indexes the array unchecked.
    void put(output_buffer& out, int month) const
    {
        out.put(std::string_view(text_, size_));
        out.put(month_numbers[month - 1]);
    }

private:
    static constexpr std::string_view year_word = "Year ";
    static constexpr std::string_view month_word = "/ Month ";
    static constexpr std::string_view month_numbers[] = {"1", "2", "3", "4",  "5",  "6",
                                                         "7", "8", "9", "10", "11", "12"};
    // digits10 + 2 leaves room for an int's last digit and a minus sign, so to_chars always fits.
    char text_[year_word.size() + month_word.size() + std::numeric_limits<int>::digits10 + 2];
    std::size_t size_ = 0;
};

// The dialogue prints -0.00 where a figure rounds to zero from below, as it
// always has: its own formatting, not the reports'.
void put_dialogue_money(output_buffer& out, double value)
{
    char* const start = out.reserve(money_text_size);
    out.commit(format_money(start, start + money_text_size, value));
}

} // namespace

pages_end write_pages(output_buffer& out, std::istream& in, period_rows<booking::unrounded> months)
{
    line_label label;
    period_row<double> row;
    while (months.next(row)) {
        if (row.month == 1) {
            out.put(header);
            label.start_year(row.year);
        }
        // Tested before the label is put, so no partial line is left, though the page's header may
        // already be written.
        if (!std::isfinite(row.opening) || !std::isfinite(row.interest))
            return pages_end::not_finite;
        label.put(out, row.month);
        out.put("   $");
        put_dialogue_money(out, row.opening);
        out.put("      ");
        put_dialogue_money(out, row.interest);
        out.put('\n');
        if (row.month == months_per_year) {
            out.put(page_end);
            // The page and its prompt must be shown before the read blocks, or the user would wait
            // at an incomplete screen.
            out.show_before_waiting(in);
            wait_for_enter(in);
            out.put('\n');
        }
    }
    return pages_end::done;
}
