/*
 * Reports a loan as it was paid, setting a history of dated payments against the contract's
 * schedule. write_paid opens the history, and check walks all of it for its totals or its first
 * problem, so a refused history leaves the stream without a partial report. A payoff or a summary
 * is answered from those totals; otherwise the history is restarted and walked again with the same
 * terms to write rows, years or journal entries. That second walk repeats rows check has accepted,
 * so its results are read as plain true or false.
 */
#include "paid_report.h"

#include <cmath>
#include <string_view>
#include <string>

#include "csv_json.h"
#include "day_count.h"
#include "journal_writer.h"
#include "loan_text.h"
#include "paid_loan.h"
#include "payoff.h"

namespace {

// A figure's text as every format writes it, into `text` (money_text_size).
std::size_t format_money_text(char* text, double units)
{
    // The report variant drops the sign of a rounded zero: -0.001 gives 0.00, as the cents
    // overload does, whose integer zero has no sign.
    return static_cast<std::size_t>(format_report_money(text, text + money_text_size, units) -
                                    text);
}

std::size_t format_money_text(char* text, cent_count cents)
{
    return static_cast<std::size_t>(format_cents(text, text + money_text_size, cents) - text);
}

std::string date_words(const civil_date& date)
{
    char text[24];
    return std::string(text, format_date(text, text + sizeof text, date));
}

// What check learns from the history. paid, interest and principal add up over the rows, while
// balance, unpaid and last are overwritten by each row and end as the latest one's.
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

// Gathers the amount, the day rules and the dated rates that paid_rows works from. The request
// must have its days set, as they are dereferenced unasked. The rates start with the contract's
// own from the loan date, and the changes follow in the contract's order.
template <booking books>
paid_terms<money_of<books>> terms_of(const loan_report<books>& contract)
{
    const loan_request& request = contract.request;
    paid_terms<money_of<books>> terms;
    terms.days = *request.figures.days;
    terms.amount = contract.plan.amount;
    // This first entry must exist before the loop, which overwrites it through front() when a
    // change applies to payment 1.
    terms.rates.push_back({terms.days.loan_date, request.figures.rate_percent});
    // A change at payment k applies from payment k - 1's due date.
    for (const rate_change& change : contract.changes().rate_changes) {
        // A change at payment 4 counts from payment 3's due date, where the interest that payment
        // 4 covers begins. Payment 1 has no payment before it, so the loan date stands in.
        const civil_date from =
            change.month == 1 ? terms.days.loan_date
                              : payment_date(terms.days.first_due, change.month - 1,
                                             request.figures.basis);
        if (change.month == 1)
            terms.rates.front().rate_percent = change.rate_percent;
        else
            terms.rates.push_back({from, change.rate_percent});
    }
    return terms;
}

// Walks the whole history once: its totals, or the first problem.
template <booking books>
std::variant<paid_totals<money_of<books>>, problem> check(payment_history& history,
                                                          const loan_report<books>& contract,
                                                          const paid_terms<money_of<books>>& terms)
{
    using money = money_of<books>;
    // The walk needs the history at its beginning, and a restart can itself fail, which is
    // reported like any bad row.
    if (std::optional<problem> refused = history.restart())
        return *refused;
    paid_rows<books> rows(history, terms);
    paid_row<money> row;
    paid_totals<money> totals;
    totals.balance = terms.amount;
    for (;;) {
        // Three outcomes: a problem, true with row filled, or false at the end. The problem has to
        // be ruled out first, since std::get<bool> throws on a variant that holds one.
        const auto got = rows.next(row);
        if (const problem* refused = std::get_if<problem>(&got))
            return *refused;
        if (!std::get<bool>(got))
            break;
        ++totals.payments;
        totals.paid += row.payment;
        totals.interest += row.interest;
        totals.principal += row.principal;
        totals.balance = row.closing;
        totals.unpaid = row.unpaid;
        totals.last = row.date;
    }
    // The comparison below and the yearly report both depend on totals.last being a real payment's
    // date, so an empty history is refused rather than reported as zeros.
    if (totals.payments == 0)
        return problem{history.name() + ": no payments; give a row of a date and an amount "
                                        "for each payment made"};
    // The contract as of the last payment: its balance after its last
    // payment due by then, and its payment in force.
    period_rows<books> scheduled = contract.rows();
    period_row<money> due;
    // These starting values stand when the last payment came before the first due date: the
    // schedule then still expects the full amount, and the stated payment is the one in force.
    totals.expected = terms.amount;
    money in_force = contract.stated_payment();
    // A payment due on the very day of the last one counts as due. The row that fails the date
    // test has already overwritten due, which is why the figures wanted are copied out inside the
    // loop.
    while (scheduled.next(due) && day_number(due.date) <= day_number(totals.last)) {
        totals.expected = due.closing;
        in_force = due.scheduled;
    }
    // Unpaid interest counts as debt here. With 9000.00 expected, 8800.00 owed and 50.00 unpaid,
    // the borrower is 150.00 ahead; a negative result means behind.
    totals.ahead = totals.expected - (totals.balance + totals.unpaid);
    const double payment = units_of(in_force);
    // Scaling by 100 around std::round keeps two decimals, halves going away from zero: 50.00
    // behind at a payment of 300.00 is -0.1666..., then -17, then -0.17. A payment of zero gives 0
    // instead of a division by zero.
    totals.ahead_payments =
        payment > 0.0 ? std::round(units_of(totals.ahead) / payment * 100.0) / 100.0 : 0.0;
    return totals;
}

// The names must stay in the order in which put_row writes its values, since CSV ties the two by
// position alone.
constexpr const char* row_names =
    "date,days,opening_balance,payment,interest,principal,closing_balance,unpaid_interest";
constexpr const char* year_names =
    "year,payments,paid,interest,principal,closing_balance,unpaid_interest";

template <typename Money>
void put_totals_csv(output_buffer& out, const paid_totals<Money>& t)
{
    out.put("payments,paid,interest,principal,balance,unpaid_interest,expected_balance,ahead,"
            "ahead_payments\n");
    out.put_whole(t.payments);
    // The order repeats the header's columns from paid to ahead; a figure added to one must be
    // added at the same place in the other.
    for (const Money figure : {t.paid, t.interest, t.principal, t.balance, t.unpaid, t.expected,
                               t.ahead}) {
        out.put(',');
        out.put_money(figure);
    }
    out.put(',');
    // A count of payments, not money, but put_money gives it the two decimals it was rounded to.
    out.put_money(t.ahead_payments);
    out.put('\n');
}

template <typename Money>
void put_totals_json(output_buffer& out, const paid_totals<Money>& t)
{
    // Writes one member of an object the caller has open: the comma before it and the brace that
    // closes the document are the caller's.
    out.put("\"totals\": {\"payments\": ");
    out.put_whole(t.payments);
    // Each key brings its own leading comma, as the payment count always precedes it. Keys and
    // figures are paired by index, so both arrays change together.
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
    // A loan behind its schedule shows as a negative figure before the word "ahead", and so does
    // its number of payments.
    out.put_money(t.ahead);
    out.put(" ahead, ");
    out.put_money(t.ahead_payments);
    out.put(" payments.\n");
}

// The table's columns: a date, then figures right-aligned in columns this
// wide (wider figures push the rest along, never cut).
constexpr std::size_t table_column = 11;
constexpr const char* table_titles =
    "      Date  Days    Opening    Payment   Interest  Principal    Closing     Unpaid\n";
// Year takes 4 characters, Payments 10 and each figure title 11, the widths put_year pads to;
// change them together.
constexpr const char* year_titles =
    "Year  Payments       Paid   Interest  Principal    Closing     Unpaid\n";

void put_right(output_buffer& out, std::string_view text, std::size_t width)
{
    // The test also guards the subtraction, which is unsigned and would wrap to a huge count for
    // text wider than its column. 1234.50 in a column of 11 gets 4 spaces.
    if (text.size() < width)
        out.put(std::string(width - text.size(), ' '));
    out.put(text);
}

template <typename Money>
void put_table_row(output_buffer& out, const paid_row<Money>& row)
{
    out.put_date(row.date);
    const std::string days = std::to_string(row.days);
    put_right(out, days, 6);
    for (const Money figure :
         {row.opening, row.payment, row.interest, row.principal, row.closing, row.unpaid}) {
        char text[money_text_size];
        // The characters in text have no terminator, so the view takes its length from
        // format_money_text, whose overload follows Money.
        put_right(out, std::string_view(text, format_money_text(text, figure)), table_column);
    }
    out.put('\n');
}

template <typename Money>
void put_row(output_buffer& out, const paid_row<Money>& row, report_format format)
{
    if (format == report_format::table)
        return put_table_row(out, row);
    const bool json = format == report_format::json;
    const bool table = false;
    // The pieces only work in this order: the first opens the object and the date's quotes, the
    // second closes those quotes. The six figures' keys start at index 2, hence at + 2 in the
    // loop.
    const char* const keys[] = {"{\"date\": \"", "\", \"days\": ", ", \"opening_balance\": ",
                                ", \"payment\": ", ", \"interest\": ", ", \"principal\": ",
                                ", \"closing_balance\": ", ", \"unpaid_interest\": "};
    const char* const between = table ? "  " : ",";
    out.put(json ? keys[0] : "");
    out.put_date(row.date);
    out.put(json ? keys[1] : between);
    out.put_whole(row.days);
    const Money figures[] = {row.opening, row.payment,  row.interest,
                             row.principal, row.closing, row.unpaid};
    for (std::size_t at = 0; at < std::size(figures); ++at) {
        out.put(json ? keys[at + 2] : between);
        out.put_money(figures[at]);
    }
    // A CSV row ends its own line, while a JSON row stops at its brace, because only the caller
    // knows whether another row came before it.
    out.put(json ? "}" : "\n");
}

// One year's line in the making. year and the balances carry over to the next year, while the
// count and the three sums start again.
template <typename Money>
struct year_sums {
    int year = 0;
    long long payments = 0;
    Money paid{}, interest{}, principal{}, closing{}, unpaid{};
};

// Unlike put_row, this writes the separator between JSON objects itself, which is the one use of
// first.
template <typename Money>
void put_year(output_buffer& out, const year_sums<Money>& y, report_format format, bool first)
{
    if (format == report_format::table) {
        put_right(out, std::to_string(y.year), 4);
        put_right(out, std::to_string(y.payments), 10);
        for (const Money figure : {y.paid, y.interest, y.principal, y.closing, y.unpaid}) {
            char text[money_text_size];
            put_right(out, std::string_view(text, format_money_text(text, figure)),
                      table_column);
        }
        out.put('\n');
        return;
    }
    const bool json = format == report_format::json;
    const char* between = ",";
    if (json)
        out.put(first ? "\n    {\"year\": " : ",\n    {\"year\": ");
    out.put_whole(y.year);
    out.put(json ? ", \"payments\": " : between);
    out.put_whole(y.payments);
    const char* keys[] = {", \"paid\": ", ", \"interest\": ", ", \"principal\": ",
                          ", \"closing_balance\": ", ", \"unpaid_interest\": "};
    const Money figures[] = {y.paid, y.interest, y.principal, y.closing, y.unpaid};
    for (std::size_t at = 0; at < std::size(figures); ++at) {
        out.put(json ? keys[at] : between);
        out.put_money(figures[at]);
    }
    out.put(json ? "}" : "\n");
}

// Every calendar year from the loan date's to the last payment's, a year
// without payments with sums of zero and the balance carried.
template <booking books>
void write_years(output_buffer& out, paid_rows<books>& rows, const loan_report<books>& contract,
                 const paid_totals<money_of<books>>& totals, report_format format)
{
    using money = money_of<books>;
    year_sums<money> year;
    year.year = contract.request.figures.days->loan_date.year;
    year.closing = contract.plan.amount;
    bool first = true;
    paid_row<money> row;
    // One row is read ahead and kept across years: the row that ends one year's loop is the first
    // of a later year and must not be lost.
    bool more = std::get<bool>(rows.next(row));
    for (; year.year <= totals.last.year; ++year.year) {
        // Rows must come in date order, from the loan's year on. A row of an earlier year would
        // never match again, and every row after it would be left out.
        for (; more && row.date.year == year.year; more = std::get<bool>(rows.next(row))) {
            ++year.payments;
            year.paid += row.payment;
            year.interest += row.interest;
            year.principal += row.principal;
            year.closing = row.closing;
            year.unpaid = row.unpaid;
        }
        put_year(out, year, format, first);
        first = false;
        // closing and unpaid are deliberately left alone. With payments in 2021 and 2023 only,
        // 2022 shows sums of zero beside the balances 2021 ended with.
        year.payments = 0;
        year.paid = year.interest = year.principal = money{};
    }
}

// Writes one entry for the loan and one for each payment, in whole cents. Account 2 takes the
// money received and gives the payments, account 0 carries the principal owed and account 1 the
// interest.
template <booking books>
void write_journal(output_buffer& out, paid_rows<books>& rows, const loan_report<books>& contract)
{
    const loan_request& request = contract.request;
    journal_writer book(out, request);
    const auto posting = [&](const std::string& account, cent_count cents) {
        if (cents != 0) // a zero part is not posted
            book.posting(account, cents);
    };
    book.header(request.figures.days->loan_date, "Loan received");
    posting(request.accounts[2], contract.plan.amount);
    posting(request.accounts[0], -contract.plan.amount);
    book.end_entry();
    paid_row<cent_count> row;
    while (std::get<bool>(rows.next(row))) {
        book.header(row.date, "Loan payment", row.number);
        // An entry sums to zero as long as the payment equals principal plus interest: 460.00 and
        // 40.00 against -500.00.
        posting(request.accounts[0], row.principal);
        posting(request.accounts[1], row.interest);
        posting(request.accounts[2], -row.payment);
        book.end_entry();
    }
}

} // namespace

// Returns a problem, or nothing once the report is written and flushed. Every refusal comes before
// the first character is put out. The request must have a paid_path, which is dereferenced without
// a test.
template <booking books>
std::optional<problem> write_paid(std::ostream& stream, const loan_report<books>& contract,
                                  const report_layout& layout)
{
    using money = money_of<books>;
    const loan_request& request = contract.request;
    auto opened = payment_history::open(*request.paid_path);
    if (const problem* refused = std::get_if<problem>(&opened))
        return *refused;
    payment_history& history = std::get<payment_history>(opened);
    const paid_terms<money> terms = terms_of(contract);
    // All rates are looked at, changes included, so one negative change is enough to refuse a
    // contract that starts with a positive rate.
    for (const rate_from& rate : terms.rates) {
        if (rate.rate_percent < 0.0)
            return problem{"a payment history needs a rate of zero or more: its unpaid "
                           "interest would be owed by the lender"};
    }
    const auto checked = check(history, contract, terms);
    if (const problem* refused = std::get_if<problem>(&checked))
        return *refused;
    const paid_totals<money>& totals = std::get<paid_totals<money>>(checked);
    if (request.payoff) {
        // A payoff on the day of the last payment is allowed; only an earlier one is refused, as
        // the totals already include payments made after it.
        if (day_number(*request.payoff) < day_number(totals.last))
            return problem{"the payoff date " + date_words(*request.payoff) +
                           " comes before the history's last payment, " +
                           date_words(totals.last)};
        // What is owed then: the principal, the interest left unpaid, and
        // the interest since the last payment.
        payoff_figures<money> figures;
        figures.date = *request.payoff;
        figures.since = totals.last;
        figures.balance = totals.balance;
        // growth is the share of the balance that accrues as interest between the two dates, so
        // 0.005 on 10000.00 is 50.00.
        const double growth = paid_factor(terms, totals.last, *request.payoff);
        money since{};
        if constexpr (books == booking::whole_cents) {
            // Only the new interest is rounded to the cent; the unpaid part is whole already. With
            // 50.00 new and 12.00 unpaid, since becomes 62.00 and the payoff 10062.00.
            const std::optional<cent_count> interest = round_product(totals.balance, growth);
            if (!interest || __builtin_add_overflow(*interest, totals.unpaid, &since))
                return problem{fault_message(schedule_fault::beyond_cents)};
        } else {
            since = totals.unpaid + totals.balance * growth;
        }
        figures.interest = since;
        figures.payoff = figures.balance + since;
        output_buffer out(stream);
        write_payoff(out, contract, figures, layout.format);
        out.flush_all();
        return std::nullopt;
    }
    // check left the history at its end, so without this restart the second walk would find no
    // rows.
    if (std::optional<problem> refused = history.restart())
        return refused;
    paid_rows<books> rows(history, terms);
    output_buffer out(stream);
    const report_format format = layout.format;
    if (format == report_format::ledger) {
        // Journal rows exist in cents only, so the call must not be compiled for unrounded books,
        // where paid_rows yields doubles.
        if constexpr (books == booking::whole_cents)
            write_journal(out, rows, contract);
        out.flush_all();
        return std::nullopt;
    }
    if (format == report_format::table)
        write_title(out, contract);
    if (request.summary) {
        if (format == report_format::csv)
            put_totals_csv(out, totals);
        else if (format == report_format::json)
            write_json_figures(out, contract);
        if (format == report_format::json) {
            // write_json_figures leaves its object open, so the totals can join it as a further
            // member before the brace closes it.
            out.put(",\n  ");
            put_totals_json(out, totals);
            out.put("\n}\n");
        }
        if (format == report_format::table)
            put_totals_text(out, totals);
        out.flush_all();
        return std::nullopt;
    }
    if (format == report_format::json) {
        write_json_figures(out, contract);
        out.put(layout.yearly ? ",\n  \"years\": [" : ",\n  \"payments\": [");
    } else if (format == report_format::csv) {
        out.put(layout.yearly ? year_names : row_names);
        out.put('\n');
    } else {
        out.put(layout.yearly ? year_titles : table_titles);
    }
    if (layout.yearly) {
        write_years(out, rows, contract, totals, format);
    } else {
        paid_row<money> row;
        // first turns false after one row, which puts the JSON comma before every later row and
        // leaves none after the last.
        for (bool first = true; std::get<bool>(rows.next(row)); first = false) {
            if (format == report_format::json)
                out.put(first ? "\n    " : ",\n    ");
            put_row(out, row, format);
        }
    }
    if (format == report_format::json) {
        // Closes the array opened above, then adds the totals to the same object. CSV gets no
        // totals here, so its output keeps one set of columns.
        out.put("\n  ],\n  ");
        put_totals_json(out, totals);
        out.put("\n}\n");
    } else if (format == report_format::table) {
        put_totals_text(out, totals);
    }
    out.flush_all();
    return std::nullopt;
}

// The template's body is visible only here, so each booking that other sources call needs its own
// instantiation.
template std::optional<problem> write_paid(std::ostream&, const loan_report<booking::unrounded>&,
                                           const report_layout&);
template std::optional<problem> write_paid(std::ostream&,
                                           const loan_report<booking::whole_cents>&,
                                           const report_layout&);
