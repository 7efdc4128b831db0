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

// The grammar of the months that plan options name, for every option alike:
//   MONTH  a payment number, digits; or, once the first payment's date is
//          known, YYYY-MM: four digits, '-', two digits (the first payment
//          due in that month)
//   RANGE  MONTH[-MONTH]
// A full date, YYYY-MM-DD, is never a month: a value of the wrong shape.

// A month of the loan, as typed: its payment number, or nothing where it is
// none of the term's.
std::optional<int> month_in_term(std::string_view text, const term_context& term);

// FROM[-TO], parted at the '-' after FROM: with `dated`, FROM is YYYY-MM
// where the text starts so and ends there or at a '-'; otherwise FROM runs
// to the first '-'.
std::pair<std::string_view, std::optional<std::string_view>> split_range(std::string_view months,
                                                                          bool dated);

// Whether a month or a range as typed holds a full date, YYYY-MM-DD, as
// FROM or as TO.
bool holds_full_date(std::string_view months);
