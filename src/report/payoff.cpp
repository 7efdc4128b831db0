#include "payoff.h"

#include <cmath>
#include <string>

#include "cents.h"
#include "csv_json.h"
#include "fault_text.h"
#include "day_count.h"
#include "field_names.h"
#include "loan_text.h"
#include "record_writer.h"

template <booking books>
judged<payoff_figures<money_of<books>>> payoff_of(const loan_report<books>& loan,
                                                  const civil_date& date)
{
    using money = money_of<books>;
    const day_terms& terms = *loan.request.figures.days;
    payoff_figures<money> payoff;
    payoff.date = date;
    payoff.since = terms.loan_date;
    payoff.balance = loan.plan.amount;
    double rate_percent = loan.plan.rate_percent;
    // The period the day falls in has its plan's events applied: its row
    // carries the rate in force in it.
    period_rows<books> months = loan.rows();
    period_row<money> row;
    bool repaid = true;
    int period = 1;
    while (months.next(row)) {
        rate_percent = row.rate_percent;
        period = row.period;
        if (row.date > date) {
            repaid = false;
            break;
        }
        payoff.since = row.date;
        payoff.balance = row.closing;
    }
    if (repaid && date > payoff.since)
        return problem{"the payoff date " + date_text(date) +
                       " comes after the loan's last payment, " + date_text(payoff.since)};
    if constexpr (books == booking::whole_cents) {
        // The rate in force in that period, exactly: the last change by it.
        decimal_rate rate = loan.plan.rate_decimal.value_or(
            decimal_rate::nearest(loan.plan.rate_percent));
        for (const rate_change& change : loan.changes().rate_changes) {
            if (change.period <= period)
                rate = change.decimal ? *change.decimal : decimal_rate::nearest(change.rate_percent);
        }
        const std::optional<cent_count> interest =
            rate.interest(payoff.balance, span_between(terms.convention, payoff.since, date).part);
        if (!interest || __builtin_add_overflow(payoff.balance, *interest, &payoff.payoff))
            return problem{fault_message(schedule_fault::beyond_cents)};
        payoff.interest = *interest;
    } else {
        payoff.interest = payoff.balance * period_factor(terms.convention,
                                                         rate_percent * one_hundredth,
                                                         payoff.since, date);
        payoff.payoff = payoff.balance + payoff.interest;
        if (!std::isfinite(payoff.payoff))
            return problem{fault_message(schedule_fault::balance_not_finite)};
    }
    return payoff;
}

template <booking books>
void write_payoff(output_buffer& out, const loan_report<books>& loan,
                  const payoff_figures<money_of<books>>& payoff, report_format format)
{
    // Both formats state the same fields, a history's unpaid interest only
    // where it has one.
    const auto each = [&payoff](auto take) {
        take(field::date, payoff.date);
        take(field::balance, payoff.balance);
        if (payoff.unpaid)
            take(field::unpaid_interest, *payoff.unpaid);
        take(field::interest, payoff.interest);
        take(field::payoff, payoff.payoff);
    };
    switch (format) {
    case report_format::csv:
        record::put_csv(out, each);
        return;
    case report_format::json:
        write_json_figures(out, loan);
        put_key(out, ",\n  ", field::payoff);
        record::put_json_members(out, "{", ", ", each);
        out.put("}\n}\n");
        return;
    case report_format::table:
    case report_format::ledger:
    case report_format::beancount:
    case report_format::svg: // the command line refuses a chart of a payoff
        break;
    }
    write_title(out, loan);
    out.put("Payoff on ");
    out.put_date(payoff.date);
    out.put(": ");
    out.put_money(payoff.balance);
    out.put(" owed after ");
    out.put(payoff.since == loan.request.figures.days->loan_date
                ? "the loan date, "
                : "the payment of ");
    out.put_date(payoff.since);
    if (payoff.unpaid) {
        out.put(", ");
        out.put_money(*payoff.unpaid);
        out.put(" unpaid and ");
    } else {
        out.put(", and ");
    }
    out.put_money(payoff.interest);
    out.put(" interest since: ");
    out.put_money(payoff.payoff);
    out.put(".\n");
}

template judged<payoff_figures<double>> payoff_of(const loan_report<booking::unrounded>&,
                                                  const civil_date&);
template judged<payoff_figures<cent_count>> payoff_of(const loan_report<booking::whole_cents>&,
                                                      const civil_date&);
template void write_payoff(output_buffer&, const loan_report<booking::unrounded>&,
                           const payoff_figures<double>&, report_format);
template void write_payoff(output_buffer&, const loan_report<booking::whole_cents>&,
                           const payoff_figures<cent_count>&, report_format);
