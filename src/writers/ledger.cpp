#include "ledger.h"

#include "journal_writer.h"

#include <algorithm>

namespace {

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool is_journal_account(std::string_view name)
{
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == ':' ||
        name.find("  ") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return is_letter(c) || (c >= '0' && c <= '9') || c == ':' || c == '-' || c == '_' ||
               c == '.' || c == ' ';
    });
}

bool is_journal_commodity(std::string_view symbol)
{
    constexpr std::size_t longest = 10;
    if (is_prefix_symbol(symbol))
        return true;
    return !symbol.empty() && symbol.size() <= longest &&
           std::all_of(symbol.begin(), symbol.end(), is_letter);
}

void write_ledger(output_buffer& out, const loan_report<booking::whole_cents>& loan)
{
    const loan_request& request = loan.request;
    const civil_date start = *request.start;
    const std::string& loan_account = request.accounts[0];
    const std::string& interest_account = request.accounts[1];
    const std::string& paying_account = request.accounts[2];
    journal_writer book(out, request);
    const std::optional<day_terms>& days = request.figures.days;
    book.header(days ? days->loan_date : payment_date(start, 0, request.figures.basis),
                "Loan received");
    book.posting(paying_account, loan.plan.amount);
    book.posting(loan_account, -loan.plan.amount);
    book.end_entry();
    period_rows<booking::whole_cents> months = loan.rows();
    period_row<cent_count> row;
    const loan_changes<cent_count>& plan = loan.changes();
    while (months.next(row)) {
        if (plan.on_holiday(row.period)) {
            // Nothing is paid: the interest is owed, and the loan grows by it.
            book.header(row.date, "Loan holiday, interest added", row.period);
            book.posting(interest_account, row.interest);
            book.posting(loan_account, -row.interest);
            book.end_entry();
            continue;
        }
        book.header(row.date, "Loan payment", row.period);
        book.posting(loan_account, row.principal - row.extra);
        if (row.extra != 0)
            book.posting(loan_account, row.extra, "prepayment");
        book.posting(interest_account, row.interest);
        book.posting(paying_account, -row.payment);
        book.end_entry();
    }
}
