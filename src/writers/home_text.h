#pragma once

#include "loan_report.h"
#include "output_buffer.h"

// A home's costs in words, under a table's title and after its totals.

// Writes the first payment's whole cost and its parts on a line, and an
// empty line, where the loan charges a home's costs: "Monthly cost 3200.44:
// payment 2275.44, tax 400.00, ...".
template <booking books>
void write_cost_text(output_buffer& out, const loan_report<books>& loan);

// Writes when mortgage insurance stops and what it cost in all, where it is
// asked for.
template <booking books>
void write_pmi_text(output_buffer& out, const loan_report<books>& loan);
