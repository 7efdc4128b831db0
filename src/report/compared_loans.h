#pragma once

#include <variant>
#include <vector>

#include "break_even.h"
#include "loan_report.h"
#include "output_buffer.h"
#include "request.h"

// The loans of a comparison, worked out, as its writer takes them.

// A loan worked out for the comparison, in its own books: its plan, sums and
// APR.
using compared_loan =
    std::variant<loan_report<booking::unrounded>, loan_report<booking::whole_cents>>;

// The fees a loan is charged, in its books: a cost of the loan from the start.
template <booking books>
money_of<books> fees_of(const loan_report<books>& loan)
{
    if constexpr (books == booking::whole_cents)
        return loan.request.fees_cents;
    else
        return loan.request.fees.value_or(0.0);
}

// Writes `loans` and the break-even of each after the first against it
// (`evens`, one a loan, the first's unused) in `layout`'s format: table, CSV,
// JSON or a chart.
void write_compared(output_buffer& out, const std::vector<compared_loan>& loans,
                    const std::vector<break_even>& evens, const report_layout& layout);

// Writes `loans` as one SVG chart of `layout`'s size and money: each loan's
// balance above, its cost so far below (its fees, interest and mortgage
// insurance, as `evens` count them) with its break-even marked, on one time
// axis (their payments' numbers, or their dates where every loan has them).
void write_compared_chart(output_buffer& out, const std::vector<compared_loan>& loans,
                          const std::vector<break_even>& evens, const report_layout& layout);
