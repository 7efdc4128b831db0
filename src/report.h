#pragma once

#include <optional>
#include <ostream>

#include "loan.h"
#include "messages.h"
#include "months.h"
#include "output_buffer.h"
#include "totals.h"

enum class report_format { table, csv, json };

struct report_layout {
    report_format format = report_format::table;
    bool yearly = false; // a row a year instead of a row a month
};

// A loan as the command line has judged it, ready to be worked out.
struct loan_request {
    loan_figures figures;
    booking books = booking::unrounded;
    std::optional<double> extra; // principal paid with every payment, as given
    // In whole cents, the amount and the extra payment rounded from the
    // digits typed.
    cent_count amount_cents = 0;
    cent_count extra_cents = 0;
};

// A loan worked out in one booking: what every writer reads besides the rows.
template <booking books>
struct loan_report {
    using money = money_of<books>;

    const loan_request& request;
    loan_plan<money> plan;
    loan_summary<money> summary;
    // With an extra payment, what it saves against the same loan without it.
    long long payments_saved = 0;
    money interest_saved{};

    bool extra_given() const { return request.extra.has_value(); }
    loan_months<books> months() const { return loan_months<books>(plan); }
};

// Works `loan` out and writes its whole schedule to `out` in `layout`, with
// its totals and what an extra payment saves. Nothing is written for a loan
// that has no payment or a figure that cannot be printed: that problem is
// returned instead. Throws output_failure if `out` fails, and stops there.
std::optional<problem> write_report(std::ostream& out, const loan_request& loan,
                                    const report_layout& layout);
