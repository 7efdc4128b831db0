#include "schedule.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "answers.h"
#include "money.h"

namespace {

constexpr char header[] = "YEAR / MONTH       Loan Balance    Intrest Pd. \n";
constexpr char page_end[] = "\n press ENTER to continue";

constexpr std::size_t whole_text_size = std::numeric_limits<int>::digits10 + 2;
// "Year 1/ Month 1   $100.00      1.00\n" at its widest.
constexpr std::size_t longest_line = sizeof "Year / Month    $      \n" + 2 * whole_text_size +
                                     2 * money_text_size;
constexpr std::size_t longest_page =
    sizeof header + months_per_year * longest_line + sizeof page_end;

// A page's text, built in place: growing a string piece by piece would cost
// more than the formatting itself.
class page_text {
public:
    void clear() { end_ = text_; }

    template <std::size_t size>
    void put(const char (&literal)[size])
    {
        put_text(literal, size - 1); // no terminator
    }

    void put_text(const char* text, std::size_t length)
    {
        // Always true, the page being sized for its widest text; the check
        // keeps a wrong size from ever writing past the end.
        if (length <= static_cast<std::size_t>(text_ + sizeof text_ - end_)) {
            std::memcpy(end_, text, length);
            end_ += length;
        }
    }

    void put_money(double value) { end_ = format_money(end_, text_ + sizeof text_, value); }

    void write_to(std::ostream& out) const { out.write(text_, end_ - text_); }

private:
    char text_[longest_page];
    char* end_ = text_;
};

} // namespace

pages_end write_schedule(std::ostream& out, std::istream& in, loan_months months)
{
    // A page goes out in one write: a write per figure would cost more than
    // the arithmetic and the formatting together.
    page_text page;
    // "Year 7/ Month " changes only with the page, and the month's number is
    // one of twelve: both are copied, not formatted, line by line.
    static constexpr char year_word[] = "Year ";
    static constexpr char month_word[] = "/ Month ";
    char label[sizeof year_word + sizeof month_word + whole_text_size];
    std::size_t label_size = 0;
    static constexpr char month_numbers[][3] = {"1", "2", "3", "4",  "5",  "6",
                                                "7", "8", "9", "10", "11", "12"};
    month_row row;
    while (months.next(row)) {
        if (row.month == 1) {
            page.clear();
            page.put(header);
            std::memcpy(label, year_word, sizeof year_word - 1);
            char* end =
                std::to_chars(label + sizeof year_word - 1, label + sizeof label, row.year).ptr;
            std::memcpy(end, month_word, sizeof month_word - 1);
            label_size = static_cast<std::size_t>(end + sizeof month_word - 1 - label);
        }
        if (!std::isfinite(row.opening) || !std::isfinite(row.interest)) {
            page.write_to(out);
            return pages_end::not_finite;
        }
        page.put_text(label, label_size);
        const char* month = month_numbers[row.month - 1];
        page.put_text(month, std::strlen(month));
        page.put("   $");
        page.put_money(row.opening);
        page.put("      ");
        page.put_money(row.interest);
        page.put("\n");
        if (row.month == months_per_year) {
            page.put(page_end);
            page.write_to(out);
            if (!shown_before_waiting(out, in))
                return pages_end::write_failed;
            pause(in);
            out.put('\n');
        }
    }
    return out ? pages_end::done : pages_end::write_failed;
}

bool shown_before_waiting(std::ostream& out, std::istream& in)
{
    // Once the input has ended, no read waits, and the output can go out in
    // blocks as large as its buffer.
    if (in.good())
        out.flush();
    return out.good();
}

loan_months::loan_months(double amount, double annual_rate, int years, double payment,
                         double extra)
    : balance_(amount), annual_rate_(annual_rate), payment_(payment), extra_(extra),
      last_period_(years > 0 ? years * months_per_year : 0)
{
}
