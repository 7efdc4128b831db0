/*
 * Works out a loan's schedule and writes it in the chosen layout, or returns a problem.
 * write_report settles the level payment, builds the plan in cents or in doubles as the booking
 * asks, and hands it to work_out_and_write. That function sums the schedule, adds payoff, savings
 * or APR as requested, and creates its output buffer once those checks have passed. A refusal on
 * the way therefore leaves the stream untouched.
 */
#include "report.h"

#include <cmath>
#include <limits>
#include <variant>

#include "cents.h"
#include "csv_json.h"
#include "apr.h"
#include "ledger.h"
#include "payoff.h"
#include "solve.h"
#include "table.h"

namespace {


template <booking books>
void write_layout(output_buffer& out, const loan_report<books>& loan, const report_layout& layout)
{
    switch (layout.format) {
    case report_format::table:
        write_table(out, loan, layout.yearly);
        break;
    case report_format::csv:
        write_csv(out, loan, layout.yearly);
        break;
    case report_format::json:
        write_json(out, loan, layout.yearly);
        break;
    case report_format::ledger:
        // The command line books a journal in whole cents, always.
        if constexpr (books == booking::whole_cents)
            write_ledger(out, loan);
        break;
    }
}

// Walks the loan once to check and sum it (and the same plan without its
// prepayments, for what they save), then once more to write it.
template <booking books>
std::optional<problem> work_out_and_write(std::ostream& out, const loan_request& request,
                                          const loan_plan<money_of<books>>& plan,
                                          const report_layout& layout)
{
    using money = money_of<books>;
    // Summing walks a period_rows of its own, so a schedule that fails is found before any row is
    // written.
    const auto summary = summarize(period_rows<books>(plan));
    if (const schedule_fault* fault = std::get_if<schedule_fault>(&summary))
        return problem{fault_message(*fault)};
    loan_report<books> loan{request, plan, std::get<loan_summary<money>>(summary)};
    // A payoff replaces the schedule: it returns here, and savings and APR are not worked out.
    if (request.payoff) {
        const auto payoff = payoff_of(loan, *request.payoff);
        if (const problem* refused = std::get_if<problem>(&payoff))
            return *refused;
        output_buffer text(out);
        write_payoff(text, loan, std::get<payoff_figures<money>>(payoff), layout.format);
        text.flush_all();
        return std::nullopt;
    }
    if (loan.prepayments_given()) {
        const loan_changes<money> kept = loan.changes().without_prepayments();
        loan_plan<money> without = plan;
        // The plan holds a pointer to kept, so kept must live until the summary below is done.
        // With nothing but prepayments in the plan, kept is empty and null stands for no changes.
        without.changes = kept.empty() ? nullptr : &kept;
        const auto plain = summarize(period_rows<books>(without));
        if (const schedule_fault* fault = std::get_if<schedule_fault>(&plain))
            return problem{fault_message(*fault)};
        const loan_summary<money>& base = std::get<loan_summary<money>>(plain);
        // Both differences are the plain loan less the prepaid one: 360 payments against 300 saves
        // 60.
        loan.payments_saved = base.payments - loan.summary.payments;
        loan.interest_saved = base.interest - loan.summary.interest;
        // Whole cents are integers and cannot be infinite, so this test is for doubles.
        if constexpr (books == booking::unrounded) {
            if (!std::isfinite(loan.interest_saved))
                return problem{fault_message(schedule_fault::interest_not_finite)};
        }
    }
    if (request.fees) {
        // The cost is measured on the amount less the fees, while the payments stay those of the
        // full amount: borrowing 200000 with 3000 in fees counts as receiving 197000.
        const std::optional<typename loan_report<books>::yearly_cost> cost =
            yearly_cost_of(loan, request.figures.amount - *request.fees);
        if (!cost)
            return problem{"no APR can be worked out for these payments and fees"};
        loan.apr = cost;
    }
    output_buffer text(out);
    write_layout(text, loan, layout);
    text.flush_all();
    return std::nullopt;
}

} // namespace

// Sums the extras that start with the first payment, so 50 and 25 give 75. No such extra gives
// nothing, which differs from one of zero.
template <booking books>
std::optional<money_of<books>> loan_report<books>::first_extra() const
{
    std::optional<money> first;
    for (const extra_payment<money>& extra : changes().extras) {
        if (extra.from <= 1)
            first = first.value_or(money{}) + extra.amount;
    }
    return first;
}

// The member template is defined in this source file, so both bookings are instantiated here for
// code elsewhere to link against.
template struct loan_report<booking::unrounded>;
template struct loan_report<booking::whole_cents>;

std::optional<problem> write_report(std::ostream& out, const loan_request& request,
                                    const report_layout& layout)
{
    // A payment given in the request is taken as it is; otherwise it is worked out from the
    // figures, which may be refused.
    double level = request.payment.value_or(0.0);
    if (!request.payment) {
        const auto payment = payment_of(request.figures, request.books());
        if (const payment_refusal* refusal = std::get_if<payment_refusal>(&payment))
            return problem{refusal->problem};
        level = std::get<double>(payment);
    }
    const int term_periods = request.figures.term_periods();
    const double rate = request.figures.rate_percent;
    if (request.books() == booking::whole_cents) {
        // A given payment brings its own cents, so it is not rounded a second time from the
        // double. A worked-out one goes through booked_payment, which gives nothing when it does
        // not fit.
        const std::optional<cent_count> payment_cents =
            request.payment ? std::optional<cent_count>(request.payment_cents)
                            : booked_payment(level);
        if (!payment_cents)
            return problem{fault_message(schedule_fault::beyond_cents)};
        const loan_changes<cent_count>& changes = changes_of<booking::whole_cents>(request);
        // An empty set of changes is passed as null, the same sign for no plan that
        // work_out_and_write uses.
        const loan_plan<cent_count> plan{request.amount_cents, rate,
                                         term_periods,          *payment_cents,
                                         changes.empty() ? nullptr : &changes,
                                         request.figures.basis, request.start,
                                         request.figures.days};
        return work_out_and_write<booking::whole_cents>(out, request, plan, layout);
    }
    const loan_changes<double>& changes = changes_of<booking::unrounded>(request);
    // Here the level payment stays a double and is not rounded to cents.
    const loan_plan<double> plan{request.figures.amount, rate, term_periods, level,
                                 changes.empty() ? nullptr : &changes, request.figures.basis,
                                 request.start, request.figures.days};
    return work_out_and_write<booking::unrounded>(out, request, plan, layout);
}
