/*
 * Turns the holidays given as text into ranges of periods in the loan's plan, stopping at the
 * first that does not fit. The entry point visits `loan.changes` to find the plan's money type,
 * and one template judges the values for whichever it holds. A range is held to the term, then to
 * the interest-only periods, the balloon, the holidays already accepted, the extras and the lump
 * sums, so the term and those parts of the plan must be settled before the call. A refusal partway
 * leaves the earlier holidays in the plan, unsorted.
 */
#include "holiday_options.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "frequencies.h"
#include "plan_months.h"

namespace {

template <typename Money>
std::optional<loan_refusal> judge_into(const std::vector<std::string>& values,
                                       const loan_request& loan, loan_changes<Money>& plan)
{
    const term_context term{loan.figures.term_periods(), loan.start, loan.figures.basis};
    const std::string noun = period_noun(term.basis.monthly());
    // The last period that pays: the balloon's, or the term's.
    const int last = plan.balloon > 0 ? plan.balloon : term.periods;
    for (const std::string& value : values) {
        const auto refuse = [&value](const std::string& why, refusal_kind kind) {
            return loan_refusal{named("holiday", value) + ": " + why, kind, loan_term::holiday};
        };
        const auto outside = [&value, &term](std::string_view month) {
            return loan_refusal{month_problem("holiday", value, month, term),
                                refusal_kind::out_of_range, loan_term::holiday};
        };
        // `end` is null where the value names a single period, which then serves as both ends, and
        // empty where the range is left open.
        const auto [first, end] = split_range(value, term.start.has_value());
        const std::optional<int> from = month_in_term(first, term);
        if (!from)
            return outside(first);
        // A range open at its end runs through the term.
        const std::optional<int> to =
            end && end->empty() ? term.periods : last_in_term(end.value_or(first), term);
        if (!to)
            return outside(end.value_or(first));
        if (*to < *from)
            return refuse(noun + " " + std::to_string(*from) + " comes after " + noun + " " +
                              std::to_string(*to),
                          refusal_kind::conflict);
        // Testing the start is enough, since the end is no earlier: with 12 interest-only periods,
        // a holiday may start at 13.
        if (*from <= plan.interest_only)
            return refuse(noun + " " + std::to_string(*from) +
                              " pays interest only; a holiday comes after the interest-only " +
                              noun + "s",
                          refusal_kind::conflict);
        // At least one paying period must follow: in a term of 360 without a balloon, a holiday
        // may end at 359 but not 360, so a range left open is refused here.
        if (*to >= last)
            return refuse("leaves no " + noun + " after it to repay the loan" +
                          (plan.balloon > 0 ? ", the balloon being " + noun + " " +
                                                  std::to_string(plan.balloon)
                                            : std::string()),
                          refusal_kind::out_of_range);
        for (const payment_holiday& other : plan.holidays) {
            // Both ends count as part of a holiday: 5 to 8 clashes with 8 to 10, but not with 9 to
            // 10.
            if (*from <= other.to && other.from <= *to)
                return refuse("overlaps the holiday of " + noun + "s " +
                              std::to_string(other.from) + " to " + std::to_string(other.to),
                              refusal_kind::conflict);
        }
        for (const extra_payment<Money>& extra : plan.extras) {
            // An extra of zero puts no payment in the holiday, so it does not conflict.
            if (extra.amount > Money{} && extra.from <= *to && *from <= extra.to)
                return refuse("an extra payment is due in it; end the extra before it or start "
                              "it after",
                              refusal_kind::conflict);
        }
        for (const lump_sum<Money>& lump : plan.lumps) {
            if (lump.period >= *from && lump.period <= *to)
                return refuse("a lump sum is due in " + noun + " " + std::to_string(lump.period),
                              refusal_kind::conflict);
        }
        plan.holidays.push_back({*from, *to});
    }
    // Values may come in any order; as no two ranges overlap, sorting by start puts their ends in
    // order too.
    std::sort(plan.holidays.begin(), plan.holidays.end(),
              [](const payment_holiday& a, const payment_holiday& b) { return a.from < b.from; });
    return std::nullopt;
}

} // namespace

std::optional<loan_refusal> judge_holidays(const std::vector<std::string>& values,
                                           loan_request& loan)
{
    if (values.empty())
        return std::nullopt;
    // `plan` refers into `loan.changes`, so the accepted holidays land in the loan itself, though
    // `judge_into` takes `loan` as const.
    return std::visit([&](auto& plan) { return judge_into(values, loan, plan); }, loan.changes);
}
