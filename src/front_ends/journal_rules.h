#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "messages.h"
#include "request.h"

// What a journal asks of a loan, each rule in one place.

// Every entry of a journal has a date: the usage problem of a journal
// without a first payment's date; nothing for another format.
inline std::optional<usage_error> journal_usage_problem(const report_layout& layout, bool dated)
{
    if (!is_journal(layout.format) || dated)
        return std::nullopt;
    return usage_error{std::string(layout.format == report_format::ledger ? "--format=ledger"
                                                                          : "--format=beancount") +
                       " needs --start: every entry of a journal has a date"};
}

// Accounts are a journal's alone, and a commodity a journal's or a chart's,
// which names its money axes by it: given to another format, they would be
// dropped without a word.
inline std::optional<usage_error> journal_words_problem(const report_layout& layout,
                                                        bool accounts, bool commodity)
{
    if (is_journal(layout.format))
        return std::nullopt;
    if (accounts)
        return usage_error{"--accounts needs a journal (--format=ledger or --format=beancount): "
                           "they are the accounts of its entries"};
    if (commodity && layout.format != report_format::svg)
        return usage_error{"--commodity needs a journal (--format=ledger or --format=beancount) "
                           "or --format=svg: it names the money of their amounts"};
    return std::nullopt;
}

// A journal records money that changed hands: it is always booked in whole
// cents, whether or not they were asked for.
inline bool books_in_whole_cents(const report_layout& layout, bool asked)
{
    return asked || is_journal(layout.format);
}

// Judges a journal's accounts (LOAN,INTEREST,PAYING) and commodity, where
// given (null where not), into `layout`, by the grammar of the journal its
// format writes; Beancount's defaults where not given, since the other
// journals' lower-case accounts and bare amounts are not Beancount's. The
// first problem, if any.
std::optional<problem> judge_journal(const char* accounts, const char* commodity,
                                     report_layout& layout);
