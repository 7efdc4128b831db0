#pragma once

#include <optional>

#include "loan_terms.h"
#include "messages.h"
#include "options.h"

// A command line's words as the terms of its loan: the operands placed in
// the figures they stand for, AMOUNT, RATE, YEARS in that order, skipping
// those given by name (a down payment takes the amount's place), and every
// option that shapes the loan copied into its term.

// With --payment exactly two of the three figures must be given, the third
// is solved; without it, all three. The usage problem if not, or if an
// operand is left over.
std::optional<usage_error> figures_problem(const parsed_line& line);

// The terms of the loan the words of `line` state, for a line without a
// usage problem. Whole cents where asked for or where a journal is written,
// which books money that changed hands.
loan_terms terms_of(const parsed_line& line);
