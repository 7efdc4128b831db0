#include "lender.h"

#include <cstring>
#include <limits>

#include "loan_math.h"

namespace {

constexpr int fraction_bits = 52;
constexpr int exponent_bias = 1023 + fraction_bits; // the significand read as an integer
constexpr int smallest_exponent = 1 - exponent_bias; // of subnormals
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr std::uint64_t exponent_mask = 0x7ff;
constexpr int half_bits = 32;
constexpr std::uint64_t low_half = (std::uint64_t{1} << half_bits) - 1;
constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();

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

bool round_product(std::int64_t count, double factor, std::int64_t& result)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &factor, sizeof bits);
    const bool negative = (count < 0) != ((bits >> 63) != 0);
    const std::uint64_t size = count < 0 ? 0 - static_cast<std::uint64_t>(count)
                                         : static_cast<std::uint64_t>(count);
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
            return false;
        whole = product.low << exponent;
    } else if (-exponent >= 117) {
        whole = 0; // the product is below 2^116, under half of 2^117
    } else {
        const int shift = -exponent;
        const wide quotient = shifted_right(product, shift);
        if (quotient.high != 0 || quotient.low > largest)
            return false;
        // The rest is at least a half exactly when its top bit is set.
        whole = quotient.low + bit(product, shift - 1);
        if (whole > largest)
            return false;
    }
    result = negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
    return true;
}

lender_months::lender_months(cents amount, double annual_rate, int years, cents payment,
                             cents extra)
    : balance_(amount), monthly_rate_(annual_rate * one_twelfth), paid_(0),
      last_period_(years > 0 ? years * months_per_year : 0)
{
    overflowed_ = __builtin_add_overflow(payment, extra, &paid_);
}

bool lender_months::next(cents_row& row)
{
    if (period_ == last_period_ || settled_ || overflowed_)
        return false;
    ++period_;
    row.period = period_;
    row.year = year_of(period_);
    row.month = month_of(period_);
    row.opening = balance_;
    cents due = 0;
    if (!round_product(balance_, monthly_rate_, row.interest) ||
        __builtin_add_overflow(row.opening, row.interest, &due)) {
        overflowed_ = true;
        return false;
    }
    settled_ = due <= paid_ || period_ == last_period_;
    if (settled_) {
        row.payment = due;
        row.principal = row.opening;
        row.closing = 0;
    } else {
        row.payment = paid_;
        if (__builtin_sub_overflow(row.payment, row.interest, &row.principal) ||
            __builtin_sub_overflow(row.opening, row.principal, &row.closing)) {
            overflowed_ = true;
            return false;
        }
    }
    balance_ = row.closing;
    return true;
}
