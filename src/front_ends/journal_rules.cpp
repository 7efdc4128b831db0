#include "journal_rules.h"

#include "journal_writer.h"

#include <string>
#include <string_view>

std::optional<problem> judge_dates(const loan_request& loan, const report_layout& layout)
{
    const rate_basis& basis = loan.figures.basis;
    if (basis.frequency().step == due_step::half_months && loan.start->day > 15)
        return problem{quoted("--start=" + date_text(*loan.start)) + ": " +
                       basis.frequency().name + " payments fall on a day from the 1st to the 15th and 15 "
                       "days later; start on a day from 1 to 15"};
    const civil_date first =
        loan.figures.days ? loan.figures.days->loan_date : payment_date(*loan.start, 0, basis);
    const civil_date last = payment_date(*loan.start, loan.figures.term_periods(), basis);
    const civil_date earliest = earliest_date(layout);
    const bool journal = layout.format == report_format::ledger;
    const civil_date latest{9999, 12, 31};
    if (first >= earliest && last <= latest)
        return std::nullopt;
    return problem{quoted("--start=" + date_text(*loan.start)) +
                   (loan.figures.days ? ": the loan is received on the loan date"
                                      : ": the loan is received a period before the first "
                                        "payment") +
                   " and its last payment falls at the end of its term; " +
                   (journal ? "a journal's dates" : "its dates") + " must lie from " +
                   date_text(earliest) + " to " + date_text(latest) +
                   (journal ? ", which hledger and Ledger both read" : "")};
}

std::optional<problem> judge_journal(const char* accounts, const char* commodity,
                                     report_layout& layout)
{
    const bool beancount = layout.format == report_format::beancount;
    if (beancount) {
        layout.accounts = {"Liabilities:Loan",  "Expenses:Interest",      "Assets:Bank",
                           "Expenses:PropertyTax", "Expenses:HomeInsurance", "Expenses:HOA",
                           "Expenses:MortgageInsurance"};
        layout.commodity = "USD";
    }
    if (accounts != nullptr) {
        const std::string_view given = accounts;
        std::size_t from = 0;
        journal_accounts& named = layout.accounts;
        for (std::string* const account_in : {&named.loan, &named.interest, &named.paying}) {
            std::string& account = *account_in;
            // Fewer than three names leave the rest empty, and refused.
            const std::size_t comma = from <= given.size() ? given.find(',', from)
                                                           : std::string_view::npos;
            account = from <= given.size()
                          ? std::string(given.substr(from, comma == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : comma - from))
                          : std::string();
            if (beancount && !is_beancount_account(account))
                return problem{"--accounts=" + quoted(given) + ": " + quoted(account) +
                               " cannot be a Beancount account; its first part is Assets, "
                               "Liabilities, Equity, Income or Expenses, and each part after "
                               "a ':' starts with a capital letter or a digit and holds "
                               "letters, digits and '-'"};
            if (!beancount && !is_journal_account(account))
                return problem{"--accounts=" + quoted(given) + ": " + quoted(account) +
                               " cannot be an account of a journal; use letters, digits, "
                               "':', '-', '_', '.' and single spaces"};
            from = comma == std::string_view::npos ? given.size() + 1 : comma + 1;
        }
        if (from <= given.size())
            return problem{"--accounts=" + quoted(given) +
                           ": give three accounts, LOAN,INTEREST,PAYING"};
    }
    if (commodity != nullptr) {
        if (beancount && !is_beancount_currency(commodity))
            return problem{"--commodity=" + quoted(commodity) +
                           ": a Beancount currency is 2 to 24 capital letters, digits and "
                           "'._-, starting with a capital letter and ending with a capital "
                           "letter or a digit, such as USD"};
        if (!beancount && !is_journal_commodity(commodity))
            return problem{"--commodity=" + quoted(commodity) +
                           ": a commodity is one to ten letters, such as EUR, or a currency "
                           "sign"};
        layout.commodity = commodity;
    }
    return std::nullopt;
}
