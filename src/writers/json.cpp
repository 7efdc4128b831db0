#include "csv_json.h"

#include "delimited_rows.h"
#include "field_names.h"
#include "json_field.h"
#include "loan_text.h"
#include "summary_record.h"
#include "methods.h"

namespace {

// What stands before a key: a line of its own in the document, or beside
// the key before it in an object on one line.
constexpr std::string_view on_a_line = ",\n  ";
constexpr std::string_view beside = ", ";

using json::put_field;

// A period of the plan under its monthly key and, for another frequency,
// beside it under a key of the frequency's own words: `, "month": 3` and
// `, "period": 3`. Monthly keys are kept so that scripts reading them go on.
void put_period(output_buffer& out, bool monthly, std::string_view before,
                std::string_view month_key, std::string_view period_key, int period)
{
    put_field(out, before, month_key, period);
    if (!monthly)
        put_field(out, beside, period_key, period);
}

// The plan as JSON: its changes as given, and where the payment due changes,
// each payment with the month it starts.
template <booking books>
void put_plan(output_buffer& out, const loan_report<books>& loan)
{
    const loan_changes<money_of<books>>& plan = loan.changes();
    const bool monthly = loan.request.figures.basis.monthly();
    // An array's objects, each after a comma but its first.
    const auto open = [&](std::size_t at) { out.put(at > 0 ? ", {" : "{"); };
    put_key(out, on_a_line, field::plan);
    put_key(out, "{", field::extras);
    out.put('[');
    for (std::size_t at = 0; at < plan.extras.size(); ++at) {
        open(at);
        put_field(out, "", field::amount, plan.extras[at].amount);
        put_period(out, monthly, beside, field::from_month, field::from_period,
                   plan.extras[at].from);
        put_period(out, monthly, beside, field::to_month, field::to_period, plan.extras[at].to);
        out.put('}');
    }
    put_key(out, "], ", field::lumps);
    out.put('[');
    for (std::size_t at = 0; at < plan.lumps.size(); ++at) {
        open(at);
        put_field(out, "", field::amount, plan.lumps[at].amount);
        put_period(out, monthly, beside, field::month, field::period, plan.lumps[at].period);
        out.put('}');
    }
    put_key(out, "], ", field::rate_changes);
    out.put('[');
    for (std::size_t at = 0; at < plan.rate_changes.size(); ++at) {
        open(at);
        put_key(out, "", field::rate_percent);
        out.put_rate(plan.rate_changes[at].rate_percent);
        put_period(out, monthly, beside, field::month, field::period,
                   plan.rate_changes[at].period);
        out.put('}');
    }
    put_period(out, monthly, "], ", field::interest_only_months, field::interest_only_periods,
               plan.interest_only);
    if (plan.balloon > 0) {
        put_period(out, monthly, beside, field::balloon_month, field::balloon_period,
                   plan.balloon);
    } else {
        put_key(out, beside, field::balloon_month);
        out.put("null");
        if (!monthly) {
            put_key(out, beside, field::balloon_period);
            out.put("null");
        }
    }
    put_key(out, beside, field::recast);
    out.put(plan.recast ? "true" : "false");
    put_key(out, beside, field::holidays);
    out.put('[');
    for (std::size_t at = 0; at < plan.holidays.size(); ++at) {
        open(at);
        put_period(out, monthly, "", field::from_month, field::from_period,
                   plan.holidays[at].from);
        put_period(out, monthly, beside, field::to_month, field::to_period, plan.holidays[at].to);
        out.put('}');
    }
    out.put("]}");
    if (!payments_may_change(plan))
        return;
    put_key(out, on_a_line, field::scheduled_payments);
    out.put('[');
    bool first = true;
    walk_payment_changes(loan, [&](const payment_change<money_of<books>>& change) {
        if (change.interest_only)
            return;
        out.put(first ? "{" : ", {");
        first = false;
        put_period(out, monthly, "", field::from_month, field::from_period, change.period);
        put_field(out, beside, field::payment, change.payment);
        put_key(out, beside, field::rate_percent);
        out.put_rate(change.rate_percent);
        out.put('}');
    });
    out.put(']');
}


// The loan's own figures: amount, rate, term and payment, how it is booked,
// what was solved, and its dates. A monthly loan keeps the keys it always
// had, its term in `months` and its `monthly_payment`.
template <booking books>
void put_figures(output_buffer& out, const summary_record<books>& record)
{
    const bool monthly = record.periods_per_year == months_per_year;
    put_field(out, "{\n  ", field::amount, record.amount);
    put_key(out, on_a_line, field::rate_percent);
    out.put_rate(record.rate_percent);
    put_field(out, on_a_line, field::years, record.years);
    put_field(out, on_a_line, monthly ? field::months : field::periods, record.periods);
    if (!monthly)
        put_field(out, on_a_line, field::periods_per_year, record.periods_per_year);
    put_field(out, on_a_line, field::compounded_per_year, record.compounded_per_year);
    put_field(out, on_a_line, monthly ? field::monthly_payment : field::payment, record.payment);
    if (record.method != method_name(repayment::level))
        put_field(out, on_a_line, field::method, record.method);
    put_field(out, on_a_line, field::principal_part, record.principal_part);
    put_field(out, on_a_line, field::flat_interest, record.flat_interest);
    put_field(out, on_a_line, field::rounding, record.rounding);
    put_field(out, on_a_line, field::extra, record.extra);
    put_field(out, on_a_line, field::solved, record.solved);
    if (record.start) {
        put_field(out, on_a_line, field::start, *record.start);
        put_field(out, on_a_line, field::paid_off, record.paid_off);
    }
    if (record.day_count) {
        put_field(out, on_a_line, field::day_count, *record.day_count);
        put_field(out, on_a_line, field::loan_date, *record.loan_date);
    }
}

// The home's price, its yearly costs and mortgage insurance as given, the
// first payment's whole cost and its parts, and when the insurance stops.
template <booking books>
void put_home(output_buffer& out, const loan_report<books>& loan,
              const summary_record<books>& record)
{
    put_field(out, on_a_line, field::price, record.price);
    put_field(out, on_a_line, field::down_payment, record.down_payment);
    const home_request& home = loan.request.home;
    if (!home.charged())
        return;
    const home_costs& costs = home.costs;
    // The keys of an object, each after a comma but its first.
    bool first_key = true;
    const auto name = [&](std::string_view key) {
        put_key(out, first_key ? "" : beside, key);
        first_key = false;
    };
    const auto key = [&](bool given, std::string_view key, cent_count cents) {
        if (given) {
            name(key);
            out.put_money(cents);
        }
    };
    put_key(out, on_a_line, field::home_costs);
    out.put('{');
    const bool pmi = home.pmi_percent.has_value();
    key(home.tax, field::yearly_tax, costs.yearly_tax);
    key(home.insurance, field::yearly_insurance, costs.yearly_insurance);
    key(home.dues, field::monthly_hoa, costs.yearly_dues / 12);
    if (pmi) {
        name(field::pmi_rate_percent);
        out.put_rate(*home.pmi_percent);
        name(field::pmi_until_percent);
        out.put_rate(home.pmi_until_percent);
        key(true, field::pmi_threshold, costs.pmi_threshold);
        key(true, field::pmi_premium, costs.pmi_premium);
        name(field::pmi_payments);
        out.put_whole(loan.summary.pmi_periods);
        name(field::pmi_stops_at_payment);
        if (loan.summary.pmi_stops == 0) {
            out.put("null");
        } else {
            out.put_whole(loan.summary.pmi_stops);
            if (const std::optional<civil_date> when = loan.pmi_stop_date()) {
                name(field::pmi_stops_on);
                json::put_quoted(out, *when);
            }
        }
    }
    out.put('}');
    if (const std::optional<period_row<money_of<books>>> first = loan.first_row()) {
        put_key(out, on_a_line, field::first_payment_cost);
        out.put('{');
        first_key = true;
        name(field::payment);
        out.put_money(first->payment);
        key(home.tax, field::tax, first->home.tax);
        key(home.insurance, field::insurance, first->home.insurance);
        key(home.dues, field::hoa, first->home.dues);
        key(pmi, field::pmi, first->home.pmi);
        key(true, field::total, first->total);
        out.put('}');
    }
}

// The sums over the whole loan, what prepaying saved, and the APR.
template <booking books>
void put_totals(output_buffer& out, const summary_record<books>& record)
{
    put_key(out, on_a_line, field::totals);
    put_field(out, "{", field::payments, record.payments);
    put_field(out, beside, field::paid, record.paid);
    put_field(out, beside, field::interest, record.interest);
    put_field(out, beside, field::principal, record.principal);
    if (record.payments_saved) {
        put_field(out, beside, field::payments_saved, *record.payments_saved);
        put_field(out, beside, field::interest_saved, *record.interest_saved);
    }
    put_field(out, beside, field::holiday_cost, record.holiday_cost);
    if (record.escrow) {
        put_field(out, beside, field::escrow, *record.escrow);
        put_field(out, beside, field::pmi, *record.pmi);
        put_field(out, beside, field::total, *record.total);
    }
    out.put('}');
    if (record.apr_percent) {
        put_key(out, on_a_line, field::apr_percent);
        put_found_rate(out, *record.apr_percent);
        put_key(out, on_a_line, field::effective_annual_percent);
        put_found_rate(out, *record.effective_annual_percent);
    }
}

// The document up to its rows: the loan's figures, a home's costs, the plan.
template <booking books>
void put_opening(output_buffer& out, const loan_report<books>& loan,
                 const summary_record<books>& record)
{
    put_figures(out, record);
    put_home(out, loan, record);
    if (!loan.changes().empty())
        put_plan(out, loan);
}

} // namespace

template <booking books>
void write_json_figures(output_buffer& out, const loan_report<books>& loan)
{
    put_opening(out, loan, summary_record_of(loan));
}

template <booking books>
void write_json(output_buffer& out, const loan_report<books>& loan, const report_layout& layout)
{
    const bool yearly = layout.yearly;
    const summary_record<books> record = summary_record_of(loan);
    put_opening(out, loan, record);
    if (!layout.summary) {
        put_key(out, on_a_line, field::schedule);
        out.put('[');
        delimited::write_rows(out, loan, yearly,
                              yearly ? delimited::json_years : delimited::json_months);
        out.put("\n  ]");
    }
    put_totals(out, record);
    out.put("\n}\n");
}

template void write_json_figures(output_buffer&, const loan_report<booking::unrounded>&);
template void write_json_figures(output_buffer&, const loan_report<booking::whole_cents>&);
template void write_json(output_buffer&, const loan_report<booking::unrounded>&,
                         const report_layout&);
template void write_json(output_buffer&, const loan_report<booking::whole_cents>&,
                         const report_layout&);
