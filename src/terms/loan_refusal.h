#pragma once

#include <string>

#include "loan_terms.h"

// What is wrong with a value, in a few kinds a caller can act on without
// reading the message.
enum class refusal_kind {
    not_a_number, // no number (or date, or month) of the grammar asked for
    not_whole,    // a number where a whole one is asked for
    out_of_range, // a number or month outside what the term or the books can hold
    below_zero,   // an amount or percentage below what it may be
    not_a_date,   // no date as YYYY-MM-DD
    beyond_cents, // too large for whole cents in 64-bit integers
    no_payment,   // no payment repays it, or the payment cannot work out the figure left out
    conflict,     // values that cannot go together (a range backwards, a holiday on an extra, ...)
};

// Why terms make no loan: the message (one line, without the program's
// name), its kind, and the field of the terms it concerns.
struct loan_refusal {
    std::string message;
    refusal_kind kind = refusal_kind::not_a_number;
    loan_term figure = loan_term::none;
};
