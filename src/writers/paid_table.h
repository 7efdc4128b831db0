#pragma once

// A payment history as a table: its columns measured over its rows (or its
// years) and totals, then its rows, years and totals written in them.

#include <string>
#include <string_view>

#include "columns.h"
#include "date_text.h"
#include "paid_text.h"

namespace paid_text {

// The table of payments: a date, its days, and its figures; the totals'
// line puts what the payments paid, of interest and of principal, under
// their columns.
inline table_columns payment_columns()
{
    table_columns columns{"Date", "Days", "Opening", "Payment", "Interest", "Principal",
                          "Closing", "Unpaid"};
    columns.fit(0, std::string_view("YYYY-MM-DD").size());
    return columns;
}

inline constexpr std::size_t totals_label_size = 5; // "Total"

// A date's text, kept for a column (years past 9999 take more than ten).
class date_words {
public:
    explicit date_words(const civil_date& date)
        : size_(static_cast<std::size_t>(format_date(text_, text_ + sizeof text_, date) - text_))
    {
    }
    std::string_view view() const { return {text_, size_}; }

private:
    char text_[32];
    std::size_t size_;
};

template <typename Money>
void put_table_row(output_buffer& out, const table_columns& columns, const paid_row<Money>& row)
{
    columns.put(out, 0, date_words(row.date).view());
    columns.put(out, 1, row.days);
    std::size_t column = 2;
    for (const Money figure :
         {row.opening, row.payment, row.interest, row.principal, row.closing, row.unpaid})
        columns.put_money(out, column++, figure);
    out.put('\n');
}

template <typename Money>
void put_table_total(output_buffer& out, const table_columns& columns,
                     const paid_totals<Money>& t)
{
    out.put("Total");
    out.put_right("", columns.room_before(3) - totals_label_size);
    std::size_t column = 3;
    for (const Money figure : {t.paid, t.interest, t.principal})
        columns.put_money(out, column++, figure);
    out.put('\n');
}

// The table of years: each year's payments and sums, and its balances at
// its end; the totals' line puts the payments after its label.
inline table_columns year_columns()
{
    return table_columns{"Year", "Payments", "Paid", "Interest", "Principal", "Closing",
                         "Unpaid"};
}

template <typename Money>
void put_year_total(output_buffer& out, const table_columns& columns,
                    const paid_totals<Money>& t)
{
    out.put("Total");
    // The label takes the year's column and the start of the payments'.
    out.put_right(std::to_string(t.payments), columns.room_before(2) - totals_label_size);
    std::size_t column = 2;
    for (const Money figure : {t.paid, t.interest, t.principal})
        columns.put_money(out, column++, figure);
    out.put('\n');
}

template <typename Money>
void put_table_year(output_buffer& out, const table_columns& columns, const year_sums<Money>& y)
{
    columns.put(out, 0, static_cast<long long>(y.year));
    columns.put(out, 1, y.payments);
    std::size_t column = 2;
    for (const Money figure : {y.paid, y.interest, y.principal, y.closing, y.unpaid})
        columns.put_money(out, column++, figure);
    out.put('\n');
}

// The columns of a history's table, measured over its rows (or its years),
// which `rows` walks from the first, and its totals: no figure pushes the
// rest along.
template <booking books>
table_columns measure_table(output_buffer& out, paid_rows<books>& rows,
                            const loan_report<books>& contract,
                            const paid_totals<money_of<books>>& totals, bool yearly)
{
    using money = money_of<books>;
    if (yearly) {
        table_columns columns = year_columns();
        value_range<long long> years;
        value_range<long long> payments;
        value_range<money> figures[5];
        write_years(out, rows, contract, totals,
                    [&](output_buffer&, const year_sums<money>& y, bool) {
                        years.take(y.year);
                        payments.take(y.payments);
                        const money of_year[] = {y.paid, y.interest, y.principal, y.closing,
                                                 y.unpaid};
                        for (std::size_t at = 0; at < std::size(of_year); ++at)
                            figures[at].take(of_year[at]);
                    });
        columns.fit(0, years);
        columns.fit(1, payments);
        for (std::size_t at = 0; at < std::size(figures); ++at)
            columns.fit(at + 2, figures[at]);
        std::size_t column = 2;
        for (const money sum : {totals.paid, totals.interest, totals.principal})
            columns.fit(column++, text_width(sum));
        // The totals' count, two blanks after their label at the least.
        const std::size_t wanted =
            totals_label_size + column_gap + text_width(totals.payments);
        if (columns.room_before(2) < wanted)
            columns.fit(1, wanted - columns.room(0) - column_gap);
        return columns;
    }
    table_columns columns = payment_columns();
    value_range<long long> days;
    value_range<money> figures[6];
    paid_row<money> row;
    while (std::get<bool>(rows.next(row))) {
        columns.fit(0, date_words(row.date).view().size());
        days.take(row.days);
        const money of_row[] = {row.opening,   row.payment, row.interest,
                                row.principal, row.closing, row.unpaid};
        for (std::size_t at = 0; at < std::size(of_row); ++at)
            figures[at].take(of_row[at]);
    }
    columns.fit(1, days);
    for (std::size_t at = 0; at < std::size(figures); ++at)
        columns.fit(at + 2, figures[at]);
    std::size_t column = 3;
    for (const money sum : {totals.paid, totals.interest, totals.principal})
        columns.fit(column++, text_width(sum));
    return columns;
}

} // namespace paid_text
