#pragma once

// How a payment history's rows, years and totals are written in each format:
// the pieces paid_report puts together.

#include <cmath>
#include <string>
#include <string_view>

#include "field_names.h"
#include "journal_writer.h"
#include "paid_loan.h"
#include "loan_report.h"
#include "record_writer.h"

namespace paid_text {

// A figure's text as every format writes it, into `text` (money_text_size).
inline std::size_t format_money_text(char* text, double units)
{
    // The formatter returns the end of what it wrote, so its distance from the start is the
    // length.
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
    // Its year is the last that write_years writes, so it must be set before that call.
    civil_date last{};
    Money expected{};      // the contract's balance after its last payment due by `last`
    // Positive where less is owed than the schedule expects: expected 10000, balance 9500 and
    // unpaid 100 give 400, or 2 payments of 200.
    Money ahead{};         // expected - (balance + unpaid)
    double ahead_payments = 0.0; // ahead / the contract's payment in force, two decimals
};

using field::comma;

inline constexpr std::string_view row_names =
    joined<field::date, comma, field::days, comma, field::opening_balance, comma, field::payment,
           comma, field::interest, comma, field::principal, comma, field::closing_balance, comma,
           field::unpaid_interest>::text;
inline constexpr std::string_view year_names =
    joined<field::year, comma, field::payments, comma, field::paid, comma, field::interest, comma,
           field::principal, comma, field::closing_balance, comma, field::unpaid_interest>::text;

// The totals' fields, which CSV and JSON write alike.
template <typename Money, typename Take>
void each_total(const paid_totals<Money>& t, Take take)
{
    take(field::payments, t.payments);
    take(field::paid, t.paid);
    take(field::interest, t.interest);
    take(field::principal, t.principal);
    take(field::balance, t.balance);
    take(field::unpaid_interest, t.unpaid);
    take(field::expected_balance, t.expected);
    take(field::ahead, t.ahead);
    take(field::ahead_payments, t.ahead_payments); // to the cent, as money is
}

template <typename Money>
void put_totals_csv(output_buffer& out, const paid_totals<Money>& t)
{
    record::put_csv(out, [&t](auto take) { each_total(t, take); });
}

template <typename Money>
void put_totals_json(output_buffer& out, const paid_totals<Money>& t)
{
    put_key(out, "", field::totals);
    record::put_json_members(out, "{", ", ", [&t](auto take) { each_total(t, take); });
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
    // keys[0] and keys[1] went to the date and the days, so figure 0, the opening balance, takes
    // keys[2]. The parameter's type fixes eight keys: a list of another length does not compile.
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
    // The date is quoted: its closing quote goes before the next key.
    static constexpr const char* keys[] = {
        joined_chars<field::open_brace, field::quote, field::date, field::quote_colon,
                     field::quote>,
        joined_chars<field::quote, field::comma_quote, field::days, field::quote_colon>,
        next_key_chars<field::opening_balance>,
        next_key_chars<field::payment>,
        next_key_chars<field::interest>,
        next_key_chars<field::principal>,
        next_key_chars<field::closing_balance>,
        next_key_chars<field::unpaid_interest>};
    put_keyed_row(out, row, keys, "}");
}

inline constexpr std::string_view year_open = "\n    {";

// Paid, interest and principal are sums over the year; closing and unpaid are balances at its end,
// which write_years carries into the next.
template <typename Money>
struct year_sums {
    int year = 0;
    long long payments = 0;
    Money paid{}, interest{}, principal{}, closing{}, unpaid{};
};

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

// The unnamed bool lets write_years call this just as it calls put_json_year, which has to know
// the first year.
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
        joined_chars<year_open, field::quote, field::year, field::quote_colon>,
        next_key_chars<field::payments>,
        next_key_chars<field::paid>,
        next_key_chars<field::interest>,
        next_key_chars<field::principal>,
        next_key_chars<field::closing_balance>,
        next_key_chars<field::unpaid_interest>};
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
    // The loan date's year opens with the full amount owed, which is the balance shown until a
    // payment changes it. `days` is read without a check and must be set.
    year_sums<money> year;
    year.year = contract.request.figures.days->loan_date.year;
    year.closing = contract.plan.amount;
    bool first = true;
    paid_row<money> row;
    // One row is read ahead: the inner loop stops at a row of a later year and keeps it for that
    // year. Rows must come in date order, as one dated before the year at hand would never match
    // and would hold back those after it.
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
        // Only the year's own sums start afresh. With payments in 2020 and 2022, 2021 is written
        // with zero sums and the closing balance and unpaid interest of 2020.
        year.payments = 0;
        year.paid = year.interest = year.principal = money{};
    }
}

template <booking books>
void write_journal(output_buffer& out, paid_rows<books>& rows, const loan_report<books>& contract,
                   const report_layout& layout)
{
    const loan_request& request = contract.request;
    const journal_accounts& accounts = layout.accounts;
    journal_writer book(out, request, layout);
    const auto posting = [&](const std::string& account, cent_count cents) {
        if (cents != 0) // a zero part is not posted
            book.posting(account, cents);
    };
    book.open_accounts(request.figures.days->loan_date);
    book.header(request.figures.days->loan_date, "Loan received");
    posting(accounts.paying, contract.plan.amount);
    posting(accounts.loan, -contract.plan.amount);
    book.end_entry();
    paid_row<cent_count> row;
    while (std::get<bool>(rows.next(row))) {
        book.header(row.date, "Loan payment", row.number);
        posting(accounts.loan, row.principal);
        posting(accounts.interest, row.interest);
        posting(accounts.paying, -row.payment);
        book.end_entry();
    }
}

} // namespace paid_text
