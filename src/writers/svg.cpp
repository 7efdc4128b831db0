#include "svg.h"

#include <algorithm>
#include <sstream>

#include "dates.h"
#include "loan_text.h"

namespace {

// Feeds a chart's samples a period at a time, or a year at a time: a year's
// parts summed and its balance at its end.
class sample_feed {
public:
    sample_feed(pixel_samples& samples, bool yearly, double start)
        : samples_(samples), yearly_(yearly), start_(start)
    {
    }

    void add(long long year, double end, double interest, double principal, double closing)
    {
        if (held_ && year != year_)
            flush();
        year_ = year;
        end_ = end;
        interest_ += interest;
        principal_ += principal;
        closing_ = closing;
        held_ = true;
        if (!yearly_)
            flush();
    }

    void flush()
    {
        if (!held_)
            return;
        samples_.add(start_, end_, interest_, principal_, closing_);
        start_ = end_;
        interest_ = principal_ = 0.0;
        held_ = false;
    }

private:
    pixel_samples& samples_;
    bool yearly_;
    double start_;
    long long year_ = 0;
    double end_ = 0.0;
    double interest_ = 0.0;
    double principal_ = 0.0;
    double closing_ = 0.0;
    bool held_ = false;
};

// The day the money is received: the loan date by the day, else a period
// before the first payment.
civil_date received_on(const loan_request& request)
{
    return request.figures.days ? request.figures.days->loan_date
                                : payment_date(*request.start, 0, request.figures.basis);
}

// The time at which `row` is paid on `loan`'s chart (see chart_of).
template <booking books>
double time_of(const loan_report<books>& loan, const period_row<money_of<books>>& row)
{
    return loan.request.start ? time_in_years(row.date) : static_cast<double>(row.period);
}

} // namespace

template <booking books>
std::string loan_line(const loan_report<books>& loan)
{
    std::ostringstream words;
    output_buffer out(words);
    out.put("Loan ");
    write_loan_words(out, loan);
    out.flush();
    return words.str();
}

template <booking books>
chart chart_of(const loan_report<books>& loan, const report_layout& layout)
{
    const chart_size& size = layout.size;
    chart drawn;
    drawn.title = {loan_line(loan)};
    drawn.width = size.width;
    drawn.height = size.height;
    drawn.unit = layout.commodity;
    if (loan.request.start) {
        drawn.time = chart_time::years;
        drawn.from = time_in_years(received_on(loan.request));
        const std::optional<civil_date> last = loan.paid_off();
        drawn.to = last ? time_in_years(*last) : drawn.from;
    } else {
        drawn.from = 0.0;
        drawn.to = static_cast<double>(loan.summary.periods);
    }
    return drawn;
}

template <booking books>
void write_svg(output_buffer& out, const loan_report<books>& loan, const report_layout& layout)
{
    const chart_size& size = layout.size;
    const bool yearly = layout.yearly;
    chart drawn = chart_of(loan, layout);
    pixel_samples samples(drawn.from, drawn.to, most_plot_pixels(size.width),
                          {drawn.from, units_of(loan.plan.amount)});
    sample_feed feed(samples, yearly, drawn.from);
    period_rows<books> periods = loan.rows();
    period_row<money_of<books>> row;
    while (periods.next(row))
        feed.add(row.year, time_of(loan, row), units_of(row.interest), units_of(row.principal),
                 units_of(row.closing));
    feed.flush();
    drawn.balances.push_back({"Balance", samples.balance(), false});
    drawn.bars = samples.bars();
    drawn.lower_name = yearly ? "Each year" : "Each payment";
    write_chart(out, drawn);
}

template <booking books>
void write_paid_svg(output_buffer& out, paid_rows<books>& rows, const loan_report<books>& contract,
                    const paid_text::paid_totals<money_of<books>>& totals,
                    const report_layout& layout)
{
    using money = money_of<books>;
    const chart_size& size = layout.size;
    const bool yearly = layout.yearly;
    // A history is split by the day: its contract has dates, and the chart
    // runs to its last payment, or a day on where it is the loan's own day.
    chart drawn = chart_of(contract, layout);
    const long long received = day_number(received_on(contract.request));
    drawn.to = time_in_years(date_of_day(std::max(day_number(totals.last), received + 1)));
    const double amount = units_of(contract.plan.amount);
    pixel_samples samples(drawn.from, drawn.to, most_plot_pixels(size.width), {drawn.from, amount});
    sample_feed feed(samples, yearly, drawn.from);
    paid_row<money> row;
    while (std::get<bool>(rows.next(row)))
        feed.add(row.date.year, time_in_years(row.date), units_of(row.interest),
                 units_of(row.principal), units_of(row.closing));
    feed.flush();
    // The contract's balance over the same time, sampled as the history is.
    pixel_samples expected(drawn.from, drawn.to, most_plot_pixels(size.width),
                           {drawn.from, amount});
    period_rows<books> due = contract.rows();
    period_row<money> scheduled;
    for (double start = drawn.from; due.next(scheduled) && scheduled.date <= totals.last;) {
        const double end = time_in_years(scheduled.date);
        expected.add(start, end, 0.0, 0.0, units_of(scheduled.closing));
        start = end;
    }
    drawn.balances.push_back({"Balance as paid", samples.balance(), false});
    drawn.balances.push_back({"Balance by contract", expected.balance(), true});
    drawn.bars = samples.bars();
    drawn.lower_name = yearly ? "Each year" : "Each payment";
    write_chart(out, drawn);
}

template std::string loan_line(const loan_report<booking::unrounded>&);
template chart chart_of(const loan_report<booking::unrounded>&, const report_layout&);
template void write_svg(output_buffer&, const loan_report<booking::unrounded>&, const report_layout&);
template void write_paid_svg(output_buffer&, paid_rows<booking::unrounded>&, const loan_report<booking::unrounded>&,
                             const paid_text::paid_totals<money_of<booking::unrounded>>&,
                             const report_layout&);
template std::string loan_line(const loan_report<booking::whole_cents>&);
template chart chart_of(const loan_report<booking::whole_cents>&, const report_layout&);
template void write_svg(output_buffer&, const loan_report<booking::whole_cents>&, const report_layout&);
template void write_paid_svg(output_buffer&, paid_rows<booking::whole_cents>&, const loan_report<booking::whole_cents>&,
                             const paid_text::paid_totals<money_of<booking::whole_cents>>&,
                             const report_layout&);
