/*
 * Turns a loan's schedule into journal entries: one for the money received, then one for each row
 * that the period rows yield. Positive cents go into an account and negative cents come out of it,
 * so the loan's account starts at minus the amount and principal brings it back up. Each entry is
 * a header, its postings and end_entry, in that order.
 */
#include "ledger.h"

#include "journal_writer.h"

void write_ledger(output_buffer& out, const loan_report<booking::whole_cents>& loan,
                  const report_layout& layout)
{
    const loan_request& request = loan.request;
    // Dereferenced without a test: the caller must pass a request that has a start date.
    const civil_date start = *request.start;
    const std::string& loan_account = layout.accounts.loan;
    const std::string& interest_account = layout.accounts.interest;
    const std::string& paying_account = layout.accounts.paying;
    journal_writer book(out, request, layout);
    const std::optional<day_terms>& days = request.figures.days;
    const civil_date received =
        days ? days->loan_date : payment_date(start, 0, request.figures.basis);
    book.open_accounts(received);
    book.header(received, "Loan received");
    book.posting(paying_account, loan.plan.amount);
    book.posting(loan_account, -loan.plan.amount);
    book.end_entry();
    period_rows<booking::whole_cents> months = loan.rows();
    period_row<cent_count> row;
    const loan_changes<cent_count>& plan = loan.changes();
    const journal_accounts& accounts = layout.accounts;
    // A home's costs are paid with every period, a holiday's too, each to its
    // own account; one that costs nothing this period is not posted.
    const auto post_home = [&](const home_charges& home) {
        const std::pair<const std::string*, cent_count> parts[] = {
            {&accounts.tax, home.tax},
            {&accounts.insurance, home.insurance},
            {&accounts.dues, home.dues},
            {&accounts.pmi, home.pmi}};
        for (const auto& [account, cents] : parts) {
            if (cents != 0)
                book.posting(*account, cents);
        }
    };
    while (months.next(row)) {
        if (plan.on_holiday(row.period)) {
            // Nothing is paid: the interest is owed, and the loan grows by it.
            book.header(row.date, "Loan holiday, interest added", row.period);
            book.posting(interest_account, row.interest);
            book.posting(loan_account, -row.interest);
            // The paying account's side of what post_home posts; the two must agree, or the
            // holiday's entry no longer balances.
            const cent_count home = row.home.escrow() + row.home.pmi;
            if (home != 0) {
                post_home(row.home);
                book.posting(paying_account, -home);
            }
            book.end_entry();
            continue;
        }
        book.header(row.date, "Loan payment", row.period);
        // row.principal includes the extra, so it is split in two: 50000 cents with an extra of
        // 10000 posts 40000, then 10000 as the prepayment.
        book.posting(loan_account, row.principal - row.extra);
        if (row.extra != 0)
            book.posting(loan_account, row.extra, "prepayment");
        book.posting(interest_account, row.interest);
        post_home(row.home);
        // With home costs the paying account must also cover post_home's postings, so the total is
        // taken.
        book.posting(paying_account, loan.plan.home != nullptr ? -row.total : -row.payment);
        book.end_entry();
    }
}
