#include "money.h"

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
