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
