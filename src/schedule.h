#pragma once

#include <istream>
#include <ostream>

// Writes the amortization schedule to `out`: for each of `years` years a header
// and twelve lines (the balance at the start of the month and its interest,
// with two decimals whatever `out`'s format), then a pause read from `in`.
// Writes nothing when `years` is below 1, and stops after the page on which
// `out` fails. `balance` is the amount borrowed, and is left as the balance
// after the last payment written. Returns false, before writing it, at the
// first line whose figures are not finite numbers.
bool write_schedule(std::ostream& out, std::istream& in, double& balance, double annual_rate,
                    int years, double payment);
