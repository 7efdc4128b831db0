#pragma once

// How much work a loan's run makes, for fuzz targets that pass over the
// inputs that would run past libFuzzer's time limit.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "fuzz_promises.h"
#include "report.h"
#include "request.h"

namespace fuzz_work {

// A run's work grows with the periods it walks: each walk of the schedule
// (checking it, the same plan without prepayments, the table's measure,
// writing it) and, with fees, the up to 78 walks of each of the APR's
// searches (a few for most loans; the cap holds every input). A
// command line that would walk more periods than this is passed over, so
// that every input runs within libFuzzer's time limit; its figures may have
// any number of digits.
inline constexpr long long most_periods_walked = 400000;

// The periods `loan` walks, its APR searched where `states_apr` (a
// comparison states every loan's).
inline long long periods_walked(const loan_request& loan, bool states_apr)
{
    const long long term = loan.figures.term_periods();
    long long walks = 4;
    if (loan.fees || states_apr)
        walks += loan.figures.days ? 156 : 78; // by the day, two searches
    if (!loan.figures.days)
        return walks * term;
    // By the day a payment is worked out by summing the periods left: once
    // at the start of every walk, and again at every rework (each rate
    // change, the end of interest-only months, the end of each holiday).
    // Recasting, the sums are kept from the end instead, for all its
    // reworks at one rate: two walks of the periods left for each rate in
    // force, however many periods rework.
    const long long reworks = std::visit(
        [](const auto& plan) {
            const auto rates = static_cast<long long>(plan.rate_changes.size());
            return 2 + rates + static_cast<long long>(plan.holidays.size()) +
                   (plan.recast ? 2 * (1 + rates) : 0);
        },
        loan.changes);
    return walks * term * reworks;
}

// `loan` worked out and written in `layout` within the fuzzers' cap on
// output: its text; none where it is refused (its message held to one line)
// or outgrows the cap.
inline std::optional<std::string> written(const loan_request& loan, const report_layout& layout)
{
    using namespace fuzz_promises;
    const judged<worked_loan> worked =
        work_out(std::make_shared<const loan_request>(loan), needs_of(layout));
    if (const problem* refused = std::get_if<problem>(&worked)) {
        require_one_line(refused->message);
        return std::nullopt;
    }
    capped_output kept;
    std::ostream out(&kept);
    out.exceptions(std::ios::badbit);
    try {
        write_worked(out, std::get<worked_loan>(worked), layout);
    } catch (const output_failure&) {
        require(kept.overflowed);
        return std::nullopt;
    }
    return kept.str();
}

} // namespace fuzz_work
