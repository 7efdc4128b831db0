#pragma once

// How a payment history's rows, years and totals are written in each format:
// the pieces paid_report puts together.

#include <cmath>
#include <string>
#include <string_view>

#include "columns.h"
#include "date_text.h"
#include "journal_writer.h"
#include "paid_loan.h"
#include "loan_report.h"

namespace paid_text {

// A figure's text as every format writes it, into `text` (money_text_size).
inline std::size_t format_money_text(char* text, double units)
{
    return static_cast<std::size_t>(format_report_money(text, text + money_text_size, units) -
                                    text);
}

inline std::size_t format_money_text(char* text, cent_count cents)
{
    return static_cast<std::size_t>(format_cents(text, text + money_text_size, cents) - text);
}

// A history as of its last payment, and against the contract.
template <typename Money>
struct paid_totals {
    long long payments = 0;
    Money paid{};
    Money interest{};
    Money principal{};
    Money balance{};
    Money unpaid{};
    civil_date last{};
    Money expected{};      // the contract's balance after its last payment due by `last`
    Money ahead{};         // expected - (balance + unpaid)
    double ahead_payments = 0.0; // ahead / the contract's payment in force, two decimals
};

inline constexpr const char* row_names =
    "date,days,opening_balance,payment,interest,principal,closing_balance,unpaid_interest";
inline constexpr const char* year_names =
    "year,payments,paid,interest,principal,closing_balance,unpaid_interest";

template <typename Money>
void put_totals_csv(output_buffer& out, const paid_totals<Money>& t)
{
    out.put("payments,paid,interest,principal,balance,unpaid_interest,expected_balance,ahead,"
            "ahead_payments\n");
    out.put_whole(t.payments);
    for (const Money figure : {t.paid, t.interest, t.principal, t.balance, t.unpaid, t.expected,
                               t.ahead}) {
        out.put(',');
        out.put_money(figure);
    }
    out.put(',');
    out.put_money(t.ahead_payments);
    out.put('\n');
}

template <typename Money>
void put_totals_json(output_buffer& out, const paid_totals<Money>& t)
{
    out.put("\"totals\": {\"payments\": ");
    out.put_whole(t.payments);
    const char* keys[] = {", \"paid\": ",    ", \"interest\": ",        ", \"principal\": ",
                          ", \"balance\": ", ", \"unpaid_interest\": ", ", \"expected_balance\": ",
                          ", \"ahead\": "};
    const Money figures[] = {t.paid,   t.interest, t.principal, t.balance,
                             t.unpaid, t.expected, t.ahead};
    for (std::size_t at = 0; at < std::size(figures); ++at) {
        out.put(keys[at]);
        out.put_money(figures[at]);
    }
    out.put(", \"ahead_payments\": ");
    out.put_money(t.ahead_payments);
    out.put('}');
}

// The table's closing lines: where the history stands, and against the
// contract.
template <typename Money>
void put_totals_text(output_buffer& out, const paid_totals<Money>& t)
{
    out.put("\nAfter ");
    out.put_whole(t.payments);
    out.put(t.payments == 1 ? " payment, the last on " : " payments, the last on ");
    out.put_date(t.last);
    out.put(": ");
    out.put_money(t.balance);
    out.put(" owed and ");
    out.put_money(t.unpaid);
    out.put(" of interest unpaid.\nThe schedule expects ");
    out.put_money(t.expected);
    out.put(" owed by then: ");
    out.put_money(t.ahead);
    out.put(" ahead, ");
    out.put_money(t.ahead_payments);
    out.put(" payments.\n");
}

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

// A payment as CSV and JSON write it: the same fields, parted by commas or
// named by keys.
template <typename Money>
void put_keyed_row(output_buffer& out, const paid_row<Money>& row, const char* const (&keys)[8],
                   const char* end)
{
    out.put(keys[0]);
    out.put_date(row.date);
    out.put(keys[1]);
    out.put_whole(row.days);
    const Money figures[] = {row.opening, row.payment,  row.interest,
                             row.principal, row.closing, row.unpaid};
    for (std::size_t at = 0; at < std::size(figures); ++at) {
        out.put(keys[at + 2]);
        out.put_money(figures[at]);
    }
    out.put(end);
}

template <typename Money>
void put_csv_row(output_buffer& out, const paid_row<Money>& row)
{
    static constexpr const char* keys[] = {"", ",", ",", ",", ",", ",", ",", ","};
    put_keyed_row(out, row, keys, "\n");
}

template <typename Money>
void put_json_row(output_buffer& out, const paid_row<Money>& row)
{
    static constexpr const char* keys[] = {
        "{\"date\": \"",        "\", \"days\": ",      ", \"opening_balance\": ",
        ", \"payment\": ",       ", \"interest\": ",     ", \"principal\": ",
        ", \"closing_balance\": ", ", \"unpaid_interest\": "};
    put_keyed_row(out, row, keys, "}");
}

template <typename Money>
struct year_sums {
    int year = 0;
    long long payments = 0;
    Money paid{}, interest{}, principal{}, closing{}, unpaid{};
};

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

// A year as CSV and JSON write it: the same fields, parted by commas or named
// by keys.
template <typename Money>
void put_keyed_year(output_buffer& out, const year_sums<Money>& y, const char* const (&keys)[7],
                    const char* end)
{
    out.put(keys[0]);
    out.put_whole(y.year);
    out.put(keys[1]);
    out.put_whole(y.payments);
    const Money figures[] = {y.paid, y.interest, y.principal, y.closing, y.unpaid};
    for (std::size_t at = 0; at < std::size(figures); ++at) {
        out.put(keys[at + 2]);
        out.put_money(figures[at]);
    }
    out.put(end);
}

template <typename Money>
void put_csv_year(output_buffer& out, const year_sums<Money>& y, bool)
{
    static constexpr const char* keys[] = {"", ",", ",", ",", ",", ",", ","};
    put_keyed_year(out, y, keys, "\n");
}

template <typename Money>
void put_json_year(output_buffer& out, const year_sums<Money>& y, bool first)
{
    static constexpr const char* keys[] = {
        "\n    {\"year\": ",        ", \"payments\": ",         ", \"paid\": ",
        ", \"interest\": ",        ", \"principal\": ",        ", \"closing_balance\": ",
        ", \"unpaid_interest\": "};
    if (!first)
        out.put(',');
    put_keyed_year(out, y, keys, "}");
}

// Every calendar year from the loan date's to the last payment's, a year
// without payments with sums of zero and the balance carried.
// `put_year(out, year, first)` writes each in its format.
template <booking books, typename Put_year>
void write_years(output_buffer& out, paid_rows<books>& rows, const loan_report<books>& contract,
                 const paid_totals<money_of<books>>& totals, Put_year put_year)
{
    using money = money_of<books>;
    year_sums<money> year;
    year.year = contract.request.figures.days->loan_date.year;
    year.closing = contract.plan.amount;
    bool first = true;
    paid_row<money> row;
    bool more = std::get<bool>(rows.next(row));
    for (; year.year <= totals.last.year; ++year.year) {
        for (; more && row.date.year == year.year; more = std::get<bool>(rows.next(row))) {
            ++year.payments;
            year.paid += row.payment;
            year.interest += row.interest;
            year.principal += row.principal;
            year.closing = row.closing;
            year.unpaid = row.unpaid;
        }
        put_year(out, year, first);
        first = false;
        year.payments = 0;
        year.paid = year.interest = year.principal = money{};
    }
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

template <booking books>
void write_journal(output_buffer& out, paid_rows<books>& rows, const loan_report<books>& contract,
                   report_format format)
{
    const loan_request& request = contract.request;
    journal_writer book(out, request, format);
    const auto posting = [&](const std::string& account, cent_count cents) {
        if (cents != 0) // a zero part is not posted
            book.posting(account, cents);
    };
    book.open_accounts(request.figures.days->loan_date);
    book.header(request.figures.days->loan_date, "Loan received");
    posting(request.accounts.paying, contract.plan.amount);
    posting(request.accounts.loan, -contract.plan.amount);
    book.end_entry();
    paid_row<cent_count> row;
    while (std::get<bool>(rows.next(row))) {
        book.header(row.date, "Loan payment", row.number);
        posting(request.accounts.loan, row.principal);
        posting(request.accounts.interest, row.interest);
        posting(request.accounts.paying, -row.payment);
        book.end_entry();
    }
}

} // namespace paid_text
