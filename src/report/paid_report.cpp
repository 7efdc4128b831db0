#include "paid_report.h"

#include <cmath>
#include <string_view>
#include <string>
#include <utility>

#include "csv_json.h"
#include "fault_text.h"
#include "day_count.h"
#include "field_names.h"
#include "journal_writer.h"
#include "loan_text.h"
#include "paid_loan.h"
#include "paid_table.h"
#include "payoff.h"
#include "svg.h"
#include "totals.h"

namespace {

using namespace paid_text;

template <booking books>
paid_terms<money_of<books>> terms_of(const loan_report<books>& contract)
{
    const loan_request& request = contract.request;
    paid_terms<money_of<books>> terms;
    terms.days = *request.figures.days;
    terms.amount = contract.plan.amount;
    terms.rates.push_back(
        {terms.days.loan_date, request.figures.rate_percent, request.figures.exact_rate()});
    // A change at payment k applies from payment k - 1's due date.
    for (const rate_change& change : contract.changes().rate_changes) {
        const civil_date from =
            change.period == 1 ? terms.days.loan_date
                              : payment_date(terms.days.first_due, change.period - 1,
                                             request.figures.basis);
        const decimal_rate decimal =
            change.decimal ? *change.decimal : decimal_rate::nearest(change.rate_percent);
        if (change.period == 1)
            terms.rates.front() = {terms.days.loan_date, change.rate_percent, decimal};
        else
            terms.rates.push_back({from, change.rate_percent, decimal});
    }
    return terms;
}

// Walks the whole history once: its totals, or the first problem.
template <booking books>
judged<paid_totals<money_of<books>>> history_totals(payment_source& history,
                                                    const loan_report<books>& contract,
                                                    const paid_terms<money_of<books>>& terms)
{
    using money = money_of<books>;
    using rules = money_rules<money>;
    history.restart();
    paid_rows<books> rows(history, terms);
    paid_row<money> row;
    paid_totals<money> totals;
    totals.balance = terms.amount;
    for (;;) {
        const auto got = rows.next(row);
        if (const problem* refused = std::get_if<problem>(&got))
            return *refused;
        if (!std::get<bool>(got))
            break;
        ++totals.payments;
        // The sums a report prints must be figures too: no interest is more
        // than its payment, so unrounded a sum paid that is a figure keeps
        // the interest's one.
        if (!rules::add(totals.paid, row.payment) || !rules::add(totals.interest, row.interest))
            return problem{fault_message(rules::whole_cents ? schedule_fault::beyond_cents
                                                            : schedule_fault::paid_not_finite)};
        totals.principal += row.principal;
        totals.balance = row.closing;
        totals.unpaid = row.unpaid;
        totals.last = row.date;
    }
    if (totals.payments == 0)
        return problem{history.name() + ": no payments; give a row of a date and an amount "
                                        "for each payment made"};
    // The contract as of the last payment: its balance after its last
    // payment due by then, and its payment in force.
    period_rows<books> scheduled = contract.rows();
    period_row<money> due;
    totals.expected = terms.amount;
    money in_force = contract.stated_payment();
    while (scheduled.next(due) && due.date <= totals.last) {
        totals.expected = due.closing;
        in_force = due.scheduled;
    }
    // What is owed and how far ahead it is may pass 64-bit cents where each
    // figure alone does not.
    money owed = totals.balance;
    totals.ahead = totals.expected;
    if (!rules::add(owed, totals.unpaid) || !rules::subtract(totals.ahead, owed))
        return problem{fault_message(rules::whole_cents ? schedule_fault::beyond_cents
                                                        : schedule_fault::balance_not_finite)};
    std::pair<cent_count, cent_count> printed_ahead{0, 0}; // ahead, and the payment
    if constexpr (books == booking::unrounded) {
        // Unrounded, the figures are printed rounded: how far ahead is the
        // difference of the printed ones, as a reader adds them up.
        const auto printed = rules::printed;
        const std::optional<cent_count> expected = printed(totals.expected);
        const std::optional<cent_count> balance = printed(totals.balance);
        const std::optional<cent_count> unpaid = printed(totals.unpaid);
        cent_count ahead = 0;
        const std::optional<cent_count> payment = printed(in_force);
        if (expected && balance && unpaid &&
            !__builtin_sub_overflow(*expected, *balance, &ahead) &&
            !__builtin_sub_overflow(ahead, *unpaid, &ahead)) {
            totals.ahead = units_of(ahead);
            if (payment && *payment > 0)
                printed_ahead = {ahead, *payment};
        }
    } else {
        printed_ahead = {totals.ahead, in_force};
    }
    // How many payments ahead: the printed figures' cents over cents, exact.
    if (printed_ahead.second > 0) {
        totals.ahead_payments = hundredths_of(printed_ahead.first, printed_ahead.second);
    } else {
        const double payment = units_of(in_force);
        totals.ahead_payments =
            payment > 0.0 ? std::round(units_of(totals.ahead) / payment * 100.0) / 100.0 : 0.0;
    }
    return totals;
}

// The history's rows, or its years, and its totals; with a summary the
// totals alone, as a schedule's.
// (The columns are measured on a walk of the history of their own.)
template <booking books>
void write_paid_table(output_buffer& out, paid_rows<books>& rows,
                      const loan_report<books>& contract,
                      const paid_totals<money_of<books>>& totals, const report_layout& layout,
                      const table_columns& columns)
{
    using money = money_of<books>;
    write_title(out, contract);
    columns.put_titles(out);
    if (!layout.summary) {
        if (layout.yearly) {
            write_years(out, rows, contract, totals,
                        [&columns](output_buffer& to, const year_sums<money>& year, bool) {
                            put_table_year(to, columns, year);
                        });
        } else {
            paid_row<money> row;
            while (std::get<bool>(rows.next(row)))
                put_table_row(out, columns, row);
        }
    }
    if (layout.yearly)
        put_year_total(out, columns, totals);
    else
        put_table_total(out, columns, totals);
    put_totals_text(out, totals);
}

template <booking books>
void write_paid_csv(output_buffer& out, paid_rows<books>& rows,
                    const loan_report<books>& contract,
                    const paid_totals<money_of<books>>& totals, const report_layout& layout)
{
    if (layout.summary)
        return put_totals_csv(out, totals);
    out.put(layout.yearly ? year_names : row_names);
    out.put('\n');
    if (layout.yearly)
        return write_years(out, rows, contract, totals, put_csv_year<money_of<books>>);
    paid_row<money_of<books>> row;
    while (std::get<bool>(rows.next(row)))
        put_csv_row(out, row);
}

template <booking books>
void write_paid_json(output_buffer& out, paid_rows<books>& rows,
                     const loan_report<books>& contract,
                     const paid_totals<money_of<books>>& totals, const report_layout& layout)
{
    write_json_figures(out, contract);
    if (!layout.summary) {
        // Not "years": the loan's figures name its term so.
        put_key(out, ",\n  ", layout.yearly ? field::yearly : field::payments);
        out.put('[');
        if (layout.yearly) {
            write_years(out, rows, contract, totals, put_json_year<money_of<books>>);
        } else {
            paid_row<money_of<books>> row;
            for (bool first = true; std::get<bool>(rows.next(row)); first = false) {
                out.put(first ? "\n    " : ",\n    ");
                put_json_row(out, row);
            }
        }
        out.put("\n  ]");
    }
    out.put(",\n  ");
    put_totals_json(out, totals);
    out.put("\n}\n");
}

} // namespace

template <booking books>
judged<checked_history<books>> check_history(const loan_report<books>& contract)
{
    using money = money_of<books>;
    const loan_request& request = contract.request;
    checked_history<books> checked;
    checked.terms = terms_of(contract);
    const paid_terms<money>& terms = checked.terms;
    for (const rate_from& rate : terms.rates) {
        if (rate.rate_percent < 0.0)
            return problem{"a payment history needs a rate of zero or more: its unpaid "
                           "interest would be owed by the lender"};
    }
    auto opened = request.paid_history();
    if (const problem* refused = std::get_if<problem>(&opened))
        return *refused;
    checked.payments = std::move(std::get<std::unique_ptr<payment_source>>(opened));
    const auto summed = history_totals(*checked.payments, contract, terms);
    if (const problem* refused = std::get_if<problem>(&summed))
        return *refused;
    checked.totals = std::get<paid_totals<money>>(summed);
    const paid_totals<money>& totals = checked.totals;
    if (request.payoff) {
        if (*request.payoff < totals.last)
            return problem{"the payoff date " + date_text(*request.payoff) +
                           " comes before the history's last payment, " +
                           date_text(totals.last)};
        // What is owed then: the principal, the interest left unpaid, and
        // the interest since the last payment.
        payoff_figures<money> figures;
        figures.date = *request.payoff;
        figures.since = totals.last;
        figures.balance = totals.balance;
        figures.unpaid = totals.unpaid;
        money owed{};
        if constexpr (books == booking::whole_cents) {
            const std::optional<cent_count> interest =
                paid_interest(terms, totals.balance, totals.last, *request.payoff);
            if (!interest || __builtin_add_overflow(*interest, totals.unpaid, &owed))
                return problem{fault_message(schedule_fault::beyond_cents)};
            figures.interest = *interest;
        } else {
            figures.interest = totals.balance * paid_factor(terms, totals.last, *request.payoff);
            owed = totals.unpaid + figures.interest;
        }
        figures.payoff = figures.balance + owed;
        checked.payoff = figures;
    }
    return checked;
}

template <booking books>
void write_paid(output_buffer& out, const loan_report<books>& contract,
                const checked_history<books>& checked, const report_layout& layout)
{
    if (checked.payoff)
        return write_payoff(out, contract, *checked.payoff, layout.format);
    payment_source& history = *checked.payments;
    const paid_terms<money_of<books>>& terms = checked.terms;
    const paid_totals<money_of<books>>& totals = checked.totals;
    history.restart();
    std::optional<table_columns> columns;
    if (layout.format == report_format::table) {
        paid_rows<books> measured(history, terms);
        columns = measure_table(out, measured, contract, totals, layout.yearly);
        history.restart();
    }
    paid_rows<books> rows(history, terms);
    switch (layout.format) {
    case report_format::table:
        write_paid_table(out, rows, contract, totals, layout, *columns);
        break;
    case report_format::csv:
        write_paid_csv(out, rows, contract, totals, layout);
        break;
    case report_format::json:
        write_paid_json(out, rows, contract, totals, layout);
        break;
    case report_format::ledger:
    case report_format::beancount:
        // The command line books a journal in whole cents, always.
        if constexpr (books == booking::whole_cents)
            write_journal(out, rows, contract, layout);
        break;
    case report_format::svg:
        write_paid_svg(out, rows, contract, totals, layout);
        break;
    }
}

template judged<checked_history<booking::unrounded>>
check_history(const loan_report<booking::unrounded>&);
template judged<checked_history<booking::whole_cents>>
check_history(const loan_report<booking::whole_cents>&);
template void write_paid(output_buffer&, const loan_report<booking::unrounded>&,
                         const checked_history<booking::unrounded>&, const report_layout&);
template void write_paid(output_buffer&, const loan_report<booking::whole_cents>&,
                         const checked_history<booking::whole_cents>&, const report_layout&);
