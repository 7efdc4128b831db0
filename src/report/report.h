#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <variant>

#include "loan_report.h"
#include "messages.h"
#include "output_buffer.h"
#include "paid_report.h"
#include "plan_of.h"
#include "payoff.h"
#include "refinance.h"
#include "request.h"
#include "summary_record.h"
#include "writer_needs.h"

// A loan worked out in one booking, with what its statement states besides
// the loan: a refinance's or a payoff's figures, or its history checked.
template <booking books>
struct worked_in {
    loan_report<books> loan;
    std::optional<refinance_figures<money_of<books>>> refinance;
    std::optional<payoff_figures<money_of<books>>> payoff;
    std::optional<checked_history<books>> history;
};

// A loan worked out, to be written in any layout as often as asked. It holds
// the request it came from, into whose changes and home costs its plan
// points, so it stays whole when copied or moved and after the caller's
// request is gone; a history's payments are shared by its copies.
struct worked_loan {
    std::shared_ptr<const loan_request> request;
    std::variant<worked_in<booking::unrounded>, worked_in<booking::whole_cents>> books;
};

// Works `request` out in its books: its plan, its checks and sums (as
// `needs` asks), what prepaying saves, the holidays' cost and the APR, or a
// refinance's or a payoff's figures, or its history opened and checked.
// The problem of a loan that has no payment, a figure that cannot be
// printed, or a statement that cannot be made.
judged<worked_loan> work_out(std::shared_ptr<const loan_request> request,
                             const worked_needs& needs);

// Writes `loan`, worked out for at least what needs_of(`layout`) asks, in
// `layout`: its whole schedule with its totals, or its statement. Throws
// output_failure if `out` fails, and stops there.
void write_worked(std::ostream& out, const worked_loan& loan, const report_layout& layout);

// Works `loan` out and writes it in `layout`. Nothing is written for a loan
// that cannot be worked out: that problem is returned instead. Throws
// output_failure if `out` fails, and stops there.
std::optional<problem> write_report(std::ostream& out, const loan_request& loan,
                                    const report_layout& layout);

// The summary of the loan `request` states, worked out in `books` as -s
// states it (its sums, what prepaying saves, the holidays' cost, the APR),
// or the problem that keeps it from being stated. Its plan's history,
// payoff and refinance are not read.
template <booking books>
judged<summary_record<books>> summary_of(const loan_request& request);
