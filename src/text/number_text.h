#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The one grammar of the numbers a user types, for every front end and
// option that reads one.

// A decimal number as typed, in its parts: an optional sign, digits with at
// most one decimal point and at least one digit, an optional exponent ('e'
// or 'E', an optional sign, digits). What formatted extraction reads as a
// double, and nothing else: no digit groups, "inf", "nan" or hex.
struct decimal_text {
    bool negative = false;
    std::string_view whole;    // the digits before the point
    std::string_view fraction; // the digits after it
    long long exponent = 0;    // saturated far beyond any double's
};

// The parts of `text`, or nothing where it is not a decimal number in full.
std::optional<decimal_text> read_decimal(std::string_view text);

// A whole number as typed: digits alone, no sign, at least one. Its value,
// or `limit` + 1 where it is larger than `limit` (which may be at most
// 10^18); nothing where `text` is not digits alone.
std::optional<long long> read_whole(std::string_view text, long long limit);
