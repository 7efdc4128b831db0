#pragma once

#include "output_buffer.h"
#include "report.h"

// Writes in words, a line each, what the plan of `loan` changes and when:
// its prepayments, its interest-only months and balloon, and every month from
// which the rate or the payment due is new. Writes nothing for a loan with
// no plan.
template <booking books>
void write_plan_text(output_buffer& out, const loan_report<books>& loan);

// Writes what prepaying saves, a sentence on a line, for a loan with prepayments.
template <booking books>
void write_savings_text(output_buffer& out, const loan_report<books>& loan);
