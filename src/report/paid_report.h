#pragma once

#include <memory>
#include <optional>

#include "loan_report.h"
#include "messages.h"
#include "output_buffer.h"
#include "paid_loan.h"
#include "paid_text.h"
#include "payoff.h"

// A payment history the request opens, checked against its contract before
// a byte is written: its payments, which each writing walks again, their
// totals and, with a payoff date, what settles the loan on it.
template <booking books>
struct checked_history {
    std::shared_ptr<payment_source> payments;
    paid_terms<money_of<books>> terms;
    paid_text::paid_totals<money_of<books>> totals;
    std::optional<payoff_figures<money_of<books>>> payoff;
};

// Opens the history of `contract`'s request, once the loan's own figures are
// sound, and walks it once to check it all: every payment split, and, as of
// the last payment, how far it is ahead of `contract`, the schedule the same
// options print. The problem of one that cannot be used.
template <booking books>
judged<checked_history<books>> check_history(const loan_report<books>& contract);

// Writes the loan as it was actually paid, `history` walked once more, in
// `layout` (rows; a row a year, every calendar year from the loan date's to
// the last payment's; the totals alone with the summary; a journal; or,
// with a payoff date, what settles the loan on it).
template <booking books>
void write_paid(output_buffer& out, const loan_report<books>& contract,
                const checked_history<books>& history, const report_layout& layout);
