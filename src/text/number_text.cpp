#include "number_text.h"

#include <algorithm>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at;
}

// Past any exponent a double has, and past the digits of any text that can
// be typed, by far; saturating keeps the sums of exponents in range.
constexpr long long exponent_cap = 1000000000000000;

} // namespace

std::optional<decimal_text> read_decimal(std::string_view text)
{
    decimal_text parts;
    std::size_t at = 0;
    parts.negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t whole_end = skip_digits(text, at);
    parts.whole = text.substr(at, whole_end - at);
    at = whole_end;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction_end = skip_digits(text, at + 1);
        parts.fraction = text.substr(at + 1, fraction_end - at - 1);
        at = fraction_end;
    }
    if (parts.whole.empty() && parts.fraction.empty())
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative_exponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponent_end = skip_digits(text, at);
        if (exponent_end == at)
            return std::nullopt;
        for (; at < exponent_end; ++at)
            parts.exponent = std::min(parts.exponent * 10 + (text[at] - '0'), exponent_cap);
        if (negative_exponent)
            parts.exponent = -parts.exponent;
    }
    if (at != text.size())
        return std::nullopt;
    return parts;
}

std::optional<long long> read_whole(std::string_view text, long long limit)
{
    if (text.empty() || skip_digits(text, 0) != text.size())
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        if (value > limit)
            return limit + 1;
    }
    return value;
}
