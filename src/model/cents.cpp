#include "cents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "double_bits.h"
#include "number_text.h"
#include <limits>
#include <string>

namespace {

using namespace double_bits;
constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();

constexpr int half_bits = 32;
constexpr std::uint64_t low_half = (std::uint64_t{1} << half_bits) - 1;

// A 128-bit unsigned number, in plain 64-bit arithmetic so that it is the
// same code on every machine.
struct wide {
    std::uint64_t high;
    std::uint64_t low;
};

wide multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a_low = a & low_half, a_high = a >> half_bits;
    const std::uint64_t b_low = b & low_half, b_high = b >> half_bits;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t middle = (low_low >> half_bits) + (high_low & low_half) + low_high;
    return {a_high * b_high + (high_low >> half_bits) + (middle >> half_bits),
            (middle << half_bits) | (low_low & low_half)};
}

std::uint64_t bit(const wide& n, int at)
{
    return (at >= 64 ? n.high >> (at - 64) : n.low >> at) & 1;
}

// n >> shift, for shift from 1 to 127.
wide shifted_right(const wide& n, int shift)
{
    if (shift >= 64)
        return {0, n.high >> (shift - 64)};
    return {n.high >> shift, (n.high << (64 - shift)) | (n.low >> shift)};
}

} // namespace

std::optional<std::int64_t> round_product(std::int64_t count, double factor)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &factor, sizeof bits);
    const bool negative = (count < 0) != ((bits >> 63) != 0);
    const std::uint64_t size = magnitude(count);
    // factor = significand x 2^exponent, exactly.
    const auto biased = static_cast<int>((bits >> fraction_bits) & exponent_mask);
    const std::uint64_t significand =
        biased == 0 ? bits & fraction_mask : (bits & fraction_mask) | (fraction_mask + 1);
    const int exponent = biased == 0 ? smallest_exponent : biased - exponent_bias;

    // size x significand < 2^63 x 2^53: it fits 128 bits.
    const wide product = multiply(size, significand);
    std::uint64_t whole = 0;
    if (product.high == 0 && product.low == 0) {
        whole = 0;
    } else if (exponent >= 0) {
        if (product.high != 0 || exponent >= 63 || product.low > (largest >> exponent))
            return std::nullopt;
        whole = product.low << exponent;
    } else if (-exponent >= 117) {
        whole = 0; // the product is below 2^116, under half of 2^117
    } else {
        const int shift = -exponent;
        const wide quotient = shifted_right(product, shift);
        if (quotient.high != 0 || quotient.low > largest)
            return std::nullopt;
        // The rest is at least a half exactly when its top bit is set.
        whole = quotient.low + bit(product, shift - 1);
        if (whole > largest)
            return std::nullopt;
    }
    return negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
}

std::optional<cent_count> cents_of(double units)
{
    return round_product(cents_per_unit, units);
}

std::optional<cent_count> printed_cents(double units)
{
    if (!std::isfinite(units))
        return std::nullopt;
    // Its own text read back: the one rounding every writer prints with.
    char text[money_text_size];
    return cents_from_text(std::string_view(text, static_cast<std::size_t>(
                                                      format_money(text, text + sizeof text, units) -
                                                      text)));
}

std::optional<cent_count> cents_from_text(std::string_view text)
{
    const std::optional<decimal_text> parts = read_decimal(text);
    if (!parts)
        return std::nullopt;
    const bool negative = parts->negative;
    // The significant digits, and the power of ten that scales them to cents.
    std::string digits = std::string(parts->whole) + std::string(parts->fraction);
    const long long scale =
        2 - static_cast<long long>(parts->fraction.size()) + parts->exponent;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return 0;
    // The whole cents are the digits down to the cent, the next digit rounds.
    const long long kept = static_cast<long long>(digits.size()) + scale;
    std::uint64_t whole = 0;
    for (long long place = 0; place < kept; ++place) {
        const int digit = place < static_cast<long long>(digits.size()) ? digits[place] - '0' : 0;
        if (whole > (largest - digit) / 10)
            return std::nullopt;
        whole = whole * 10 + digit;
    }
    if (kept >= 0 && kept < static_cast<long long>(digits.size()) && digits[kept] >= '5') {
        if (whole == largest)
            return std::nullopt;
        ++whole;
    }
    const auto size = static_cast<cent_count>(whole);
    return negative ? -size : size;
}

