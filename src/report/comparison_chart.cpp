#include "compared_loans.h"

#include <algorithm>
#include <string>
#include <vector>

#include "svg.h"

void write_compared_chart(output_buffer& out, const std::vector<compared_loan>& loans,
                          const std::vector<break_even>& evens, const report_layout& layout)
{
    const chart_size& size = layout.size;
    chart drawn;
    drawn.width = size.width;
    drawn.height = size.height;
    drawn.lower_name = "Cost so far";
    drawn.marks_name = "Break-even";
    const bool dated = std::all_of(loans.begin(), loans.end(), [](const compared_loan& loan) {
        return std::visit([](const auto& l) { return l.request.start.has_value(); }, loan);
    });
    // One time axis for all, from the first received to the last paid: by
    // dates where every loan has them, else by payments (a loan compared at
    // another frequency has them).
    drawn.time = dated ? chart_time::years : chart_time::payments;
    std::vector<double> received; // each loan's start on the axis
    for (std::size_t at = 0; at < loans.size(); ++at) {
        std::visit(
            [&](const auto& loan) {
                const chart own = chart_of(loan, layout);
                const double from = dated ? own.from : 0.0;
                received.push_back(from);
                const double to = dated ? own.to : static_cast<double>(loan.summary.periods);
                drawn.from = at == 0 ? from : std::min(drawn.from, from);
                drawn.to = at == 0 ? to : std::max(drawn.to, to);
                if (at == 0)
                    drawn.unit = own.unit;
            },
            loans[at]);
    }
    const int pixels = most_plot_pixels(size.width);
    for (std::size_t at = 0; at < loans.size(); ++at) {
        std::visit(
            [&](const auto& loan) {
                using money = typename std::decay_t<decltype(loan)>::money;
                const std::string name = "Loan " + std::to_string(at + 1);
                // "Loan 1: 200000.00 at ...", the loan's own line after its number.
                drawn.title.push_back(name + ":" + loan_line(loan).substr(4));
                double start = received[at];
                // Its cost so far as its break-even counts it, from its fees;
                // where it breaks even, marked at that point: its date, or on
                // an axis of payments its payment, where it has one.
                const break_even& even = evens[at];
                const bool marked = at > 0 && even.reached && (dated ? even.date.has_value() : even.period > 0);
                const double even_time = !marked ? 0.0 : dated ? time_in_years(*even.date) : even.period;
                cost_so_far<double> cost(fees_of(loan));
                double cost_at_even = cost.value();
                pixel_samples balance(drawn.from, drawn.to, pixels,
                                      {start, units_of(loan.plan.amount)});
                pixel_samples costs(drawn.from, drawn.to, pixels, {start, cost.value()});
                period_rows<std::decay_t<decltype(loan)>::books_of> periods = loan.rows();
                period_row<money> row;
                while (periods.next(row)) {
                    const double end = dated ? time_in_years(row.date) : row.period;
                    cost.add(row);
                    balance.add(start, end, 0.0, 0.0, units_of(row.closing));
                    costs.add(start, end, 0.0, 0.0, cost.value());
                    if (end <= even_time)
                        cost_at_even = cost.value();
                    start = end;
                }
                drawn.balances.push_back({name, balance.balance(), false});
                drawn.lower_lines.push_back({name, costs.balance(), false});
                if (marked)
                    drawn.lower_marks.push_back({at, {even_time, cost_at_even}});
            },
            loans[at]);
    }
    write_chart(out, drawn);
}
