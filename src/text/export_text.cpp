#include "export_text.h"

#include <algorithm>
#include <string>

#include "number_text.h"

std::string_view without_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool same_name(std::string_view a, std::string_view b)
{
    a = without_blanks(a);
    b = without_blanks(b);
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

namespace {

// An amount's digits: digits, grouped by thousands with commas or not, and
// at most one point followed by one or two digits.
std::optional<cent_count> unsigned_cents(std::string_view text)
{
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Thousands separators stand every three digits from the point, the
    // first group of one to three: "1,234" is a thousands figure, "1,23" a
    // decimal comma this reader does not take.
    std::string ungrouped;
    if (whole.find(',') != std::string_view::npos) {
        const std::size_t first = whole.find(',');
        if (first == 0 || first > 3)
            return std::nullopt;
        for (std::size_t at = first; at < whole.size(); at += 4) {
            if (whole[at] != ',' || at + 4 > whole.size() ||
                whole.substr(at + 1, 3).find(',') != std::string_view::npos)
                return std::nullopt;
        }
        for (const char c : whole) {
            if (c != ',')
                ungrouped += c;
        }
        whole = ungrouped;
    }
    constexpr long long most_units = 1'000'000'000'000'000; // 10^15: cents fit 64 bits
    const std::optional<long long> units = read_whole(whole, most_units);
    if (!units || *units > most_units || (point != std::string_view::npos && fraction.empty()) ||
        fraction.size() > 2)
        return std::nullopt;
    long long cents = 0;
    if (!fraction.empty()) {
        const std::optional<long long> read = read_whole(fraction, 99);
        if (!read)
            return std::nullopt;
        cents = fraction.size() == 1 ? *read * 10 : *read;
    }
    return *units * cents_per_unit + cents;
}

// A leading currency sign, as banks write one before the figure.
std::string_view without_currency(std::string_view text)
{
    for (const std::string_view sign : {"$", "\xe2\x82\xac" /* € */, "\xc2\xa3" /* £ */}) {
        if (text.substr(0, sign.size()) == sign)
            return without_blanks(text.substr(sign.size()));
    }
    return text;
}

} // namespace

// An amount as a bank writes it: its digits, perhaps after a currency sign;
// a debit signed (before or after the sign of the currency) or in
// parentheses. Its cents, below zero for a debit, or nothing.
std::optional<cent_count> export_amount(std::string_view text)
{
    bool debit = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        debit = true;
        text = without_blanks(text.substr(1, text.size() - 2));
    }
    const auto take_sign = [&]() {
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            if (debit)
                return false; // "(-5)" says it twice
            debit = text.front() == '-';
            text = without_blanks(text.substr(1));
        }
        return true;
    };
    if (!take_sign())
        return std::nullopt;
    const std::string_view after_currency = without_currency(text);
    const bool had_currency = after_currency.size() != text.size();
    text = after_currency;
    if (had_currency && !take_sign())
        return std::nullopt;
    const std::optional<cent_count> cents = unsigned_cents(text);
    if (!cents)
        return std::nullopt;
    return debit ? -*cents : *cents;
}
