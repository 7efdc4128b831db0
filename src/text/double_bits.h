#pragma once

#include <cstdint>

// The fields of a 64-bit IEEE 754 double, for code that reads its bits: a
// finite double is significand x 2^exponent, exactly.
namespace double_bits {

inline constexpr int fraction_bits = 52; // stored bits of the significand
// Subtracted from the stored exponent, with the significand read as an integer.
inline constexpr int exponent_bias = 1023 + fraction_bits;
inline constexpr int smallest_exponent = 1 - exponent_bias; // of subnormals
inline constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
inline constexpr std::uint64_t exponent_mask = 0x7ff;
inline constexpr int sign_bit = 63;

} // namespace double_bits
