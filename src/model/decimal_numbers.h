#pragma once

// GMP's numbers as the exact decimal rate works them, shared by its reading
// and interest (decimal_rate.cpp) and its level payments
// (decimal_payment.cpp): no other unit includes it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <gmpxx.h>

#include "decimal_rate.h"
#include "money.h"

// The rate as a fraction of one (percent / 100) in lowest terms.
struct decimal_rate::big {
    mpq_class fraction;
};

// The exact level payment's numbers grow with the periods; past this many
// bits the payment is not worked out exactly (no tie of a half cent needs it:
// see level_payment).
inline constexpr std::size_t most_bits = std::size_t{1} << 22;

inline mpz_class big_of(std::int64_t value)
{
    mpz_class result;
    const std::uint64_t size = magnitude(value);
    mpz_import(result.get_mpz_t(), 1, 1, sizeof size, 0, 0, &size);
    if (value < 0)
        result = -result;
    return result;
}

// `numerator` / `denominator` (above zero) rounded to a whole number,
// halves away from zero; nothing where it does not fit 64 bits.
inline std::optional<cent_count> rounded_quotient(const mpz_class& numerator, const mpz_class& denominator)
{
    mpz_class size = abs(numerator);
    mpz_class twice = 2 * size + denominator;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), twice.get_mpz_t(), mpz_class(2 * denominator).get_mpz_t());
    if (mpz_sizeinbase(whole.get_mpz_t(), 2) > 63)
        return std::nullopt;
    std::uint64_t bits = 0;
    mpz_export(&bits, nullptr, 1, sizeof bits, 0, 0, whole.get_mpz_t());
    const auto value = static_cast<cent_count>(bits);
    return sgn(numerator) < 0 ? -value : value;
}

inline mpq_class part_of(const year_part& part)
{
    mpq_class result(big_of(part.numerator), big_of(part.denominator));
    result.canonicalize();
    return result;
}
