#include "refinance.h"

#include <limits>
#include <string>

#include "cents.h"
#include "fault_text.h"
#include "frequencies.h"
#include "totals.h"

namespace {

__extension__ using wide = __int128;

// Savings add up exactly in cents, and in a double's units otherwise.
template <typename Money>
using sum_of = std::conditional_t<std::is_same_v<Money, cent_count>, wide, double>;

// a - b - c of the printed figures, in cents; nothing where one does not
// fit 64-bit cents.
std::optional<wide> printed_difference(double a, double b, double c)
{
    // Unrounded, a difference of figures is that of the figures printed, as a
    // reader works it out.
    const std::optional<cent_count> x = printed_cents(a), y = printed_cents(b),
                                    z = printed_cents(c);
    if (!x || !y || !z)
        return std::nullopt;
    return wide{*x} - *y - *z;
}

bool fits_cents(wide cents)
{
    return cents >= std::numeric_limits<cent_count>::min() &&
           cents <= std::numeric_limits<cent_count>::max();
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
            // The payment the old loan makes next: after the last but one,
            // the one that settles it.
            runs_on = true;
            found.payment = row.payment;
            next_date = row.date;
        }
        found.old_interest += row.interest;
    }
    if (!runs_on)
        return problem{"the loan is repaid by payment " + std::to_string(terms.after) +
                       ": nothing is left to refinance"};
    // The new loan's first payment is due when the old loan's next was; the
    // later ones follow from it, as any loan's follow from its first.
    if (loan.request.start) {
        if (loan.request.figures.basis.frequency().step == due_step::half_months &&
            next_date->day > 15)
            return problem{"a semimonthly loan's first payment falls on a day from the 1st to "
                           "the 15th: refinance after the second payment of a month"};
        const int periods = terms.years * loan.request.figures.basis.payments_per_year;
        if (payment_date(*next_date, periods, loan.request.figures.basis).year > 9999)
            return problem{"the new loan's last payment would fall after 9999-12-31; type a "
                           "shorter term"};
    }
    const money costs = money_rules<money_of<books>>::booked(terms.costs, terms.costs_cents);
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
        return problem{"the new loan: " +
                       std::string(*fault == schedule_fault::beyond_precision
                                       ? imprecision_message(terms.costs_fit_cents)
                                       : fault_message(*fault))};
    found.new_payment = plan.payment;
    found.new_interest = std::get<loan_summary<money>>(summary).interest;
    if constexpr (books == booking::whole_cents) {
        const wide saved = wide{found.old_interest} - found.new_interest - costs;
        if (!fits_cents(saved))
            return problem{fault_message(schedule_fault::beyond_cents)};
        found.saving = found.payment - found.new_payment; // both zero or more
        found.interest_saved = static_cast<cent_count>(saved);
    } else {
        // Unrounded, the costs are a figure read from their digits, and the
        // saving and the interest saved the differences of the figures
        // printed, exact in cents and then made doubles: each is carried to
        // the cent where that one rounding is below half a cent, as the
        // schedule's figures are by their bound (the two loans' figures are
        // bounded by their own walks). Booked in whole cents, the run would
        // carry them where the costs as typed and the interest saved fit
        // 64-bit cents.
        const std::optional<wide> saving = printed_difference(found.payment, found.new_payment, 0.0);
        const std::optional<wide> saved =
            printed_difference(found.old_interest, found.new_interest, costs);
        const std::optional<wide> saved_in_cents =
            printed_difference(found.old_interest, found.new_interest, 0.0);
        const bool whole_cents_carry = terms.costs_fit_cents && saved_in_cents &&
                                       fits_cents(*saved_in_cents - terms.costs_cents);
        const bool carried = saving && saved && fits_cents(*saving) && fits_cents(*saved);
        if (carried) {
            found.saving = units_of(static_cast<cent_count>(*saving));
            found.interest_saved = units_of(static_cast<cent_count>(*saved));
        }
        if (!carried || !(rounding_bound::of_one_rounding(costs) < half_a_cent) ||
            !(rounding_bound::of_one_rounding(found.saving) < half_a_cent) ||
            !(rounding_bound::of_one_rounding(found.interest_saved) < half_a_cent))
            return problem{imprecision_message(whole_cents_carry)};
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

template <booking books>
refinance_record<books> refinance_record_of(const refinance_figures<money_of<books>>& refinance,
                                            const refinance_terms& terms)
{
    refinance_record<books> record;
    record.after_payment = refinance.after;
    record.date = refinance.date;
    record.balance = refinance.balance;
    record.rate_percent = terms.rate_percent;
    record.years = terms.years;
    record.costs = money_rules<money_of<books>>::booked(terms.costs, terms.costs_cents);
    record.payment = refinance.payment;
    record.new_payment = refinance.new_payment;
    record.saving = refinance.saving;
    if (refinance.breaks_even) {
        record.break_even = refinance.break_even;
        record.break_even_date = refinance.break_even_date;
    }
    record.old_interest = refinance.old_interest;
    record.new_interest = refinance.new_interest;
    record.interest_saved = refinance.interest_saved;
    return record;
}

template judged<refinance_figures<double>> refinance_of(const loan_report<booking::unrounded>&,
                                                        const refinance_terms&);
template judged<refinance_figures<cent_count>>
refinance_of(const loan_report<booking::whole_cents>&, const refinance_terms&);
template refinance_record<booking::unrounded>
refinance_record_of(const refinance_figures<double>&, const refinance_terms&);
template refinance_record<booking::whole_cents>
refinance_record_of(const refinance_figures<cent_count>&, const refinance_terms&);
