#pragma once

#include <cstddef>
#include <cstdint>

// Room for any finite double in fixed notation with two decimals: a sign,
// 309 integer digits, the point and two decimals.
inline constexpr std::size_t money_text_size = 1 + 309 + 1 + 2;

// Below this size (2^53, about 9.007e15) a figure is formatted in integer
// arithmetic alone, exactly; a larger one by std::to_chars.
inline constexpr double exact_money_limit = 9007199254740992.0;

// Writes a finite `value` exactly as std::to_chars(first, last, value,
// std::chars_format::fixed, 2) does, and printf's "%.2f" in the C locale
// (1234.50, 0.35, -0.50, -0.00), into [first, last), which holds
// money_text_size characters or more. Returns one past the last character
// written; writes no terminator.
char* format_money(char* first, char* last, double value);

// As format_money, except that a figure that rounds to zero is 0.00, never
// -0.00: for reports whose columns are summed by other programs.
char* format_report_money(char* first, char* last, double value);

// Writes a whole number of cents with two decimals (-1234.05, 0.00) into
// [first, last), which holds money_text_size characters or more; exact for
// every value. Returns one past the last character written.
char* format_cents(char* first, char* last, std::int64_t cents);
