#include "ledger.h"

#include "journal_rules.h"

#include <algorithm>

namespace {

// Where an amount stands in a posting: accounts padded to this width, so
// that amounts line up; at least two spaces always part account and amount.
constexpr std::size_t account_width = 36;
constexpr std::string_view indent = "    ";
constexpr std::size_t amount_width = 12;

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_prefix_symbol(std::string_view symbol)
{
    return symbol == "$" || symbol == "\u20ac" || symbol == "\u00a3";
}

class journal {
public:
    journal(output_buffer& out, const loan_request& request) : out_(out), request_(request) {}

    void header(const civil_date& date, std::string_view what, long long number = 0)
    {
        out_.put_date(date);
        out_.put(' ');
        out_.put(what);
        if (number > 0) {
            out_.put(' ');
            out_.put_whole(number);
        }
        out_.put('\n');
    }

    void posting(const std::string& account, cent_count amount, std::string_view note = {})
    {
        out_.put(indent);
        out_.put(account);
        for (std::size_t pad = account.size(); pad < account_width; ++pad)
            out_.put(' ');
        out_.put("  ");
        const std::string& symbol = request_.commodity;
        const bool before = is_prefix_symbol(symbol);
        // Amounts end in one column, as a person lines them up; a currency
        // sign stands against its amount, before the sign of a negative one
        // ($-1000.00, as hledger and Ledger print it), and counts as one
        // column of it.
        char text[money_text_size];
        const std::size_t length =
            static_cast<std::size_t>(format_cents(text, text + sizeof text, amount) - text);
        for (std::size_t pad = length + (before ? 1 : 0); pad < amount_width; ++pad)
            out_.put(' ');
        if (before)
            out_.put(symbol);
        out_.put(std::string_view(text, length));
        if (!symbol.empty() && !before) {
            out_.put(' ');
            out_.put(symbol);
        }
        if (!note.empty()) {
            out_.put("  ; ");
            out_.put(note);
        }
        out_.put('\n');
    }

    void end_entry() { out_.put('\n'); }

private:
    output_buffer& out_;
    const loan_request& request_;
};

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
    journal book(out, request);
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
