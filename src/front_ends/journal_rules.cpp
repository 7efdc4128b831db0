#include "journal_rules.h"

#include "journal_writer.h"

#include <string>
#include <string_view>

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
