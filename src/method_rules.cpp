#include "method_rules.h"

#include <string>

namespace {

// The first plan option given, as a message names it; null for none.
const char* first_plan_option(const plan_words& plan)
{
    if (!plan.extras.empty())
        return "--extra";
    if (!plan.lumps.empty())
        return "--lump";
    if (!plan.rate_changes.empty())
        return "--rate-change";
    if (plan.interest_only != nullptr)
        return "--interest-only";
    if (plan.balloon != nullptr)
        return "--balloon";
    if (plan.recast)
        return "--recast";
    if (!plan.holidays.empty())
        return "--holiday";
    return nullptr;
}

} // namespace

std::optional<usage_error> method_problem(const parsed_line& line)
{
    if (line.method == repayment::flat) {
        const std::string flat = "--method=flat fixes its interest when the loan is made; ";
        if (const char* option = first_plan_option(line.plan))
            return usage_error{flat + "not with " + option +
                               ": changing a precomputed loan needs rebate rules this program "
                               "does not model"};
        if (line.convention)
            return usage_error{flat + "not with --day-count"};
        if (line.basis.compounds_per_year != 0)
            return usage_error{flat + "not with --compounding"};
    }
    if (line.payment != nullptr && !line.plan.holidays.empty())
        return usage_error{"--payment with --holiday: the payment changes after a holiday; "
                           "give the three figures"};
    if (line.payment != nullptr && line.method == repayment::equal_principal) {
        const std::string first = "--method=equal-principal solves from its first payment "
                                  "in closed form; not with ";
        if (line.convention)
            return usage_error{first + "--day-count"};
        if (line.plan.interest_only != nullptr)
            return usage_error{first + "--interest-only"};
    }
    return std::nullopt;
}
