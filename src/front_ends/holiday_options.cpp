#include "holiday_options.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "frequencies.h"
#include "plan_months.h"

namespace {

template <typename Money>
std::optional<problem> judge_into(const std::vector<const char*>& values, const loan_request& loan,
                                  loan_changes<Money>& plan)
{
    const term_context term{loan.figures.term_periods(), loan.start, loan.figures.basis};
    const std::string noun = period_noun(term.basis.monthly());
    // The last period that pays: the balloon's, or the term's.
    const int last = plan.balloon > 0 ? plan.balloon : term.periods;
    for (const char* value : values) {
        const auto refuse = [value](const std::string& why) {
            return problem{named("holiday", value) + ": " + why};
        };
        const auto [first, end] = split_range(value, term.start.has_value());
        const std::optional<int> from = month_in_term(first, term);
        if (!from)
            return problem{month_problem("holiday", value, first, term)};
        // A range open at its end runs through the term.
        const std::optional<int> to =
            end && end->empty() ? term.periods : last_in_term(end.value_or(first), term);
        if (!to)
            return problem{month_problem("holiday", value, end.value_or(first), term)};
        if (*to < *from)
            return refuse(noun + " " + std::to_string(*from) + " comes after " + noun + " " +
                          std::to_string(*to));
        if (*from <= plan.interest_only)
            return refuse(noun + " " + std::to_string(*from) +
                          " pays interest only; a holiday comes after the interest-only " + noun +
                          "s");
        if (*to >= last)
            return refuse("leaves no " + noun + " after it to repay the loan" +
                          (plan.balloon > 0 ? ", the balloon being " + noun + " " +
                                                  std::to_string(plan.balloon)
                                            : std::string()));
        for (const payment_holiday& other : plan.holidays) {
            if (*from <= other.to && other.from <= *to)
                return refuse("overlaps the holiday of " + noun + "s " +
                              std::to_string(other.from) + " to " + std::to_string(other.to));
        }
        for (const extra_payment<Money>& extra : plan.extras) {
            if (extra.amount > Money{} && extra.from <= *to && *from <= extra.to)
                return refuse("an extra payment is due in it; end the extra before it or start "
                              "it after");
        }
        for (const lump_sum<Money>& lump : plan.lumps) {
            if (lump.period >= *from && lump.period <= *to)
                return refuse("a lump sum is due in " + noun + " " + std::to_string(lump.period));
        }
        plan.holidays.push_back({*from, *to});
    }
    std::sort(plan.holidays.begin(), plan.holidays.end(),
              [](const payment_holiday& a, const payment_holiday& b) { return a.from < b.from; });
    return std::nullopt;
}

} // namespace

std::optional<problem> judge_holidays(const std::vector<const char*>& values,
                                      loan_request& loan)
{
    if (values.empty())
        return std::nullopt;
    return std::visit([&](auto& plan) { return judge_into(values, loan, plan); }, loan.changes);
}
