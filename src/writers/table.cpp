#include "table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "columns.h"
#include "figure_text.h"
#include "home_text.h"
#include "loan_text.h"

namespace {

constexpr std::size_t most_columns = 11;
constexpr std::string_view totals_label = "Total";
constexpr std::size_t month_column = 2; // of a row a month

// A home's costs add the last three columns.
constexpr std::string_view month_titles[] = {"Period",  "Year",     "Month",     "Opening",
                                             "Payment", "Interest", "Principal", "Closing",
                                             "Escrow",  "PMI",      "Total"};
constexpr std::string_view year_titles[] = {"Year",      "Payments", "Paid", "Interest",
                                            "Principal", "Closing",  "Escrow", "PMI",
                                            "Total"};
constexpr std::size_t home_columns = 3;

// A column's room: its widest text, and the gap before it but for the first.
struct column_widths {
    std::size_t count = 0;
    std::size_t room[most_columns] = {};
    std::size_t date_room = 0; // after the period, where payments have dates
};

constexpr std::string_view date_title = "Date";
constexpr std::size_t date_width = 10; // YYYY-MM-DD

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

void put_blank(output_buffer& out, std::size_t room)
{
    char* const at = out.reserve(room);
    std::memset(at, ' ', room);
    out.commit(at + room);
}

// Where the texts of a row go: right-aligned in their columns of the output.
class column_writer {
public:
    column_writer(output_buffer& out, const column_widths& widths) : out_(out), widths_(widths) {}

    void cell(std::size_t column, std::string_view text)
    {
        if (widths_.room[column] > 0)
            out_.put_block_right(text, widths_.room[column]);
    }
    void date(std::string_view text) { out_.put_block_right(text, widths_.date_room); }
    void skip(std::size_t column) { put_blank(out_, widths_.room[column]); }
    void end_row() { out_.put('\n'); }

    // The totals' label starts their line; blanks up to their first figure.
    void start_totals(std::size_t first_figure)
    {
        out_.put(totals_label);
        put_blank(out_, widths_.room[0] - totals_label.size() + widths_.date_room);
        for (std::size_t column = 1; column < first_figure; ++column)
            put_blank(out_, widths_.room[column]);
    }

private:
    output_buffer& out_;
    const column_widths& widths_;
};

// Or measured: each column as wide as the widest text the same rows put in it.
class column_measure {
public:
    std::size_t widest[most_columns] = {};

    void cell(std::size_t column, std::string_view text)
    {
        widest[column] = std::max(widest[column], text.size());
    }
    void date(std::string_view) {}
    void skip(std::size_t) {}
    void end_row() {}
    void start_totals(std::size_t) { cell(0, totals_label); }
};

// The texts of the table's rows, column by column, to a writer or a measure:
// the one place that says what each column holds, so that what is measured
// is what is written.
template <typename Money, typename Columns>
class table_rows {
public:
    table_rows(Columns& columns, bool dated, bool home)
        : columns_(columns), dated_(dated), home_(home)
    {
    }

    void put(const period_row<Money>& row)
    {
        columns_.cell(0, period_.text(row.period));
        if (dated_) {
            char date[money_text_size]; // may be read a block far
            columns_.date(std::string_view(
                date,
                static_cast<std::size_t>(format_date(date, date + sizeof date, row.date) - date)));
        }
        columns_.cell(1, year_.text(row.year));
        columns_.cell(month_column, month_.text(row.month));
        columns_.cell(3, balance_.text(row.opening));
        columns_.cell(4, payment_.text(row.payment));
        columns_.cell(5, money_text(text_, row.interest));
        columns_.cell(6, money_text(text_, row.principal));
        columns_.cell(7, balance_.text(row.closing));
        if (home_)
            put_home(8, row.home.escrow(), row.home.pmi, row.total);
        columns_.end_row();
    }

    void put(const year_row<Money>& row)
    {
        columns_.cell(0, year_.text(row.year));
        columns_.cell(1, month_.text(row.payments));
        columns_.cell(2, money_text(text_, row.paid));
        columns_.cell(3, money_text(text_, row.interest));
        columns_.cell(4, money_text(text_, row.principal));
        columns_.cell(5, money_text(text_, row.closing));
        if (home_)
            put_home(6, row.escrow, row.pmi, row.total);
        columns_.end_row();
    }

    // The totals' line: its label, and its figures under their columns.
    void put_totals(const loan_summary<Money>& sum, bool yearly)
    {
        std::size_t column = yearly ? 1 : 4;
        columns_.start_totals(column);
        if (yearly)
            columns_.cell(column++, whole_text(sum.payments).view());
        columns_.cell(column++, money_text(text_, sum.paid));
        columns_.cell(column++, money_text(text_, sum.interest));
        columns_.cell(column++, money_text(text_, sum.principal));
        if (home_) {
            columns_.skip(column++); // the closing balance sums to nothing
            put_home(column, sum.escrow, sum.pmi, sum.total);
        }
        columns_.end_row();
    }

private:
    void put_home(std::size_t column, cent_count escrow, cent_count pmi, cent_count total)
    {
        columns_.cell(column, money_text(text_, escrow));
        columns_.cell(column + 1, money_text(text_, pmi));
        columns_.cell(column + 2, money_text(text_, total));
    }

    Columns& columns_;
    bool dated_;
    bool home_;
    char text_[money_text_size];
    counted_whole period_;
    counted_whole year_;
    counted_whole month_; // or, in a row a year, the payments
    remembered_money<Money> balance_;
    remembered_money<Money> payment_;
};

// Puts the rows of the loan, a month or a year at a time, to `columns`
// (`with_rows`: a summary's table has none, but columns as wide as if it
// had), then its totals.
template <booking books, typename Columns>
void put_rows(Columns& columns, const loan_report<books>& loan, bool yearly, bool with_rows)
{
    table_rows<money_of<books>, Columns> rows(columns, loan.request.start.has_value(),
                                              loan.plan.home != nullptr);
    if (!with_rows) {
        // The loan's figures without its rows.
    } else if (yearly) {
        loan_years<books> years(loan.rows());
        year_row<money_of<books>> row;
        while (years.next(row))
            rows.put(row);
    } else {
        period_rows<books> months = loan.rows();
        period_row<money_of<books>> row;
        while (months.next(row))
            rows.put(row);
    }
    rows.put_totals(loan.summary, yearly);
}

// Every column as wide as its widest text, over the titles, the rows (from
// the ranges of their figures, which the check of the loan has seen) and the
// totals, measured by putting them as they will be written.
template <booking books>
column_widths measure(const loan_report<books>& loan, bool yearly)
{
    column_measure widest;
    put_rows(widest, loan, yearly, false);
    const row_extremes<money_of<books>>& rows = loan.extremes;
    const std::size_t of_rows[most_columns] = {
        yearly ? widest_of(rows.years) : widest_of(rows.period),
        yearly ? widest_of(rows.payments) : widest_of(rows.year),
        yearly ? widest_of(rows.paid) : widest_of(rows.month),
        yearly ? widest_of(rows.year_interest) : widest_of(rows.opening),
        yearly ? widest_of(rows.year_principal) : widest_of(rows.payment),
        yearly ? widest_of(rows.year_closing) : widest_of(rows.interest),
        yearly ? widest_of(rows.escrow) : widest_of(rows.principal),
        yearly ? widest_of(rows.pmi) : widest_of(rows.closing),
        yearly ? widest_of(rows.total) : widest_of(rows.escrow),
        yearly ? 0 : widest_of(rows.pmi),
        yearly ? 0 : widest_of(rows.total),
    };
    column_widths widths;
    const std::string_view* titles = yearly ? year_titles : month_titles;
    widths.count = (yearly ? std::size(year_titles) : std::size(month_titles)) -
                   (loan.plan.home != nullptr ? 0 : home_columns);
    for (std::size_t column = 0; column < widths.count; ++column)
        widths.room[column] =
            std::max({titles[column].size(), widest.widest[column], of_rows[column]}) +
            (column > 0 ? column_gap : 0);
    if (!yearly && !loan.request.figures.basis.monthly())
        widths.room[month_column] = 0; // other frequencies have periods, and no months
    if (!yearly && loan.request.start)
        widths.date_room = date_width + column_gap;
    return widths;
}

} // namespace

template <booking books>
void write_table(output_buffer& out, const loan_report<books>& loan, const report_layout& layout)
{
    const bool yearly = layout.yearly;
    const column_widths widths = measure(loan, yearly);
    write_title(out, loan);
    write_cost_text(out, loan);
    write_plan_text(out, loan);
    const std::string_view* titles = yearly ? year_titles : month_titles;
    for (std::size_t column = 0; column < widths.count; ++column) {
        if (widths.room[column] > 0)
            out.put_right(titles[column], widths.room[column]);
        if (column == 0 && widths.date_room > 0)
            out.put_right(date_title, widths.date_room);
    }
    out.put('\n');
    column_writer columns(out, widths);
    put_rows(columns, loan, yearly, !layout.summary);
    if (const std::optional<civil_date> last = loan.paid_off()) {
        out.put("\nPaid off on ");
        out.put_date(*last);
        out.put(".\n");
    }
    write_savings_text(out, loan);
    write_holiday_text(out, loan);
    write_pmi_text(out, loan);
    write_apr_text(out, loan);
}

template void write_table(output_buffer&, const loan_report<booking::unrounded>&,
                          const report_layout&);
template void write_table(output_buffer&, const loan_report<booking::whole_cents>&,
                          const report_layout&);
