#pragma once

#include <istream>
#include <ostream>

// Writes the amortization schedule to `out`: for each of `years` years a header
// and twelve lines (the balance at the start of the month and its interest),
// then a pause read from `in`. Figures use `out`'s own number format. Writes
// nothing when `years` is below 1. Returns the balance after the last payment.
double write_schedule(std::ostream& out, std::istream& in, double balance,
                      double annual_rate, int years, double payment);
