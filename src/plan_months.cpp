/*
 * Turns typed months and counts into payment numbers within the term, giving nothing for text that
 * is malformed or out of range.
 */
#include "plan_months.h"

std::optional<int> count_in_term(std::string_view text, int periods)
{
    // Ten digits at most keep the count far inside a long long; leading zeros pass, so 007 is 7.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long long count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        count = count * 10 + (c - '0');
    }
    if (count < 1 || count > periods)
        return std::nullopt;
    return static_cast<int>(count);
}

std::optional<int> month_in_term(std::string_view text, const term_context& term)
{
    // Without a first payment date, a YYYY-MM text falls through to count_in_term, which refuses
    // its '-'.
    if (const std::optional<civil_date> month = parse_month(text); month && term.start) {
        const long long period = period_in_month(*term.start, *month, term.basis);
        if (period < 1 || period > term.periods)
            return std::nullopt;
        return static_cast<int>(period);
    }
    return count_in_term(text, term.periods);
}

std::pair<std::string_view, std::optional<std::string_view>> split_range(std::string_view months)
{
    constexpr std::size_t month_size = 7; // YYYY-MM
    const bool dated = months.size() >= month_size && parse_month(months.substr(0, month_size));
    // The search starts past the '-' inside a YYYY-MM, so a range of two dated months parts at its
    // second '-', and 3-12 at its first.
    const std::size_t dash = months.find('-', dated ? month_size : 1);
    if (dash == std::string_view::npos)
        return {months, std::nullopt};
    return {months.substr(0, dash), months.substr(dash + 1)};
}

