#pragma once

#include <istream>
#include <ostream>

#include "loan_math.h"

// One month of a loan, in currency units, unrounded.
struct month_row {
    int period = 0;         // 1 for the loan's first month
    int year = 0;           // 1 for its first twelve months
    int month = 0;          // 1 to 12 within the year
    double opening = 0.0;   // the balance owed at the start of the month
    double payment = 0.0;   // what is paid this month, any extra included
    double interest = 0.0;  // what the month adds to the opening balance
    double principal = 0.0; // payment - interest
    double closing = 0.0;   // the balance after the payment
};

// The months of a loan, in order: the one place where a schedule's arithmetic
// lives. Each month's interest is monthly_interest of its opening balance and
// the closing balance is (opening - paid) + interest. The last month pays
// opening + interest, so the loan closes at exactly zero: it is month
// 12 x `years` or, with an `extra` payment of principal, the first month whose
// opening + interest is no more than payment + extra. Checks nothing: figures
// that are not finite are yielded as they come.
class loan_months {
public:
    loan_months(double amount, double annual_rate, int years, double payment,
                double extra = 0.0);

    // Fills `row` with the next month and returns true; returns false once
    // the loan is repaid.
    bool next(month_row& row)
    {
        if (period_ == last_period_ || settled_)
            return false;
        ++period_;
        row.period = period_;
        row.year = year_of(period_);
        row.month = month_of(period_);
        row.opening = balance_;
        row.interest = monthly_interest(balance_, annual_rate_);
        const double paid = payment_ + extra_;
        settled_ = extra_ > 0.0 && row.opening + row.interest <= paid;
        if (period_ == last_period_ || settled_) {
            row.payment = row.opening + row.interest;
            row.closing = 0.0;
        } else {
            row.payment = paid;
            // Payment first, then interest: the order the balance has always
            // been carried in, so every month's figures stay the same bits.
            row.closing = (row.opening - paid) + row.interest;
        }
        row.principal = row.payment - row.interest;
        balance_ = row.closing;
        return true;
    }

private:
    double balance_;
    double annual_rate_;
    double payment_;
    double extra_;
    int last_period_;
    int period_ = 0;
    bool settled_ = false;
};

// How the dialogue's schedule pages ended.
enum class pages_end {
    done,          // every page was written
    not_finite,    // stopped before a line whose figures are not finite numbers
    write_failed,  // `out` failed; stopped before waiting for the user
};

// Writes the dialogue's schedule pages to `out`: for each year a header and
// twelve lines (the balance at the start of the month and its interest, with
// two decimals whatever `out`'s format), then a pause read from `in`. A page is
// written in one piece; nothing is flushed unless a pause may wait.
pages_end write_schedule(std::ostream& out, std::istream& in, loan_months months);

// Before a read that may wait for someone, what was written must show: flushes
// `out` unless `in` has ended or failed. False if `out` has failed.
bool shown_before_waiting(std::ostream& out, std::istream& in);
