/*
 * Reads a loan's dates and holds them to the calendar a report can write. The three functions
 * share the day terms in the loan's figures: judge_days fills them, and the other two read them,
 * so it has to run first. The range check and the payoff also need the number of payments, so they
 * wait until the term is known.
 */
#include "loan_dates.h"

#include <string>

#include "date_text.h"
#include "frequencies.h"

std::optional<loan_refusal> judge_days(const loan_terms& terms, loan_request& loan)
{
    // Without a day count the day terms stay empty, which judge_dates takes to mean that the loan
    // is received one period before the first payment.
    if (!terms.day_count)
        return std::nullopt;
    day_terms days;
    days.convention = *terms.day_count;
    // Dereferenced untested: the start must have been read into the loan before this call whenever
    // a day count is given.
    days.first_due = *loan.start;
    // Payments are numbered from 1, so number 0 is one period before the first. A monthly loan
    // first due on 2027-02-15 is taken as lent on 2027-01-15 unless a loan date replaces it below.
    days.loan_date = payment_date(days.first_due, 0, loan.figures.basis);
    if (terms.loan_date) {
        const std::optional<civil_date> lent = parse_date(*terms.loan_date);
        if (!lent)
            return loan_refusal{quoted(*terms.loan_date) +
                                    " is not a date; type the day the money is lent as "
                                    "YYYY-MM-DD, such as 2027-01-15",
                                refusal_kind::not_a_date, loan_term::loan_date};
        // Only the early end is checked here. The late end follows from the next check, since the
        // loan date must precede the first payment, itself bounded by judge_dates.
        const civil_date earliest = earliest_date(terms.ledger_dates);
        if (*lent < earliest)
            return loan_refusal{"the loan date " + date_text(*lent) + " is too early; " +
                                    (terms.ledger_dates
                                         ? "a journal's dates, which hledger and Ledger both read,"
                                         : "a report's dates") +
                                    " must lie from " + date_text(earliest) + " to 9999-12-31",
                                refusal_kind::out_of_range, loan_term::loan_date};
        // The same day is refused too: with a first payment on 2027-02-15, the latest loan date
        // that passes is 2027-02-14.
        if (*lent >= days.first_due)
            return loan_refusal{"the loan date " + date_text(*lent) +
                                    " must come before the first payment, " +
                                    date_text(days.first_due),
                                refusal_kind::conflict, loan_term::loan_date};
        days.loan_date = *lent;
    }
    // Stored only after every check has passed, so a refusal leaves the loan's day terms as they
    // were.
    loan.figures.days = days;
    return std::nullopt;
}

std::optional<loan_refusal> judge_dates(const loan_request& loan, bool ledger_dates)
{
    const rate_basis& basis = loan.figures.basis;
    // The second payment falls 15 days after the first: a start on the 15th pairs with the 30th,
    // while the 16th would pair with the 31st, which many months lack.
    if (basis.frequency().step == due_step::half_months && loan.start->day > 15)
        return loan_refusal{quoted("--start=" + date_text(*loan.start)) + ": " +
                                basis.frequency().name +
                                " payments fall on a day from the 1st to the 15th and 15 days "
                                "later; start on a day from 1 to 15",
                            refusal_kind::conflict, loan_term::start};
    const civil_date first =
        loan.figures.days ? loan.figures.days->loan_date : payment_date(*loan.start, 0, basis);
    // With payment 1 on the start date, the number of periods is also the number of the last
    // payment, so a term of 360 asks for payment 360.
    const civil_date last = payment_date(*loan.start, loan.figures.term_periods(), basis);
    const civil_date earliest = earliest_date(ledger_dates);
    const civil_date latest{9999, 12, 31};
    // Both limits are themselves allowed. Payments run forward in time, so checking the two ends
    // covers every date between them.
    if (first >= earliest && last <= latest)
        return std::nullopt;
    // The wording follows the same choice as `first` above, so the message explains the date that
    // was really tested.
    return loan_refusal{quoted("--start=" + date_text(*loan.start)) +
                            (loan.figures.days ? ": the loan is received on the loan date"
                                               : ": the loan is received a period before the "
                                                 "first payment") +
                            " and its last payment falls at the end of its term; " +
                            (ledger_dates ? "a journal's dates" : "its dates") + " must lie from " +
                            date_text(earliest) + " to " + date_text(latest) +
                            (ledger_dates ? ", which hledger and Ledger both read" : ""),
                        refusal_kind::out_of_range, loan_term::start};
}

std::optional<loan_refusal> judge_payoff(const loan_terms& terms, loan_request& loan)
{
    if (!terms.payoff)
        return std::nullopt;
    const std::optional<civil_date> day = parse_date(*terms.payoff);
    if (!day)
        return loan_refusal{quoted(*terms.payoff) +
                                " is not a date; type the payoff date as YYYY-MM-DD, such as "
                                "2028-06-30",
                            refusal_kind::not_a_date, loan_term::payoff};
    // Relies on judge_days having filled the day terms; a payoff given without a day count must be
    // refused before this point.
    const day_terms& days = *loan.figures.days;
    // Found from the first due date in the same way as in judge_dates. A payoff on this very day,
    // or on the loan date, is accepted.
    const civil_date last =
        payment_date(days.first_due, loan.figures.term_periods(), loan.figures.basis);
    // With a history the day is judged against its payments, once read.
    if (!loan.paid_history && (*day < days.loan_date || *day > last))
        return loan_refusal{"the payoff date " + date_text(*day) +
                                " must lie from the loan date, " + date_text(days.loan_date) +
                                ", to the last payment, " + date_text(last),
                            refusal_kind::out_of_range, loan_term::payoff};
    loan.payoff = day;
    return std::nullopt;
}
