#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "cents.h"
#include "dates.h"
#include "output_buffer.h"
#include "request.h"

// The entries of a journal that hledger and Ledger read, or that Beancount
// reads, in one layout for every journal the program writes: the two differ
// only in an entry's first line and in Beancount's accounts being opened.

// Where an amount stands in a posting: accounts padded to this width, so
// that amounts line up; at least two spaces always part account and amount.
inline constexpr std::size_t account_width = 36;
inline constexpr std::string_view indent = "    ";
inline constexpr std::size_t amount_width = 12;

// Whether `name` can stand as an account in a journal: not empty, letters,
// digits and ":-_." with single spaces inside, nothing the format gives a
// meaning (";", two spaces, brackets, "@" and the like).
bool is_journal_account(std::string_view name);

// Whether `symbol` can stand as a commodity: one to ten letters, or one of
// $, € and £.
bool is_journal_commodity(std::string_view symbol);

// Whether `name` is an account Beancount's grammar takes with its default
// names of the five kinds of account: Assets, Liabilities, Equity, Income or
// Expenses, then one or more parts after a ':', each a capital letter or a
// digit and then letters, digits and '-'.
bool is_beancount_account(std::string_view name);

// Whether `symbol` is a currency Beancount's grammar takes: a capital letter,
// then capitals, digits and '._- to 24 characters in all, ending in a
// capital or a digit (at least two characters, as its reader asks).
bool is_beancount_currency(std::string_view symbol);

inline bool is_prefix_symbol(std::string_view symbol)
{
    return symbol == "$" || symbol == "\u20ac" || symbol == "\u00a3";
}

class journal_writer {
public:
    journal_writer(output_buffer& out, const loan_request& request, const report_layout& layout)
        : out_(out), request_(request), layout_(layout),
          beancount_(layout.format == report_format::beancount)
    {
    }

    // Beancount refuses a posting to an account not yet open: each of the
    // loan's accounts is opened once, on the day the loan is received, for
    // the one commodity it holds. Nothing for the other journals.
    void open_accounts(const civil_date& date)
    {
        if (!beancount_)
            return;
        const journal_accounts& named = layout_.accounts;
        const home_request& home = request_.home;
        // A home's accounts where their costs are given.
        const std::string* const accounts[] = {
            &named.loan,
            &named.interest,
            &named.paying,
            home.tax ? &named.tax : nullptr,
            home.insurance ? &named.insurance : nullptr,
            home.dues ? &named.dues : nullptr,
            home.pmi_percent ? &named.pmi : nullptr};
        for (std::size_t at = 0; at < std::size(accounts); ++at) {
            if (accounts[at] == nullptr)
                continue;
            // The same account named twice is opened once: Beancount
            // refuses a second opening.
            bool opened = false;
            for (std::size_t before = 0; before < at; ++before)
                opened = opened || (accounts[before] != nullptr && *accounts[before] == *accounts[at]);
            if (opened)
                continue;
            out_.put_date(date);
            out_.put(" open ");
            out_.put(*accounts[at]);
            out_.put(' ');
            out_.put(layout_.commodity);
            out_.put('\n');
        }
        out_.put('\n');
    }

    void header(const civil_date& date, std::string_view what, long long number = 0)
    {
        out_.put_date(date);
        out_.put(' ');
        // Beancount's transaction is flagged complete and its words quoted.
        if (beancount_)
            out_.put("* \"");
        out_.put(what);
        if (number > 0) {
            out_.put(' ');
            out_.put_whole(number);
        }
        if (beancount_)
            out_.put('"');
        out_.put('\n');
    }

    void posting(const std::string& account, cent_count amount, std::string_view note = {})
    {
        out_.put(indent);
        out_.put(account);
        for (std::size_t pad = account.size(); pad < account_width; ++pad)
            out_.put(' ');
        out_.put("  ");
        const std::string& symbol = layout_.commodity;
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
    const report_layout& layout_;
    bool beancount_;
};

