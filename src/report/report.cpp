#include "report.h"

#include <cmath>
#include <variant>

#include "apr.h"
#include "cents.h"
#include "csv_json.h"
#include "fault_text.h"
#include "ledger.h"
#include "svg.h"
#include "table.h"

namespace {

template <booking books>
void write_layout(output_buffer& out, const loan_report<books>& loan, const report_layout& layout)
{
    switch (layout.format) {
    case report_format::table:
        write_table(out, loan, layout);
        break;
    case report_format::csv:
        write_csv(out, loan, layout);
        break;
    case report_format::json:
        write_json(out, loan, layout);
        break;
    case report_format::ledger:
    case report_format::beancount:
        // The command line books a journal in whole cents, always.
        if constexpr (books == booking::whole_cents)
            write_ledger(out, loan, layout);
        break;
    case report_format::svg:
        write_svg(out, loan, layout);
        break;
    }
}

// Works out what the summary states besides the sums, as `needs` asks: what
// prepaying saves against the same plan without it, what the holidays cost,
// and the APR.
template <booking books>
std::optional<problem> work_out_costs(loan_report<books>& loan, const worked_needs& needs)
{
    using money = money_of<books>;
    const loan_request& request = loan.request;
    const loan_plan<money>& plan = loan.plan;
    if (needs.savings && loan.prepayments_given()) {
        const loan_changes<money> kept = loan.changes().without_prepayments();
        loan_plan<money> without = plan;
        without.changes = kept.empty() ? nullptr : &kept;
        const auto plain = summarize<books>(without);
        if (const schedule_fault* fault = std::get_if<schedule_fault>(&plain))
            return problem{fault_message(*fault)};
        const loan_summary<money>& base = std::get<loan_summary<money>>(plain);
        loan.payments_saved = base.payments - loan.summary.payments;
        loan.interest_saved = base.interest - loan.summary.interest;
        if constexpr (books == booking::unrounded) {
            if (!std::isfinite(loan.interest_saved))
                return problem{fault_message(schedule_fault::interest_not_finite)};
        }
    }
    if (needs.savings && !loan.changes().holidays.empty()) {
        const loan_changes<money> kept = loan.changes().without_holidays();
        loan_plan<money> without = plan;
        without.changes = kept.empty() ? nullptr : &kept;
        const auto plain = summarize<books>(without);
        if (const schedule_fault* fault = std::get_if<schedule_fault>(&plain))
            return problem{fault_message(*fault)};
        loan.holiday_cost = loan.summary.interest - std::get<loan_summary<money>>(plain).interest;
        if constexpr (books == booking::unrounded) {
            if (!std::isfinite(*loan.holiday_cost))
                return problem{fault_message(schedule_fault::interest_not_finite)};
        }
    }
    // A flat rate understates what the loan costs: its APR is always stated.
    if (needs.apr || request.fees || request.method == repayment::flat) {
        const std::optional<yearly_cost> cost = yearly_cost_of<books>(
            loan.plan, request.figures, request.figures.amount - request.fees.value_or(0.0));
        if (!cost)
            return problem{"no APR can be worked out for these payments and fees"};
        loan.apr = cost;
    }
    return std::nullopt;
}

// Works the loan out in `books`: a walk to check and sum it where `needs`
// asks (and the same plan without its prepayments or holidays, for what
// they save or cost), then its statement's figures, each refusal before a
// byte is written.
template <booking books>
judged<worked_in<books>> work_out_in(const loan_request& request, const worked_needs& needs)
{
    using money = money_of<books>;
    const auto planned = plan_of<books>(request);
    if (const problem* refused = std::get_if<problem>(&planned))
        return *refused;
    const loan_plan<money>& plan = std::get<loan_plan<money>>(planned);
    // A history and a payoff are statements of their own: they measure no
    // rows of the schedule, and take its checks and sums in every format.
    const bool schedule = !request.paid_history && !request.payoff;
    row_extremes<money> extremes;
    extremes.of_years = needs.of_years;
    const auto summary = !needs.sums && schedule && sound_without_walk<books>(plan)
                             ? loan_summary<money>()
                             : summarize<books>(plan, needs.extremes && schedule ? &extremes
                                                                                  : nullptr);
    if (const schedule_fault* fault = std::get_if<schedule_fault>(&summary)) {
        // Booked in whole cents, a refinance takes its costs in 64-bit cents.
        if (*fault == schedule_fault::beyond_precision && request.refinance)
            return problem{imprecision_message(request.refinance->costs_fit_cents)};
        return problem{fault_message(*fault)};
    }
    worked_in<books> worked{
        loan_report<books>{request, plan, std::get<loan_summary<money>>(summary), extremes},
        std::nullopt, std::nullopt, std::nullopt};
    loan_report<books>& loan = worked.loan;
    if (request.paid_history) {
        auto checked = check_history(loan);
        if (const problem* refused = std::get_if<problem>(&checked))
            return *refused;
        worked.history = std::move(std::get<checked_history<books>>(checked));
        return worked;
    }
    if (request.refinance) {
        const auto refinanced = refinance_of(loan, *request.refinance);
        if (const problem* refused = std::get_if<problem>(&refinanced))
            return *refused;
        worked.refinance = std::get<refinance_figures<money>>(refinanced);
        return worked;
    }
    if (request.payoff) {
        const auto payoff = payoff_of(loan, *request.payoff);
        if (const problem* refused = std::get_if<problem>(&payoff))
            return *refused;
        worked.payoff = std::get<payoff_figures<money>>(payoff);
        return worked;
    }
    if (std::optional<problem> refused = work_out_costs(loan, needs))
        return *refused;
    return worked;
}

template <booking books>
void write_in(output_buffer& out, const worked_in<books>& worked, const report_layout& layout)
{
    const loan_report<books>& loan = worked.loan;
    if (worked.history)
        write_paid(out, loan, *worked.history, layout);
    else if (worked.refinance)
        write_refinance(out, loan,
                        refinance_record_of<books>(*worked.refinance, *loan.request.refinance),
                        layout.format);
    else if (worked.payoff)
        write_payoff(out, loan, *worked.payoff, layout.format);
    else
        write_layout(out, loan, layout);
}

} // namespace

template <booking books>
judged<summary_record<books>> summary_of(const loan_request& request)
{
    using money = money_of<books>;
    const auto plan = plan_of<books>(request);
    if (const problem* refused = std::get_if<problem>(&plan))
        return *refused;
    const loan_plan<money>& worked = std::get<loan_plan<money>>(plan);
    const auto summary = summarize<books>(worked);
    if (const schedule_fault* fault = std::get_if<schedule_fault>(&summary))
        return problem{fault_message(*fault)};
    loan_report<books> loan{request, worked, std::get<loan_summary<money>>(summary), {}};
    if (std::optional<problem> refused = work_out_costs(loan, worked_needs()))
        return *refused;
    return summary_record_of(loan);
}

template judged<summary_record<booking::unrounded>> summary_of<booking::unrounded>(const loan_request&);
template judged<summary_record<booking::whole_cents>> summary_of<booking::whole_cents>(const loan_request&);

namespace {

template <booking books>
judged<worked_loan> work_out_as(std::shared_ptr<const loan_request> request,
                                const worked_needs& needs)
{
    auto worked = work_out_in<books>(*request, needs);
    if (const problem* refused = std::get_if<problem>(&worked))
        return *refused;
    return worked_loan{std::move(request), std::move(std::get<worked_in<books>>(worked))};
}

} // namespace

judged<worked_loan> work_out(std::shared_ptr<const loan_request> request,
                             const worked_needs& needs)
{
    if (request->books() == booking::whole_cents)
        return work_out_as<booking::whole_cents>(std::move(request), needs);
    return work_out_as<booking::unrounded>(std::move(request), needs);
}

void write_worked(std::ostream& stream, const worked_loan& loan, const report_layout& layout)
{
    output_buffer out(stream);
    std::visit([&](const auto& worked) { write_in(out, worked, layout); }, loan.books);
    out.flush_all();
}

std::optional<problem> write_report(std::ostream& out, const loan_request& request,
                                    const report_layout& layout)
{
    const judged<worked_loan> worked =
        work_out(std::make_shared<const loan_request>(request), needs_of(layout));
    if (const problem* refused = std::get_if<problem>(&worked))
        return *refused;
    write_worked(out, std::get<worked_loan>(worked), layout);
    return std::nullopt;
}
