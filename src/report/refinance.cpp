#include "refinance.h"

#include <cmath>
#include <string>

#include "cents.h"
#include "csv_json.h"
#include "frequencies.h"
#include "loan_text.h"
#include "totals.h"

namespace {

__extension__ using wide = __int128;

// Savings add up exactly in cents, and in a double's units otherwise.
template <typename Money>
using sum_of = std::conditional_t<std::is_same_v<Money, cent_count>, wide, double>;

// A figure as it is printed, in cents: unrounded, a difference of figures
// is that of the figures printed, as a reader works it out.
std::optional<cent_count> printed(double units)
{
    char text[money_text_size];
    const char* end = format_report_money(text, text + sizeof text, units);
    return cents_from_text(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// a - b - c of the printed figures, where they fit; `exact` otherwise.
double printed_difference(double a, double b, double c, double exact)
{
    const std::optional<cent_count> x = printed(a), y = printed(b), z = printed(c);
    cent_count difference = 0;
    if (x && y && z && !__builtin_sub_overflow(*x, *y, &difference) &&
        !__builtin_sub_overflow(difference, *z, &difference))
        return units_of(difference);
    return exact;
}

} // namespace

template <booking books>
judged<refinance_figures<money_of<books>>> refinance_of(const loan_report<books>& loan,
                                                        const refinance_terms& terms)
{
    using money = money_of<books>;
    refinance_figures<money> found;
    found.after = terms.after;
    // The old loan to payment N, then its next payment and its interest after.
    period_rows<books> old_rows = loan.rows();
    period_row<money> row;
    bool runs_on = false;
    std::optional<civil_date> next_date;
    while (old_rows.next(row)) {
        if (row.period <= terms.after) {
            found.balance = row.closing;
            if (loan.request.start)
                found.date = row.date;
            continue;
        }
        if (!runs_on) {
            runs_on = true;
            found.payment = row.scheduled;
            next_date = row.date;
        }
        found.old_interest += row.interest;
    }
    if (!runs_on)
        return problem{"the loan is repaid by payment " + std::to_string(terms.after) +
                       ": nothing is left to refinance"};
    // The new loan's first payment is due when the old loan's next was; the
    // later ones follow from it, as any loan's follow from its first.
    if (next_date) {
        if (loan.request.figures.basis.frequency().step == due_step::half_months &&
            next_date->day > 15)
            return problem{"a semimonthly loan's first payment falls on a day from the 1st to "
                           "the 15th: refinance after the second payment of a month"};
        const int periods = terms.years * loan.request.figures.basis.payments_per_year;
        if (payment_date(*next_date, periods, loan.request.figures.basis).year > 9999)
            return problem{"the new loan's last payment would fall after 9999-12-31; type a "
                           "shorter term"};
    }
    loan_figures figures;
    figures.amount = units_of(found.balance);
    figures.rate_percent = terms.rate_percent;
    figures.rate_decimal = terms.rate_decimal;
    figures.years = terms.years;
    figures.basis = loan.request.figures.basis;
    if (const std::optional<day_terms>& days = loan.request.figures.days)
        figures.days = day_terms{days->convention, *found.date, *next_date};
    const auto level = payment_of(figures, books);
    if (const payment_refusal* refused = std::get_if<payment_refusal>(&level))
        return problem{"the new loan: " + refused->problem};
    loan_plan<money> plan{found.balance,      terms.rate_percent, figures.term_periods(),
                          money{},            nullptr,            figures.basis,
                          std::nullopt,       figures.days};
    if (loan.request.start)
        plan.start = next_date;
    if constexpr (books == booking::whole_cents) {
        plan.rate_decimal = terms.rate_decimal;
        const std::optional<cent_count> payment =
            booked_level_payment(figures.periods(), found.balance, figures.annual_rate(),
                                 terms.rate_decimal, 1, plan.term_periods);
        if (!payment)
            return problem{"the new loan: " + std::string(fault_message(schedule_fault::beyond_cents))};
        plan.payment = *payment;
    } else {
        plan.payment = std::get<double>(level);
    }
    const auto summary = summarize<books>(plan);
    if (const schedule_fault* fault = std::get_if<schedule_fault>(&summary))
        return problem{"the new loan: " + std::string(fault_message(*fault))};
    found.new_payment = plan.payment;
    found.saving = found.payment - found.new_payment;
    found.new_interest = std::get<loan_summary<money>>(summary).interest;
    const money costs = books == booking::whole_cents ? money(terms.costs_cents) : money(terms.costs);
    found.interest_saved = found.old_interest - found.new_interest - costs;
    if constexpr (books == booking::unrounded) {
        if (!std::isfinite(found.interest_saved))
            return problem{fault_message(schedule_fault::interest_not_finite)};
        found.saving = printed_difference(found.payment, found.new_payment, 0.0, found.saving);
        found.interest_saved = printed_difference(found.old_interest, found.new_interest, costs,
                                                  found.interest_saved);
    }
    // Payment by payment, the old loan's (after N) less the new one's.
    old_rows = loan.rows();
    bool more_old = false;
    while ((more_old = old_rows.next(row)) && row.period <= terms.after) {
    }
    period_rows<books> new_rows(plan);
    period_row<money> fresh;
    bool more_new = new_rows.next(fresh);
    sum_of<money> saved{};
    for (int payment = 1; more_old || more_new; ++payment) {
        if (more_old) {
            saved += row.payment;
            more_old = old_rows.next(row);
        }
        if (more_new) {
            saved -= fresh.payment;
            if (!(saved < sum_of<money>(costs))) {
                found.breaks_even = true;
                found.break_even = payment;
                if (plan.start)
                    found.break_even_date = fresh.date;
                break;
            }
            more_new = new_rows.next(fresh);
        } else if (!(saved < sum_of<money>(costs))) {
            // The old loan would still be paying: the new one is repaid.
            found.breaks_even = true;
            found.break_even = payment;
            if (plan.start)
                found.break_even_date = payment_date(*plan.start, payment, plan.basis);
            break;
        }
    }
    return found;
}

namespace {

// Between the old loan's payment and the new one's: "235.54 less a payment".
template <typename Money>
void put_saving(output_buffer& out, Money saving)
{
    if (saving < Money{}) {
        out.put_money(-saving);
        out.put(" more a payment");
    } else {
        out.put_money(saving);
        out.put(" less a payment");
    }
}

} // namespace

template <booking books>
void write_refinance(output_buffer& out, const loan_report<books>& loan,
                     const refinance_figures<money_of<books>>& refinance, report_format format)
{
    using money = money_of<books>;
    const refinance_terms& terms = *loan.request.refinance;
    const money costs = books == booking::whole_cents ? money(terms.costs_cents) : money(terms.costs);
    const bool dated = refinance.date.has_value();
    switch (format) {
    case report_format::csv:
        out.put(dated ? "after_payment,date,balance,rate_percent,years,costs,payment,new_payment,"
                        "saving,break_even,break_even_date,old_interest,new_interest,"
                        "interest_saved\n"
                      : "after_payment,balance,rate_percent,years,costs,payment,new_payment,"
                        "saving,break_even,old_interest,new_interest,interest_saved\n");
        out.put_whole(refinance.after);
        out.put(',');
        if (dated) {
            out.put_date(*refinance.date);
            out.put(',');
        }
        out.put_money(refinance.balance);
        out.put(',');
        out.put_rate(terms.rate_percent);
        out.put(',');
        out.put_whole(terms.years);
        out.put(',');
        out.put_money(costs);
        out.put(',');
        out.put_money(refinance.payment);
        out.put(',');
        out.put_money(refinance.new_payment);
        out.put(',');
        out.put_money(refinance.saving);
        out.put(',');
        if (refinance.breaks_even)
            out.put_whole(refinance.break_even);
        else
            out.put("never");
        if (dated) {
            out.put(',');
            if (refinance.break_even_date)
                out.put_date(*refinance.break_even_date);
        }
        out.put(',');
        out.put_money(refinance.old_interest);
        out.put(',');
        out.put_money(refinance.new_interest);
        out.put(',');
        out.put_money(refinance.interest_saved);
        out.put('\n');
        return;
    case report_format::json:
        write_json_figures(out, loan);
        out.put(",\n  \"refinance\": {\"after_payment\": ");
        out.put_whole(refinance.after);
        if (dated) {
            out.put(", \"date\": \"");
            out.put_date(*refinance.date);
            out.put('"');
        }
        out.put(", \"balance\": ");
        out.put_money(refinance.balance);
        out.put(", \"rate_percent\": ");
        out.put_rate(terms.rate_percent);
        out.put(", \"years\": ");
        out.put_whole(terms.years);
        out.put(", \"costs\": ");
        out.put_money(costs);
        out.put(", \"payment\": ");
        out.put_money(refinance.payment);
        out.put(", \"new_payment\": ");
        out.put_money(refinance.new_payment);
        out.put(", \"saving\": ");
        out.put_money(refinance.saving);
        if (refinance.breaks_even) {
            out.put(", \"break_even\": {\"payment\": ");
            out.put_whole(refinance.break_even);
            if (refinance.break_even_date) {
                out.put(", \"date\": \"");
                out.put_date(*refinance.break_even_date);
                out.put('"');
            }
            out.put('}');
        } else {
            out.put(", \"break_even\": null");
        }
        out.put(", \"old_interest\": ");
        out.put_money(refinance.old_interest);
        out.put(", \"new_interest\": ");
        out.put_money(refinance.new_interest);
        out.put(", \"interest_saved\": ");
        out.put_money(refinance.interest_saved);
        out.put("}\n}\n");
        return;
    case report_format::table:
    case report_format::ledger:
    case report_format::beancount:
        break;
    }
    write_title(out, loan);
    out.put("Refinanced after payment ");
    out.put_whole(refinance.after);
    if (dated) {
        out.put(" (");
        out.put_date(*refinance.date);
        out.put(')');
    }
    out.put(": ");
    out.put_money(refinance.balance);
    out.put(" owed, borrowed again at ");
    out.put_rate(terms.rate_percent);
    out.put(" % a year over ");
    out.put_whole(terms.years);
    out.put(terms.years == 1 ? " year with costs of " : " years with costs of ");
    out.put_money(costs);
    out.put(".\nThe new payment is ");
    out.put_money(refinance.new_payment);
    out.put(" against ");
    out.put_money(refinance.payment);
    out.put(": ");
    put_saving(out, refinance.saving);
    out.put(".\n");
    if (refinance.breaks_even) {
        out.put("The savings repay the costs with payment ");
        out.put_whole(refinance.break_even);
        out.put(" after refinancing");
        if (refinance.break_even_date) {
            out.put(" (");
            out.put_date(*refinance.break_even_date);
            out.put(')');
        }
        out.put(".\n");
    } else {
        out.put("The savings never repay the costs.\n");
    }
    if (refinance.interest_saved < money{}) {
        // Over a longer term, say, refinancing costs more than it saves.
        out.put("Refinancing costs ");
        out.put_money(-refinance.interest_saved);
        out.put(" more than it saves: the new loan's interest, ");
        out.put_money(refinance.new_interest);
        out.put(", and the costs exceed the old loan's interest after payment ");
        out.put_whole(refinance.after);
        out.put(", ");
        out.put_money(refinance.old_interest);
        out.put(".\n");
        return;
    }
    out.put("Refinancing saves ");
    out.put_money(refinance.interest_saved);
    out.put(" of interest: the old loan's interest after payment ");
    out.put_whole(refinance.after);
    out.put(", ");
    out.put_money(refinance.old_interest);
    out.put(", less the new loan's, ");
    out.put_money(refinance.new_interest);
    out.put(", and the costs.\n");
}

template judged<refinance_figures<double>> refinance_of(const loan_report<booking::unrounded>&,
                                                        const refinance_terms&);
template judged<refinance_figures<cent_count>>
refinance_of(const loan_report<booking::whole_cents>&, const refinance_terms&);
template void write_refinance(output_buffer&, const loan_report<booking::unrounded>&,
                              const refinance_figures<double>&, report_format);
template void write_refinance(output_buffer&, const loan_report<booking::whole_cents>&,
                              const refinance_figures<cent_count>&, report_format);
