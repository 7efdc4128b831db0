#include "money.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int cents_digits = 2;

} // namespace

char* format_money(char* first, char* last, double value)
{
    // to_chars rounds the exact binary value correctly, as printf does, and
    // skips the locale machinery that makes stream insertion slow.
    return std::to_chars(first, last, value, std::chars_format::fixed, cents_digits).ptr;
}

char* format_report_money(char* first, char* last, double value)
{
    char* end = format_money(first, last, value);
    static constexpr char minus_zero[] = "-0.00";
    constexpr std::size_t minus_zero_size = sizeof minus_zero - 1;
    if (static_cast<std::size_t>(end - first) == minus_zero_size &&
        std::equal(first, end, minus_zero)) {
        std::copy(first + 1, end, first);
        --end;
    }
    return end;
}
