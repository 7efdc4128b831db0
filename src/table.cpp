/*
 * Lays a worked-out loan out as a plain-text table with right-aligned columns. The column widths
 * are settled first, from the ranges and sums in the loan's summary, so the rows can be written as
 * they are walked, without being kept or gone through twice. Headings, rows and totals then all
 * read those same widths, and a width of zero marks a column that is left out. The title and the
 * plan's text come before the table; the payoff date, savings and APR texts follow it.
 */
#include "table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "figure_text.h"
#include "loan_text.h"

namespace {

constexpr std::size_t column_gap = 2;
// Bounds the arrays of widths below. The eight titles of a row a month fill it, so a ninth column
// needs this raised first.
constexpr std::size_t most_columns = 8;
constexpr std::string_view totals_label = "Total";
constexpr std::size_t month_column = 2; // of a row a month

// The order here is also that of the columns in measure and of the figures in table_rows and
// put_totals: a column moved in one must move in all.
constexpr std::string_view month_titles[] = {"Period",  "Year",     "Month",     "Opening",
                                             "Payment", "Interest", "Principal", "Closing"};
constexpr std::string_view year_titles[] = {"Year",     "Payments",  "Paid",
                                            "Interest", "Principal", "Closing"};

// A column's room: its widest text, and the gap before it but for the first.
struct column_widths {
    std::size_t count = 0;
    std::size_t room[most_columns] = {};
    // Kept apart from `room` and not in `count`, so the column numbers are the same with and
    // without dates.
    std::size_t date_room = 0; // after the period, where payments have dates
};

constexpr std::string_view date_title = "Date";
constexpr std::size_t date_width = 10; // YYYY-MM-DD

// A count as text, held in the object itself: a view of it is good only while the object lives,
// which for a temporary is to the end of the full expression.
class whole_text {
public:
    explicit whole_text(long long count)
        : size_(static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, count).ptr -
                                         text_))
    {
    }
    std::string_view view() const { return {text_, size_}; }

private:
    char text_[output_buffer::copy_block];
    std::size_t size_;
};

// `text` right-aligned in `room`, which is never narrower than it.
void put_right(output_buffer& out, std::string_view text, std::size_t room)
{
    char* const at = out.reserve(room);
    // Both sizes are unsigned, so a room narrower than the text would wrap to a huge pad. "Total"
    // in a room of 9 gets 4 blanks.
    const std::size_t pad = room - text.size();
    std::memset(at, ' ', pad);
    std::memcpy(at + pad, text.data(), text.size());
    out.commit(at + room);
}

// A room of zero writes nothing, which put_totals relies on for a month column left out.
void put_blank(output_buffer& out, std::size_t room)
{
    char* const at = out.reserve(room);
    std::memset(at, ' ', room);
    out.commit(at + room);
}

// Both ends are measured because the lowest may be the wider one: -5 takes a character more than
// 5.
template <typename Money>
std::size_t widest(const figure_range<Money>& range)
{
    // One buffer does for both texts, as only their sizes are kept.
    char text[money_text_size];
    return std::max(money_text(text, range.lowest).size(), money_text(text, range.highest).size());
}

template <typename Money>
std::size_t width_of(Money value)
{
    char text[money_text_size];
    return money_text(text, value).size();
}

// Every column as wide as its widest text, over the titles, the rows and the
// totals, from the extremes of each column: a printed figure only widens with
// its size, and a sign adds one.
template <booking books>
column_widths measure(const loan_report<books>& loan, bool yearly)
{
    const loan_summary<money_of<books>>& sum = loan.summary;
    column_widths widths;
    const std::string_view* titles = yearly ? year_titles : month_titles;
    std::size_t figures[most_columns] = {};
    if (yearly) {
        widths.count = std::size(year_titles);
        const std::size_t payments =
            std::max(whole_text(sum.most_payments_in_a_year).view().size(),
                     whole_text(sum.payments).view().size());
        // In the order of year_titles. Paid, interest and principal must also hold their totals,
        // which may be wider than any one year's figure; the closing balance has no total.
        const std::size_t columns[] = {
            std::max(totals_label.size(), whole_text(sum.last_year).view().size()),
            payments,
            std::max(widest(sum.years[0]), width_of(sum.paid)),
            std::max(widest(sum.years[1]), width_of(sum.interest)),
            std::max(widest(sum.years[2]), width_of(sum.principal)),
            widest(sum.years[3])};
        std::copy(std::begin(columns), std::end(columns), figures);
    } else {
        widths.count = std::size(month_titles);
        // In the order of month_titles. The number of payments is also the last period's number,
        // and the month's number stops at 12: 360 payments need two digits there, 5 payments only
        // one.
        const std::size_t columns[] = {
            std::max(totals_label.size(), whole_text(sum.payments).view().size()),
            whole_text(sum.last_year).view().size(),
            whole_text(std::min<long long>(sum.payments, months_per_year)).view().size(),
            widest(sum.months[0]),
            std::max(widest(sum.months[1]), width_of(sum.paid)),
            std::max(widest(sum.months[2]), width_of(sum.interest)),
            std::max(widest(sum.months[3]), width_of(sum.principal)),
            widest(sum.months[4])};
        std::copy(std::begin(columns), std::end(columns), figures);
    }
    // The gap is part of the room, so right-aligning a text also sets it apart from the column
    // before. Under "Interest", 8 wide, a widest figure of 10 gives 10 + 2 = 12.
    for (std::size_t column = 0; column < widths.count; ++column)
        widths.room[column] =
            std::max(titles[column].size(), figures[column]) + (column > 0 ? column_gap : 0);
    // Must follow the loop, which gives every column room for at least its title.
    if (!yearly && !loan.request.figures.basis.monthly())
        widths.room[month_column] = 0; // other frequencies have periods, and no months
    if (!yearly && loan.request.start)
        widths.date_room = date_width + column_gap;
    return widths;
}

// Writes rows of either kind. One object serves a whole walk, since its members carry over from
// row to row.
template <typename Money>
class table_rows {
public:
    table_rows(output_buffer& out, const column_widths& widths) : out_(out), widths_(widths) {}

    void put(const month_row<Money>& row)
    {
        const std::size_t* room = widths_.room;
        out_.put_block_right(period_.text(row.period), room[0]);
        if (widths_.date_room > 0) {
            char date[money_text_size]; // may be read a block far
            out_.put_block_right(
                std::string_view(date, static_cast<std::size_t>(
                                           format_date(date, date + sizeof date, row.date) - date)),
                widths_.date_room);
        }
        out_.put_block_right(year_.text(row.year), room[1]);
        // Skipped, not written in a room of zero, where the number would not fit.
        if (room[month_column] > 0)
            out_.put_block_right(month_.text(row.month), room[month_column]);
        out_.put_block_right(balance_.text(row.opening), room[3]);
        out_.put_block_right(payment_.text(row.payment), room[4]);
        // `text_` is used again for the next figure, so each text has to be written out before the
        // next is made.
        out_.put_block_right(money_text(text_, row.interest), room[5]);
        out_.put_block_right(money_text(text_, row.principal), room[6]);
        out_.put_block_right(balance_.text(row.closing), room[7]);
        out_.put('\n');
    }

    void put(const year_row<Money>& row)
    {
        const std::size_t* room = widths_.room;
        out_.put_block_right(year_.text(row.year), room[0]);
        out_.put_block_right(month_.text(row.payments), room[1]);
        out_.put_block_right(money_text(text_, row.paid), room[2]);
        out_.put_block_right(money_text(text_, row.interest), room[3]);
        out_.put_block_right(money_text(text_, row.principal), room[4]);
        out_.put_block_right(money_text(text_, row.closing), room[5]);
        out_.put('\n');
    }

private:
    output_buffer& out_;
    // A reference: the widths must outlive the rows.
    const column_widths& widths_;
    char text_[money_text_size];
    counted_whole period_;
    counted_whole year_;
    counted_whole month_; // or, in a row a year, the payments
    remembered_money<Money> balance_;
    remembered_money<Money> payment_;
};

// The totals under their columns, the label at the start of the line, and no
// blanks at its end.
template <booking books>
void put_totals(output_buffer& out, const loan_report<books>& loan, const column_widths& widths,
                bool yearly)
{
    const loan_summary<money_of<books>>& sum = loan.summary;
    char text[money_text_size];
    out.put(totals_label);
    // Cannot wrap, as measure makes the first column at least as wide as the label. With "Period"
    // as its widest text and dates shown, 6 - 5 + 12 = 13 blanks follow.
    put_blank(out, widths.room[0] - totals_label.size() + widths.date_room);
    std::size_t column = 1;
    if (yearly) {
        put_right(out, whole_text(sum.payments).view(), widths.room[column++]);
    } else {
        // Year, month and opening balance have no totals; the loop leaves `column` at 4, the
        // payment.
        for (; column < 4; ++column)
            put_blank(out, widths.room[column]);
    }
    // Paid, interest and principal stand side by side in both layouts, so the same three lines
    // serve either.
    put_right(out, money_text(text, sum.paid), widths.room[column++]);
    put_right(out, money_text(text, sum.interest), widths.room[column++]);
    put_right(out, money_text(text, sum.principal), widths.room[column]);
    out.put('\n');
}

} // namespace

template <booking books>
void write_table(output_buffer& out, const loan_report<books>& loan, bool yearly)
{
    const column_widths widths = measure(loan, yearly);
    write_title(out, loan);
    write_plan_text(out, loan);
    const std::string_view* titles = yearly ? year_titles : month_titles;
    for (std::size_t column = 0; column < widths.count; ++column) {
        if (widths.room[column] > 0)
            put_right(out, titles[column], widths.room[column]);
        // The date's heading goes straight after the period's, as the date does in each row.
        if (column == 0 && widths.date_room > 0)
            put_right(out, date_title, widths.date_room);
    }
    out.put('\n');

    table_rows<money_of<books>> rows(out, widths);
    // Headings and totals are still written, in the widths measured for the whole loan.
    if (loan.request.summary) {
        // The loan's figures without its rows.
    } else if (yearly) {
        loan_years<books> years(loan.months());
        year_row<money_of<books>> row;
        while (years.next(row))
            rows.put(row);
    } else {
        loan_months<books> months = loan.months();
        month_row<money_of<books>> row;
        while (months.next(row))
            rows.put(row);
    }
    put_totals(out, loan, widths, yearly);
    // Empty when the request has no start date or the loan has no periods; the line is then left
    // out.
    if (const std::optional<civil_date> last = loan.paid_off()) {
        out.put("\nPaid off on ");
        out.put_date(*last);
        out.put(".\n");
    }
    write_savings_text(out, loan);
    write_apr_text(out, loan);
}

// The template's body is in this source file, so other files can link only to the bookings
// instantiated here; a new booking needs its own line.
template void write_table(output_buffer&, const loan_report<booking::unrounded>&, bool);
template void write_table(output_buffer&, const loan_report<booking::whole_cents>&, bool);
