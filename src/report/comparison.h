#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "messages.h"
#include "request.h"

// Works out `loans` (the main line's first, then each loan to compare with
// it) and writes their comparison in `layout`'s format: each loan's payment,
// payments made, totals paid and of interest, fees, APR (of its fees, or
// none) and, with dates, its last payment's date; then when each loan after
// the first breaks even with it (see break_even.h). The table: each loan's
// title, a row a loan and a line a break-even; CSV a header and a line a
// loan, the break-even a field; JSON an array of loans. Nothing is written
// where a loan cannot be worked out: its problem is returned, a loan after
// the first named "alternative N: ". Throws output_failure if `out` fails.
std::optional<problem> write_comparison(std::ostream& out, const std::vector<loan_request>& loans,
                                        const report_layout& layout);
