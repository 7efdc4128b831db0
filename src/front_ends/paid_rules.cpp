#include "paid_rules.h"

#include <string>

std::optional<usage_error> paid_problem(const parsed_line& line)
{
    if (line.paid == nullptr)
        return std::nullopt;
    if (line.paid_given > 1)
        return usage_error{"--paid is given more than once; give one payment history"};
    // A history is split by the day between real payments.
    if (!line.convention || line.start == nullptr)
        return usage_error{"--paid needs --day-count and --start: each payment's interest is "
                           "counted in days from the loan's dates"};
    return std::nullopt;
}

void judge_paid(const parsed_line& line, loan_request& loan)
{
    if (line.paid != nullptr)
        loan.paid_path = std::string(line.paid);
}
