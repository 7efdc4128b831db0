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

namespace {

bool is_capital(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool is_beancount_account(std::string_view name)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view kind = name.substr(0, colon);
    if (kind != "Assets" && kind != "Liabilities" && kind != "Equity" && kind != "Income" &&
        kind != "Expenses")
        return false;
    std::size_t from = colon + 1;
    for (;;) {
        const std::size_t end = std::min(name.find(':', from), name.size());
        const std::string_view part = name.substr(from, end - from);
        if (part.empty() || !(is_capital(part.front()) || is_digit(part.front())))
            return false;
        if (!std::all_of(part.begin(), part.end(),
                         [](char c) { return is_letter(c) || is_digit(c) || c == '-'; }))
            return false;
        if (end == name.size())
            return true;
        from = end + 1;
    }
}

bool is_beancount_currency(std::string_view symbol)
{
    constexpr std::size_t longest = 24;
    if (symbol.size() < 2 || symbol.size() > longest || !is_capital(symbol.front()) ||
        !(is_capital(symbol.back()) || is_digit(symbol.back())))
        return false;
    return std::all_of(symbol.begin(), symbol.end(), [](char c) {
        return is_capital(c) || is_digit(c) || c == '\'' || c == '.' || c == '_' || c == '-';
    });
}
