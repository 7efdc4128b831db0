#pragma once

#include <cstddef>

// Room for any finite double in fixed notation with two decimals: a sign,
// 309 integer digits, the point and two decimals.
inline constexpr std::size_t money_text_size = 1 + 309 + 1 + 2;

// Writes a finite `value` as printf's "%.2f" does in the C locale (1234.50,
// 0.35, -0.50) into [first, last), which holds money_text_size characters or
// more. Returns one past the last character written; writes no terminator.
char* format_money(char* first, char* last, double value);
