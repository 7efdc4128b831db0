#pragma once

#include <optional>
#include <string_view>
#include <string>
#include <utility>

#include "dates.h"
#include "loan_math.h"
#include "messages.h"

// The grammar of the values that the plan's options take, and of the
// months they name, read in one place.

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
//   RANGE  MONTH[-[MONTH]]; MONTH- runs through the term
// A full date, YYYY-MM-DD, is never a month, and a range always has its
// start: values of the wrong shape.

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

// A value split at its '@': what comes before, and the month part after it.
struct at_parts {
    std::string_view before;
    std::optional<std::string_view> after;
};

at_parts split_at(std::string_view value);

// The usage problem of a value of the wrong shape for the option `name`
// (extra, lump, rate-change, interest-only, balloon or holiday): empty, or missing
// the parts its grammar asks for. Nothing if the shape is right, whether or
// not the value can be used.
std::optional<usage_error> shape_problem(const char* name, const char* value);

// The option and its value, as a message names them: "--lump=500@3", quoted.
std::string named(const char* option, std::string_view value);

// The message of a month that is none of the term's, naming the option, its
// value and the month as typed, and what may be typed instead.
std::string month_problem(const char* option, std::string_view value, std::string_view month,
                          const term_context& term);

// The last payment of the term due in the month `text` names, where it is
// YYYY-MM and dates are known; otherwise the payment it names, as
// month_in_term reads it. Nothing where it is none of the term's.
std::optional<int> last_in_term(std::string_view text, const term_context& term);
