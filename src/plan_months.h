#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "dates.h"
#include "loan_math.h"

// The months that the plan's options name, read in one place.

// The term a month must lie within, and what turns a date into a payment.
struct term_context {
    int periods;
    std::optional<civil_date> start;
    rate_basis basis;
};

// A count of payments, as typed: a whole number from 1 to `periods`.
std::optional<int> count_in_term(std::string_view text, int periods);

// A month of the loan, as typed: a whole number from 1 to the term, or,
// once the first payment's date is known, YYYY-MM, the first payment in that
// month.
std::optional<int> month_in_term(std::string_view text, const term_context& term);

// FROM[-TO]: the first '-' after FROM parts them; FROM may be YYYY-MM.
std::pair<std::string_view, std::optional<std::string_view>> split_range(std::string_view months);
