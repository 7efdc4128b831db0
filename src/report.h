#pragma once

#include <ostream>
#include <string>

#include "answers.h"

enum class report_format { table, csv, json };

// A loan as the command line states it: its answers, and how to book it.
struct loan_terms : loan_answers {
    bool extra_given = false;
    double extra = 0.0; // principal paid with every payment, from the first month
    bool cents = false; // booked in whole cents, as a lender does
};

struct report_layout {
    report_format format = report_format::table;
    bool yearly = false; // a row a year instead of a row a month
};

// Writes the whole schedule of `loan` to `out` in `layout`, with its totals
// and, with an extra payment, what it saves. Returns an empty string once it
// is written, or, having written nothing, why it cannot be: no payment can be
// computed, a figure is not finite or does not fit whole cents, or an
// extra payment or whole cents make no sense for the amount. Checks nothing of
// `out`: its state tells whether the writing went through.
std::string write_report(std::ostream& out, const loan_terms& loan, const report_layout& layout);
