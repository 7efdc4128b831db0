#include "plan_months.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "frequencies.h"
#include "number_text.h"

std::optional<int> count_in_term(std::string_view text, int periods)
{
    const std::optional<long long> count = read_whole(text, periods);
    if (!count || *count < 1 || *count > periods)
        return std::nullopt;
    return static_cast<int>(*count);
}

namespace {

bool digits_at(std::string_view text, std::size_t from, std::size_t count)
{
    return text.size() >= from + count && read_whole(text.substr(from, count), 0).has_value();
}

constexpr std::size_t month_size = 7; // YYYY-MM
constexpr std::size_t date_size = 10; // YYYY-MM-DD

// A text may end anywhere: every character is asked for by its place, never
// read past the end.
bool dash_at(std::string_view text, std::size_t at)
{
    return at < text.size() && text[at] == '-';
}

// Four digits, '-', two digits, then the end or a '-': the shape of YYYY-MM
// standing first in a range, whether or not its month is one of the twelve.
bool starts_with_month(std::string_view text)
{
    return digits_at(text, 0, 4) && dash_at(text, 4) && digits_at(text, 5, 2) &&
           (text.size() == month_size || dash_at(text, month_size));
}

bool starts_with_date(std::string_view text)
{
    return digits_at(text, 0, 4) && dash_at(text, 4) && digits_at(text, 5, 2) &&
           dash_at(text, 7) && digits_at(text, 8, 2) &&
           (text.size() == date_size || dash_at(text, date_size));
}

} // namespace

std::optional<int> month_in_term(std::string_view text, const term_context& term)
{
    if (term.start && text.size() == month_size && starts_with_month(text)) {
        const std::optional<civil_date> month = parse_month(text);
        if (!month)
            return std::nullopt;
        const long long period = period_in_month(*term.start, *month, term.basis);
        if (period < 1 || period > term.periods)
            return std::nullopt;
        return static_cast<int>(period);
    }
    return count_in_term(text, term.periods);
}

std::optional<int> last_in_term(std::string_view text, const term_context& term)
{
    if (!(term.start && text.size() == month_size && starts_with_month(text)))
        return month_in_term(text, term);
    const std::optional<civil_date> month = parse_month(text);
    if (!month)
        return std::nullopt;
    const civil_date next{month->month == 12 ? month->year + 1 : month->year,
                          month->month == 12 ? 1 : month->month + 1, 1};
    // The payments before the next month's first, those of the term only.
    const long long first_after = period_in_month(*term.start, next, term.basis);
    const long long last = std::min<long long>(first_after - 1, term.periods);
    if (last < 1 || period_in_month(*term.start, *month, term.basis) > last)
        return std::nullopt;
    return static_cast<int>(last);
}

std::pair<std::string_view, std::optional<std::string_view>> split_range(std::string_view months,
                                                                          bool dated)
{
    const bool month_first = dated && starts_with_month(months);
    const std::size_t dash = months.find('-', month_first ? month_size : 1);
    if (dash == std::string_view::npos)
        return {months, std::nullopt};
    return {months.substr(0, dash), months.substr(dash + 1)};
}

bool holds_full_date(std::string_view months)
{
    if (starts_with_date(months))
        return true;
    const auto [from, to] = split_range(months, true);
    return to && starts_with_date(*to);
}

at_parts split_at(std::string_view value)
{
    const std::size_t mark = value.find('@');
    if (mark == std::string_view::npos)
        return {value, std::nullopt};
    return {value.substr(0, mark), value.substr(mark + 1)};
}

namespace {

bool has_extra_at(const char* value)
{
    const char* first = std::strchr(value, '@');
    return first != nullptr && std::strchr(first + 1, '@') != nullptr;
}

} // namespace

std::optional<usage_error> shape_problem(const char* name, const char* value)
{
    if (std::strcmp(name, "holiday") == 0) {
        if (holds_full_date(value))
            return usage_error{"invalid value " + quoted(value) + " for --" + name +
                               "; a month is a payment's number or YYYY-MM, not a full date"};
        // A range may be open at its end (through the term), never at its
        // start.
        const auto [first, last] = split_range(value, true);
        if (!first.empty() && first.front() != '-' && std::strchr(value, '@') == nullptr)
            return std::nullopt;
        return usage_error{"invalid value " + quoted(value) + " for --holiday; expected FROM[-TO]"};
    }
    const at_parts parts = split_at(value);
    const bool needs_month = std::strcmp(name, "lump") == 0 || std::strcmp(name, "rate-change") == 0;
    const bool takes_month = needs_month || std::strcmp(name, "extra") == 0;
    bool right = !parts.before.empty() && !has_extra_at(value);
    if (parts.after) {
        // Dates are not known yet: a range is parted as if they were, which
        // parts it the same way or at a '-' further on.
        const auto [first, last] = split_range(*parts.after, true);
        // An extra may run open at its end, through the term, as a holiday
        // may; a single month's option takes no range at all.
        right = right && takes_month && !first.empty() && first.front() != '-';
        right = right && (std::strcmp(name, "extra") == 0 || !last);
    } else {
        right = right && !needs_month;
    }
    const std::optional<std::string_view> month_part =
        parts.after || std::strcmp(name, "balloon") != 0 ? parts.after : parts.before;
    if (month_part && holds_full_date(*month_part))
        return usage_error{"invalid value " + quoted(value) + " for --" + name +
                           "; a month is a payment's number or YYYY-MM, not a full date"};
    if (right)
        return std::nullopt;
    const char* grammar = std::strcmp(name, "extra") == 0        ? "AMOUNT[@FROM[-TO]]"
                          : std::strcmp(name, "lump") == 0        ? "AMOUNT@MONTH"
                          : std::strcmp(name, "rate-change") == 0 ? "RATE@MONTH"
                          : std::strcmp(name, "balloon") == 0     ? "MONTH"
                                                                  : "MONTHS";
    return usage_error{"invalid value " + quoted(value) + " for --" + name + "; expected " +
                       grammar};
}

// The option and its value, as a message names them.
std::string named(const char* option, std::string_view value)
{
    return quoted(std::string("--") + option + "=" + std::string(value));
}

std::string month_problem(const char* option, std::string_view value, std::string_view month,
                          const term_context& term)
{
    // Without dates a range parts at the first '-': "2025" may be the year
    // of a month typed as YYYY-MM, which only the first payment's date reads.
    const std::string_view whole = value;
    const std::size_t at = whole.find(month);
    const std::size_t end = at + month_size;
    if (!term.start && at != std::string_view::npos && parse_month(whole.substr(at, month_size)) &&
        (end == whole.size() || whole[end] == '-'))
        return named(option, value) + ": a month as YYYY-MM needs --start, the first payment's "
                                      "date; or type a whole number from 1 to " +
               std::to_string(term.periods);
    return named(option, value) + ": " + quoted(month) + " is not a " +
           period_noun(term.basis.monthly()) + " of the term; type a whole number from 1 to " +
           std::to_string(term.periods) + (term.start ? ", or a month as YYYY-MM" : "");
}
