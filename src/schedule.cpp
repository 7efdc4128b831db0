#include "schedule.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "answers.h"
#include "loan_math.h"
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
        const std::size_t length = size - 1; // no terminator
        // Always true, the page being sized for its widest text; the check
        // keeps a wrong size from ever writing past the end.
        if (length <= static_cast<std::size_t>(text_ + sizeof text_ - end_)) {
            std::memcpy(end_, literal, length);
            end_ += length;
        }
    }

    void put_whole(int value) { end_ = std::to_chars(end_, text_ + sizeof text_, value).ptr; }

    void put_money(double value) { end_ = format_money(end_, text_ + sizeof text_, value); }

    void write_to(std::ostream& out) const { out.write(text_, end_ - text_); }

private:
    char text_[longest_page];
    char* end_ = text_;
};

} // namespace

bool write_schedule(std::ostream& out, std::istream& in, double& balance, double annual_rate,
                    int years, double payment)
{
    // A page goes out in one write: a write per figure would cost more than
    // the arithmetic and the formatting together.
    page_text page;
    for (int year = 1; year <= years && out; ++year) {
        page.clear();
        page.put(header);
        for (int month = 1; month <= months_per_year; ++month) {
            const double interest = monthly_interest(balance, annual_rate);
            if (!std::isfinite(balance) || !std::isfinite(interest)) {
                page.write_to(out);
                return false;
            }
            page.put("Year ");
            page.put_whole(year);
            page.put("/ Month ");
            page.put_whole(month);
            page.put("   $");
            page.put_money(balance);
            page.put("      ");
            page.put_money(interest);
            page.put("\n");
            // The balance stays unrounded from month to month; only printing rounds.
            balance = (balance - payment) + interest;
        }
        page.put(page_end);
        page.write_to(out);
        pause(in);
        out.put('\n');
    }
    return true;
}
