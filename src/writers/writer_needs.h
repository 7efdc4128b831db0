#pragma once

#include "request.h"

// What a writer needs worked out before its first byte besides the loan's
// plan and checks: the work-out makes the walks asked for and no others.
struct worked_needs {
    // The least and most figure of every column (and, with `of_years`, of
    // every year's), by which a table measures its widths without
    // formatting each row twice.
    bool extremes = false;
    bool of_years = false;
    // The loan's sums. Without them the checks too are skipped where
    // nothing can fail (sound_without_walk), and the sums are left empty.
    bool sums = true;
    // What prepaying saves and what the holidays cost, which a loan's own
    // figures state.
    bool savings = true;
    // The APR even of a loan without fees, where offers are weighed by it;
    // fees and a flat rate state it always.
    bool apr = false;
};

// What the writer of `layout` needs.
inline worked_needs needs_of(const report_layout& layout)
{
    worked_needs needs;
    switch (layout.format) {
    case report_format::table:
        needs.extremes = true;
        needs.of_years = layout.yearly;
        break;
    case report_format::csv:
        // Its rows print no sum; its summary is nothing but sums.
        needs.sums = layout.summary;
        break;
    case report_format::json:
    case report_format::ledger:
    case report_format::beancount:
    case report_format::svg:
        break;
    }
    return needs;
}
