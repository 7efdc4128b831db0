#pragma once

#include <optional>

#include "dates.h"
#include "messages.h"
#include "output_buffer.h"
#include "loan_report.h"

// What settles a loan on a day between its payments.
template <typename Money>
struct payoff_figures {
    civil_date date{};
    civil_date since{};  // the last payment due on or before `date`, or the loan date
    Money balance{};     // owed after that payment
    // A history's interest left unpaid by then, carried from before `since`:
    // owed, but no interest of the days since.
    std::optional<Money> unpaid;
    Money interest{};    // from `since` to `date` by the day count
    Money payoff{};      // balance + unpaid + interest
};

// The payoff of `loan` (worked out by the day) on `date`: the balance after
// the last payment due on or before it, every plan event up to then applied,
// and the interest since at the rate of the period it falls in; in whole
// cents rounded half away from zero. The problem of a day after the loan's
// last payment (the plan may repay it before its term), or of a figure that
// would not fit.
template <booking books>
judged<payoff_figures<money_of<books>>> payoff_of(const loan_report<books>& loan,
                                                  const civil_date& date);

// Writes the payoff as a statement of its own: the table's title and one
// line; CSV a header and one row; JSON the loan's figures and "payoff"; a
// history's unpaid interest apart from the interest since.
template <booking books>
void write_payoff(output_buffer& out, const loan_report<books>& loan,
                  const payoff_figures<money_of<books>>& payoff, report_format format);
