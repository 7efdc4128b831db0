#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "dates.h"
#include "home_costs.h"
#include "loan.h"
#include "payment_source.h"
#include "period_rows.h"
#include "plan.h"

// What the command line asks for, once every word of it is checked: the one
// value its front end hands the model and the writers.

enum class report_format { table, csv, json, ledger, beancount, svg };

// Whether `format` is a plain-text accounting journal, whose entries are
// dated and book money that changed hands.
inline bool is_journal(report_format format)
{
    return format == report_format::ledger || format == report_format::beancount;
}

// A chart's size in pixels.
struct chart_size {
    int width = 800;
    int height = 480;
};

// The accounts of a journal, in the order --accounts names them.
struct journal_accounts {
    std::string loan = "liabilities:loan";
    std::string interest = "expenses:interest";
    std::string paying = "assets:bank"; // the one the payments come from
    // A home's costs, each to an expense account of its own.
    std::string tax = "expenses:property tax";
    std::string insurance = "expenses:home insurance";
    std::string dues = "expenses:hoa";
    std::string pmi = "expenses:mortgage insurance";
};

// How a worked loan is shown, apart from the loan itself: a loan worked out
// once can be written in any of them.
struct report_layout {
    report_format format = report_format::table;
    bool yearly = false;  // a row a year instead of a row a month
    chart_size size;      // of a chart
    bool summary = false; // the loan's figures without its rows
    journal_accounts accounts;
    std::string commodity; // written with every amount of a journal, if given
};

// Which figure was worked out from the payment, if any.
enum class solved_figure { none, amount, rate, term };

// A home's price and what it costs besides its loan, as the command line
// has judged them: what the periods charge, and what the reports say of it.
struct home_request {
    std::optional<cent_count> price;
    std::optional<cent_count> down; // the down payment, where it gave the amount
    bool tax = false;               // each cost, where given
    bool insurance = false;
    bool dues = false;
    std::optional<double> pmi_percent; // the mortgage insurance's yearly rate
    double pmi_until_percent = 78.0;   // of the price: charged while above it
    home_costs costs;

    // Whether the periods charge a home's costs, and the rows show them.
    bool charged() const { return tax || insurance || dues || pmi_percent.has_value(); }
};

// A refinance: after payment `after` the balance is borrowed again at
// `rate_percent` over `years`, as often as the loan pays, in its books, with
// `costs` paid up front.
struct refinance_terms {
    int after = 0;
    double rate_percent = 0.0;
    decimal_rate rate_decimal; // the rate's digits as typed, for whole cents
    int years = 0;
    double costs = 0.0;
    cent_count costs_cents = 0;   // in whole cents, rounded from the digits typed,
    bool costs_fit_cents = false; // where they fit 64-bit integers, in either books
};

// A payment history, opened and judged only when its loan is worked out, so
// that the loan's own refusals come before the history's: its payments, or
// the problem of the first thing in it that cannot be used.
using history_opener = std::function<judged<std::unique_ptr<payment_source>>()>;

// A loan as the command line has judged it, ready to be worked out.
struct loan_request {
    loan_figures figures;
    // In whole cents, the amount rounded from the digits typed.
    cent_count amount_cents = 0;
    // A payment given, the loan's own instead of the level one; in whole
    // cents, rounded from the digits typed.
    std::optional<double> payment;
    cent_count payment_cents = 0;
    solved_figure solved = solved_figure::none;
    int rate_digits = 0; // a solved rate is shown with these significant digits
    repayment method = repayment::level;
    std::optional<double> fees; // charges when the loan is made: the APR is stated
    cent_count fees_cents = 0;  // in whole cents, rounded from the digits typed
    std::optional<civil_date> start; // the first payment's date: rows carry dates
    std::optional<civil_date> payoff; // by the day: what settles the loan on this date
    history_opener paid_history; // a payment history: the loan as it was paid
    std::optional<refinance_terms> refinance; // a statement of its own
    home_request home;
    // What changes period by period, in the money of the booking chosen,
    // judged once into it: its type is the booking.
    std::variant<loan_changes<double>, loan_changes<cent_count>> changes;

    booking books() const
    {
        return changes.index() == 0 ? booking::unrounded : booking::whole_cents;
    }
    void book_in_whole_cents() { changes = loan_changes<cent_count>(); }
    bool extras_given = false; // an --extra, even of zero: what it saves is stated
    bool lumps_given = false;
};

// The changes of `request`, which is booked in `books`.
template <booking books>
const loan_changes<money_of<books>>& changes_of(const loan_request& request)
{
    return std::get<loan_changes<money_of<books>>>(request.changes);
}

