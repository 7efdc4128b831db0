#include "compared_loans.h"

#include <algorithm>
#include <string>
#include <vector>

#include "svg.h"

void write_compared_chart(output_buffer& out, const std::vector<compared_loan>& loans,
                          const chart_size& size)
{
    chart drawn;
    drawn.width = size.width;
    drawn.height = size.height;
    drawn.lower_name = "Interest so far";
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
                const chart own = chart_of(loan, size);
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
                pixel_samples balance(drawn.from, drawn.to, pixels,
                                      {start, units_of(loan.plan.amount)});
                pixel_samples interest(drawn.from, drawn.to, pixels, {start, 0.0});
                period_rows<std::decay_t<decltype(loan)>::books_of> periods = loan.rows();
                period_row<money> row;
                double so_far = 0.0;
                while (periods.next(row)) {
                    const double end = dated ? time_in_years(row.date) : row.period;
                    so_far += units_of(row.interest);
                    balance.add(start, end, 0.0, 0.0, units_of(row.closing));
                    interest.add(start, end, 0.0, 0.0, so_far);
                    start = end;
                }
                drawn.balances.push_back({name, balance.balance(), false});
                drawn.lower_lines.push_back({name, interest.balance(), false});
            },
            loans[at]);
    }
    write_chart(out, drawn);
}
