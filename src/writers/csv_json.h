#pragma once

#include "output_buffer.h"
#include "loan_report.h"

// Writes `loan` as CSV: a header line, then a row a month (or a year), and
// no totals row, so that every column can be summed; a summary's figures
// alone.
template <booking books>
void write_csv(output_buffer& out, const loan_report<books>& loan, const report_layout& layout);

// Writes `loan` as one JSON document: its figures, its rows under
// "schedule" (none in a summary's), its "totals".
template <booking books>
void write_json(output_buffer& out, const loan_report<books>& loan, const report_layout& layout);

// Writes the loan's own figures and its plan, the start of its JSON
// document, left open for what follows.
template <booking books>
void write_json_figures(output_buffer& out, const loan_report<books>& loan);
