#pragma once

#include <string>

#include "chart.h"
#include "loan_report.h"
#include "output_buffer.h"
#include "paid_loan.h"
#include "paid_text.h"

// A loan's schedule, or a history of payments, drawn from the same rows as
// every other format writes.

// The chart of `loan` over its time, without its figures: its title, axis,
// and the size and money's name `layout` gives it. The time of a payment is
// its number, or its date's where the first payment's is known.
template <booking books>
chart chart_of(const loan_report<books>& loan, const report_layout& layout);

// Writes `loan` as an SVG chart: its balance above, each payment's interest
// and principal below (each year's, with a yearly layout, under the balance
// at each year's end).
template <booking books>
void write_svg(output_buffer& out, const loan_report<books>& loan, const report_layout& layout);

// Writes a history as an SVG chart by its dates: its balance against the
// balance `contract` expected, over the history's time, and each payment's
// (or each calendar year's) interest and principal below.
template <booking books>
void write_paid_svg(output_buffer& out, paid_rows<books>& rows, const loan_report<books>& contract,
                    const paid_text::paid_totals<money_of<books>>& totals,
                    const report_layout& layout);

// The words that state `loan`, as the table's title line has them.
template <booking books>
std::string loan_line(const loan_report<books>& loan);
