#pragma once

#include "output_buffer.h"
#include "loan_report.h"

// Writes `loan` as a table for a person: a line that states the loan, the
// column titles, a row a month (or a year) with every figure right-aligned
// under its title, the totals and, with an extra payment, what it saves; a
// summary's without its rows.
template <booking books>
void write_table(output_buffer& out, const loan_report<books>& loan, const report_layout& layout);
