/*
 * Puts a loan into English: its title, its plan's changes, and closing sentences on savings,
 * holidays and the APR. The title is built from phrases that carry their own leading commas and
 * blanks, so their order and the text around them belong together. The plan's lines name periods
 * through put_when and put_span, which add dates where the request has a start. Changes to the
 * payment come from walking the loan, and those that another line already tells are dropped. Rates
 * are written with the digits they were found or solved to, not with a double's full length.
 */
#include "loan_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frequencies.h"

namespace {

// `value` written with printf's `format` ("%.*f", "%.*g") and `digits`,
// however long the text: room for any double in fixed notation, and never
// more written out than was formatted.
void put_printed(output_buffer& out, const char* format, int digits, double value)
{
    char text[money_text_size + 20];
    const int length = std::snprintf(text, sizeof text, format, digits, value);
    // snprintf returns the length the whole text would have had, so a text that was cut is held to
    // the buffer less its terminator. A negative return means it failed, and nothing is written.
    if (length > 0)
        out.put(std::string_view(text, std::min(static_cast<std::size_t>(length),
                                                sizeof text - 1)));
}

// A percentage with apr_decimals decimals, however large: a loan with fees and
// prepayments can cost more than a double's digits show.
void put_percent(output_buffer& out, double percent)
{
    put_printed(out, "%.*f", apr_decimals, percent);
}

} // namespace

char* format_found_rate(char* first, char* last, double percent)
{
    return format_rate_within(first, last, percent, promised_percent);
}

void put_found_rate(output_buffer& out, double percent)
{
    char text[rate_text_size];
    // The length comes from the returned end, so the text needs no terminator.
    const char* const end = format_found_rate(text, text + sizeof text, percent);
    out.put(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void put_rate_shown(output_buffer& out, const loan_request& request)
{
    // Zero digits marks a rate that was not solved for, which put_rate writes as it is.
    if (request.rate_digits == 0) {
        out.put_rate(request.figures.rate_percent);
        return;
    }
    // Rounded to its digits, then written in fixed notation: "-1000", never
    // "-1e+03", which reads as no rate at all.
    char text[money_text_size];
    // The precision of %e counts the digits after the first, hence one less than rate_digits. With
    // 4 digits, 12.3456 becomes "1.235e+01": power 1, so 4 - 1 - 1 = 2 decimals, and "12.35" is
    // written.
    std::snprintf(text, sizeof text, "%.*e", request.rate_digits - 1,
                  request.figures.rate_percent);
    // The power is read after rounding, since rounding can raise it: 9.996 with 3 digits becomes
    // "1.00e+01" and is written "10.0", where the power of the unrounded rate would give one
    // decimal too many.
    const char* exponent = std::strchr(text, 'e');
    const int power = exponent != nullptr ? std::atoi(exponent + 1) : 0;
    const double rounded = std::strtod(text, nullptr);
    // A rate whose digits all stand before the point would ask for negative decimals, which max
    // holds at 0. The comparison with 0.0 also matches minus zero, so "-0" is not written.
    put_printed(out, "%.*f", std::max(0, request.rate_digits - 1 - power),
                rounded == 0.0 ? 0.0 : rounded);
}

namespace {

// The words start with a blank because they are put straight after the title's last phrase.
const char* solved_words(solved_figure solved)
{
    switch (solved) {
    case solved_figure::amount:
        return " (the amount worked out from the payment)";
    case solved_figure::rate:
        return " (the rate worked out from the payment)";
    case solved_figure::term:
        return " (the term worked out from the payment)";
    case solved_figure::none:
        break;
    }
    return "";
}

} // namespace

template <booking books>
void write_title(output_buffer& out, const loan_report<books>& loan)
{
    out.put("Loan ");
    write_loan_words(out, loan);
    out.put("\n\n");
}

template <booking books>
void write_loan_words(output_buffer& out, const loan_report<books>& loan)
{
    const loan_figures& figures = loan.request.figures;
    out.put_money(loan.plan.amount);
    out.put(" at ");
    put_rate_shown(out, loan.request);
    out.put(loan.plan.method == repayment::flat ? " % flat a year over " : " % a year over ");
    // A term given in years is stated in years; otherwise the periods are counted, so 18 of them
    // read "18 months" for a monthly loan and "18 payments" for another frequency.
    const bool in_years = figures.years > 0;
    const int term = in_years ? figures.years : figures.term_periods();
    out.put_whole(term);
    const bool monthly = figures.basis.monthly();
    out.put(in_years ? (term == 1 ? " year" : " years")
                     : monthly ? (term == 1 ? " month" : " months")
                               : (term == 1 ? " payment" : " payments"));
    // With equal principal, plan.payment is the principal part alone. The words therefore call it
    // principal, and the first full payment, interest included, is added after it.
    const bool equal_principal = loan.plan.method == repayment::equal_principal;
    if (monthly) {
        out.put(equal_principal ? ", monthly principal " : ", monthly payment ");
    } else {
        out.put(", ");
        out.put_whole(figures.basis.payments_per_year);
        out.put(figures.basis.payments_per_year == 1 ? " payment a year of "
                                                      : " payments a year of ");
        if (equal_principal)
            out.put("principal ");
    }
    out.put_money(loan.plan.payment);
    if (equal_principal) {
        out.put(" plus interest, the first ");
        out.put_money(loan.stated_payment());
    }
    // Compounding is mentioned only where the basis sets a count of its own; zero leaves the
    // phrase out.
    if (figures.basis.compounds_per_year > 0) {
        out.put(", compounded ");
        out.put_whole(figures.basis.compounds_per_year);
        out.put(figures.basis.compounds_per_year == 1 ? " time a year" : " times a year");
    }
    if (const std::optional<money_of<books>> extra = loan.first_extra()) {
        out.put(" and ");
        out.put_money(*extra);
        out.put(" extra");
    }
    if (figures.days) {
        out.put(", interest by the day (");
        out.put(day_count_name(figures.days->convention));
        out.put(") from ");
        out.put_date(figures.days->loan_date);
    }
    if (books == booking::whole_cents)
        out.put(", booked in whole cents");
    out.put(solved_words(loan.request.solved));
}

namespace {

// A period as the plan's lines name it: "month 3" for a monthly loan,
// "payment 3" for another frequency; with dates, the payment's date after it.
template <booking books>
void put_when(output_buffer& out, const loan_report<books>& loan, int period,
              bool starts_sentence = false)
{
    // Periods count from 1 and are dated from the request's start by payment_date. The capital is
    // written here because period_noun gives the word as it stands inside a sentence.
    const loan_request& request = loan.request;
    const bool monthly = request.figures.basis.monthly();
    out.put(starts_sentence ? (monthly ? "Month" : "Payment") : period_noun(monthly));
    out.put(' ');
    out.put_whole(period);
    if (request.start) {
        out.put(" (");
        out.put_date(payment_date(*request.start, period, request.figures.basis));
        out.put(')');
    }
}

// The periods from `from` to `to` as the plan's lines name them: " in month
// 3" or " with payment 3" where they are one, else " from month 3 to month 5".
template <booking books>
void put_span(output_buffer& out, const loan_report<books>& loan, int from, int to)
{
    if (from == to) {
        out.put(loan.request.figures.basis.monthly() ? " in " : " with ");
        put_when(out, loan, from);
        return;
    }
    out.put(" from ");
    put_when(out, loan, from);
    out.put(" to ");
    put_when(out, loan, to);
}

// Whether `period` pays an extra. Recast, the payment after each is worked
// out again: the recast line says so once, not a line a period.
template <typename Money>
bool pays_extra(const loan_changes<Money>& plan, int period)
{
    // Both ends of an extra's range belong to it, and an extra of zero does not count. Lump sums
    // are not looked at, so a payment recast after a lump sum alone still gets its line.
    for (const extra_payment<Money>& extra : plan.extras) {
        if (extra.from <= period && period <= extra.to && extra.amount > Money{})
            return true;
    }
    return false;
}

} // namespace

// A line for each change of the plan and for each payment it changes, then
// a blank line; nothing where no line is said (a rate changed to the rate
// it was).
template <booking books>
void write_plan_text(output_buffer& out, const loan_report<books>& loan)
{
    using money = money_of<books>;
    const loan_changes<money>& plan = loan.changes();
    // Leaves before anything is put, so a loan without a plan gets no stray blank line either.
    if (plan.empty())
        return;
    const bool monthly = loan.request.figures.basis.monthly();
    // Every part of the plan but its rate changes has a line of its own.
    bool said = !plan.extras.empty() || !plan.lumps.empty() || plan.interest_only > 0 ||
                !plan.holidays.empty() || plan.balloon > 0 || plan.recast;
    // An extra over a range reads "with every payment from month 1 to month 12"; one for a single
    // period reads "in month 3", without "every".
    for (const extra_payment<money>& extra : plan.extras) {
        out.put("Extra payment ");
        out.put_money(extra.amount);
        if (extra.from != extra.to)
            out.put(" with every payment");
        put_span(out, loan, extra.from, extra.to);
        out.put(".\n");
    }
    // A lump sum falls in one period, so the span is given the same period twice to get its short
    // form.
    for (const lump_sum<money>& lump : plan.lumps) {
        out.put("Lump sum ");
        out.put_money(lump.amount);
        put_span(out, loan, lump.period, lump.period);
        out.put(".\n");
    }
    if (plan.interest_only > 0) {
        out.put("Interest only");
        // The short form "in months 1 to 12" has no place for dates, and would read wrongly for a
        // single month or another frequency; put_span takes those cases.
        if (monthly && !loan.request.start && plan.interest_only > 1) {
            out.put(" in months 1 to ");
            out.put_whole(plan.interest_only);
        } else {
            put_span(out, loan, 1, plan.interest_only);
        }
        out.put(".\n");
    }
    for (const payment_holiday& holiday : plan.holidays) {
        // For a single payment of a loan that is not monthly, put_span would give "No payment with
        // payment 7", so the sentence is turned round to "Payment 7 is not due".
        if (holiday.from == holiday.to && !monthly) {
            put_when(out, loan, holiday.from, true);
            out.put(" is not due");
        } else {
            out.put("No payment");
            put_span(out, loan, holiday.from, holiday.to);
        }
        out.put(" (a holiday): the interest is added to the balance.\n");
    }
    if (plan.balloon > 0) {
        put_when(out, loan, plan.balloon, true);
        out.put(" pays everything still owed (a balloon).\n");
    }
    if (plan.recast) {
        out.put("After every prepayment the payment is worked out again over the ");
        out.put(period_noun(monthly));
        out.put("s left.\n");
    }
    // The loan is walked only where its plan can change a payment, as the lines above need nothing
    // but the plan itself.
    if (payments_may_change(plan)) {
        walk_payment_changes(loan, [&](const payment_change<money>& change) {
            // A return in here drops this one change and the walk goes on. A new rate in period 1
            // is still told.
            if (change.period == 1 && !change.rate_changed)
                return; // the loan's first line says it
            // The recast line's rule, which extras apply every period.
            if (plan.recast && !change.rate_changed && !change.interest_only &&
                change.period != plan.interest_only + 1 && pays_extra(plan, change.period - 1))
                return;
            // With recasting and an extra every month, a change at month 8 was dropped above
            // because month 7 paid an extra. With 12 interest-only months, the change at month 13
            // still gets here, whatever month 12 paid, since it is the first payment after them.
            out.put("From ");
            said = true;
            put_when(out, loan, change.period);
            // A new rate and payment share a sentence: "From month 13 the rate is 5 % and the
            // payment is" and the sum. In an interest-only period the sentence ends after the
            // rate.
            if (change.rate_changed) {
                out.put(" the rate is ");
                out.put_rate(change.rate_percent);
                out.put(" %");
                if (!change.interest_only)
                    out.put(" and");
            }
            if (!change.interest_only) {
                out.put(loan.plan.method == repayment::equal_principal
                            ? " the principal part is "
                            : " the payment is ");
                out.put_money(change.payment);
            }
            out.put(".\n");
        });
    }
    // The walk sets this flag through its reference capture, so a plan of rate changes alone ends
    // with a blank line only if one of them was written.
    if (said)
        out.put('\n');
}

template <booking books>
void write_savings_text(output_buffer& out, const loan_report<books>& loan)
{
    if (!loan.prepayments_given())
        return;
    // "The extra payment" would be wrong once lump sums are among the prepayments, so the wider
    // word is used for them.
    out.put(loan.request.lumps_given ? "\nPrepaying saves " : "\nThe extra payment saves ");
    out.put_whole(loan.payments_saved);
    out.put(loan.payments_saved == 1 ? " payment and " : " payments and ");
    out.put_money(loan.interest_saved);
    out.put(" of interest.\n");
}

template <booking books>
void write_holiday_text(output_buffer& out, const loan_report<books>& loan)
{
    // An optional cost: an empty one means no sentence, while a cost of zero is still stated.
    if (!loan.holiday_cost)
        return;
    out.put("\nThe payment holidays cost ");
    out.put_money(*loan.holiday_cost);
    out.put(" of interest.\n");
}

template <booking books>
void write_apr_text(output_buffer& out, const loan_report<books>& loan)
{
    if (!loan.apr)
        return;
    out.put("\nAPR ");
    put_percent(out, loan.apr->percent);
    out.put(" %, effective annual rate ");
    put_percent(out, loan.apr->effective_percent);
    // The percent sign of the effective rate is written by both branches, since what follows it
    // differs: the fees or the full stop.
    if (loan.request.fees) {
        out.put(" %, with fees of ");
        out.put_money(*loan.request.fees);
        out.put(".\n");
    } else {
        out.put(" %.\n");
    }
}

// The templates are defined in this source file and only declared in the header, so each is
// instantiated here for both bookings. A new one needs its own pair, or its callers elsewhere will
// not link.
template void write_title(output_buffer&, const loan_report<booking::unrounded>&);
template void write_title(output_buffer&, const loan_report<booking::whole_cents>&);
template void write_loan_words(output_buffer&, const loan_report<booking::unrounded>&);
template void write_loan_words(output_buffer&, const loan_report<booking::whole_cents>&);
template void write_holiday_text(output_buffer&, const loan_report<booking::unrounded>&);
template void write_holiday_text(output_buffer&, const loan_report<booking::whole_cents>&);
template void write_apr_text(output_buffer&, const loan_report<booking::unrounded>&);
template void write_apr_text(output_buffer&, const loan_report<booking::whole_cents>&);
template void write_plan_text(output_buffer&, const loan_report<booking::unrounded>&);
template void write_plan_text(output_buffer&, const loan_report<booking::whole_cents>&);
template void write_savings_text(output_buffer&, const loan_report<booking::unrounded>&);
template void write_savings_text(output_buffer&, const loan_report<booking::whole_cents>&);
