#include "money.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

constexpr int cents_digits = 2;
constexpr std::uint64_t cents_per_unit = 100;

constexpr int fraction_bits = 52;                  // stored bits of a double's significand
constexpr int exponent_bias = 1023 + fraction_bits; // a significand read as an integer
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr std::uint64_t exponent_mask = 0x7ff;
constexpr int sign_bit = 63;
// 100 x m < 2^60 for every significand m < 2^53: a shift this long or longer
// leaves less than half a cent.
constexpr int longest_shift = 60;
// The most digits a 64-bit count has.
constexpr int max_digits = 20;

// "00" "01" ... "99": two digits at a time halve the divisions.
struct digit_pairs {
    char text[2 * cents_per_unit];
    constexpr digit_pairs() : text()
    {
        for (std::size_t pair = 0; pair < cents_per_unit; ++pair) {
            text[2 * pair] = static_cast<char>('0' + pair / 10);
            text[2 * pair + 1] = static_cast<char>('0' + pair % 10);
        }
    }
};
constexpr digit_pairs pairs;

// The value's size in whole cents, rounded to nearest, ties to even.
//
// Why this is exact: a finite double is m x 2^e with an integer m < 2^53.
// Below 2^53, e <= 0; with s = -e, the value in cents is 100m / 2^s, and
// 100m < 2^60 fits in 64 bits. Its whole part is 100m >> s and the rest
// is the low s bits, both exact; the rest is more than half a cent when
// above 2^(s-1), exactly half when equal to it. That is rounding the exact
// binary value, as to_chars and printf do. For s > 60, 100m < 2^(s-1): less
// than half a cent. Subnormals are below 2^-1022: zero cents.
std::uint64_t cents_of(std::uint64_t bits)
{
    const auto biased = static_cast<int>((bits >> fraction_bits) & exponent_mask);
    if (biased == 0)
        return 0;
    const std::uint64_t significand = (bits & fraction_mask) | (fraction_mask + 1);
    const std::uint64_t scaled = significand * cents_per_unit;
    const int shift = exponent_bias - biased;
    if (shift == 0)
        return scaled;
    if (shift > longest_shift)
        return 0;
    const std::uint64_t whole = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
}

// How many digits `whole` takes: 1 for 0 to 9, and so on.
int digit_count(std::uint64_t whole)
{
    int digits = 1;
    for (std::uint64_t bound = 10; digits < max_digits && whole >= bound; bound *= 10)
        ++digits;
    return digits;
}

// Writes `cents` with two decimals, after a minus sign if `negative`. The
// length is known first, so the digits go straight to their places, two at a
// time from the right.
char* write_cents(char* first, char* last, std::uint64_t cents, bool negative)
{
    std::uint64_t whole = cents / cents_per_unit;
    const auto size = static_cast<std::size_t>((negative ? 1 : 0) + digit_count(whole) + 3);
    if (size > static_cast<std::size_t>(last - first))
        return first; // no room: the caller broke the contract, and gets nothing
    char* const end = first + size;
    char* at = end - 2;
    std::memcpy(at, pairs.text + 2 * (cents % cents_per_unit), 2);
    *--at = '.';
    while (whole >= cents_per_unit) {
        at -= 2;
        std::memcpy(at, pairs.text + 2 * (whole % cents_per_unit), 2);
        whole /= cents_per_unit;
    }
    if (whole >= 10) {
        at -= 2;
        std::memcpy(at, pairs.text + 2 * whole, 2);
    } else {
        *--at = static_cast<char>('0' + whole);
    }
    if (negative)
        *--at = '-';
    return end;
}

} // namespace

char* format_money(char* first, char* last, double value)
{
    if (!(value < exact_money_limit && value > -exact_money_limit))
        return std::to_chars(first, last, value, std::chars_format::fixed, cents_digits).ptr;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The sign is the bit's, as -0.0 and values that round to zero keep theirs.
    return write_cents(first, last, cents_of(bits), (bits >> sign_bit) != 0);
}

char* format_cents(char* first, char* last, std::int64_t cents)
{
    const std::uint64_t size = cents < 0 ? 0 - static_cast<std::uint64_t>(cents)
                                         : static_cast<std::uint64_t>(cents);
    return write_cents(first, last, size, cents < 0);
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
