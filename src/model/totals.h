#pragma once

#include <optional>
#include <variant>

#include "period_rows.h"

// Whether a period's row is a payment made: a holiday's is none, wherever
// payments are counted (an interest-only period at 0 % pays nothing and is
// one all the same: it is due).
template <typename Money>
bool is_payment_made(const period_row<Money>& row)
{
    return !row.holiday;
}

// A year of a loan: the sums of its months, and the balance at its end.
template <typename Money>
struct year_row {
    int year = 0;
    int payments = 0; // made: a holiday's periods are none
    Money paid{};
    Money interest{};
    Money principal{};
    Money closing{};
    Money extra{};             // the prepaid part of the payments
    double rate_percent = 0.0; // the rate in force in the year's last month
};

// The years of a loan, rolled up from its months as they are made. The sums
// do not overflow once summarize() has accepted the loan.
template <booking books>
class loan_years {
public:
    using money = money_of<books>;
    using row_type = year_row<money>;

    explicit loan_years(const period_rows<books>& months) : months_(months)
    {
        waiting_ = months_.next(month_);
    }

    // Fills `row` with the next year and returns true; false after the last.
    bool next(row_type& row)
    {
        if (!waiting_)
            return false;
        row = row_type();
        row.year = month_.year;
        do {
            row.payments += is_payment_made(month_) ? 1 : 0;
            row.paid += month_.payment;
            row.interest += month_.interest;
            row.principal += month_.principal;
            row.closing = month_.closing;
            row.extra += month_.extra;
            row.rate_percent = month_.rate_percent;
            waiting_ = months_.next(month_);
        } while (waiting_ && month_.year == row.year);
        return true;
    }

private:
    period_rows<books> months_;
    period_row<money> month_;
    bool waiting_ = false;
};

// A loan's sums over all its months, in month order.
template <typename Money>
struct loan_summary {
    long long payments = 0; // made: a holiday's periods are none
    long long periods = 0;  // every period, holidays too: the last one's date
    Money paid{};
    Money interest{};
    Money principal{};
};

// Half a cent: a figure printed to the cent is right while its error is below this.
inline constexpr double half_a_cent = 0.005;

// A bound on how far the figures of an unrounded loan, and every sum of them,
// lie from exact arithmetic on the loan's own rates per period, fed its rows
// in order. A balance carries its error into the next period multiplied by
// 1 + r, and each period adds three roundings of its own (the interest, the
// balance less the payment, and their sum, each within 2^-53 of its size) and
// the level payment's (four units of 2^-53 of it); a printed interest or
// principal is off by r times the balance's error and its own rounding; a sum
// of figures by the errors of its terms and a rounding of its running size at
// each addition. The bound is first order: its error terms are
// products of the 2^-53 roundings, far below a cent at any bound below one.
class rounding_bound {
public:
    rounding_bound() = default;

    void take(const period_row<double>& row);

    // The largest error of any figure or sum of figures taken so far.
    double largest() const { return largest_; }

private:
    double balance_ = 0.0;        // the error of the balance
    double terms_ = 0.0;          // the errors of the figures summed so far
    double size_ = 0.0;           // the sizes of the figures summed so far
    double running_sizes_ = 0.0;  // size_ summed at every addition
    double largest_ = 0.0;
};

// Why a loan's schedule cannot be written.
enum class schedule_fault {
    balance_not_finite,   // a balance past the largest double
    paid_not_finite,      // the sum of the payments past it
    interest_not_finite,  // the sum of the interest past it
    principal_not_finite, // the sum of the principal past it
    beyond_cents,         // a figure, or a sum of figures, past 64-bit cents
    beyond_precision,     // unrounded figures that may be off by half a cent or more
};

// The message for a fault: one line, without the program's name.
const char* fault_message(schedule_fault fault);

// Walks every month of a loan once: its summary, or the first figure that
// could not be printed, nor any sum of figures that a report may print (a
// year's or the whole loan's), nor, unrounded, carried to the cent.
template <booking books>
std::variant<loan_summary<money_of<books>>, schedule_fault> summarize(period_rows<books> months);
