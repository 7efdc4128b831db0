#include "date_text.h"

#include <charconv>

#include "number_text.h"

namespace {

// A fixed-width field of a date: digits alone.
bool digits(std::string_view text, int& value)
{
    const std::optional<long long> read = read_whole(text, 9999);
    if (read)
        value = static_cast<int>(*read);
    return read.has_value();
}

} // namespace

int days_in_month(long long year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool is_leap_year(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::optional<civil_date> parse_date(std::string_view text)
{
    civil_date date;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !digits(text.substr(0, 4), date.year) || !digits(text.substr(5, 2), date.month) ||
        !digits(text.substr(8, 2), date.day))
        return std::nullopt;
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > days_in_month(date.year, date.month))
        return std::nullopt;
    return date;
}

std::optional<civil_date> parse_slashed_date(std::string_view text, bool month_first)
{
    const std::size_t first = text.find('/');
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view before = text.substr(0, first);
    const std::string_view between = text.substr(first + 1, second - first - 1);
    const std::string_view year = text.substr(second + 1);
    civil_date date;
    int& leading = month_first ? date.month : date.day;
    int& middle = month_first ? date.day : date.month;
    if (before.empty() || before.size() > 2 || between.empty() || between.size() > 2 ||
        year.size() != 4 || !digits(before, leading) || !digits(between, middle) ||
        !digits(year, date.year))
        return std::nullopt;
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > days_in_month(date.year, date.month))
        return std::nullopt;
    return date;
}

std::optional<civil_date> parse_month(std::string_view text)
{
    civil_date date;
    if (text.size() != 7 || text[4] != '-' || !digits(text.substr(0, 4), date.year) ||
        !digits(text.substr(5, 2), date.month) || date.month < 1 || date.month > 12)
        return std::nullopt;
    return date;
}

char* format_date(char* first, char* last, const civil_date& date)
{
    const auto two = [](char* at, int value) {
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
        return at + 2;
    };
    char* at = first;
    if (date.year >= 0 && date.year < 10000) {
        at = two(two(at, date.year / 100), date.year % 100);
    } else {
        at = std::to_chars(at, last, date.year).ptr;
    }
    *at++ = '-';
    at = two(at, date.month);
    *at++ = '-';
    return two(at, date.day);
}

std::string date_text(const civil_date& date)
{
    char text[24];
    return std::string(text, format_date(text, text + sizeof text, date));
}
