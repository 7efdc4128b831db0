/*
 * Parses CSV field text into typed columns and reads those columns back as values. type_of_field
 * picks a column's type from its field name, and put_field then reads each text by that type's
 * grammar and appends the row to the column. A row adds one entry to `given` and one to the vector
 * its type uses, so the same row number works in both. Blank fields are kept as rows with `given`
 * at 0, which is how units_of_column and text_at tell a blank from a zero.
 */
#include "frame_columns.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "field_names.h"
#include "frame_dates.h"

// A field's text as its column's type, each type by one grammar: the digits
// the program writes, never more.

namespace {

// The fields of each type other than money, by their names.
constexpr std::string_view date_fields[] = {field::date, field::start, field::paid_off,
                                            field::loan_date};
constexpr std::string_view word_fields[] = {field::method, field::rounding, field::solved,
                                            field::day_count};
constexpr std::string_view text_fields[] = {field::loan_id, field::error};
constexpr std::string_view count_fields[] = {
    field::period, field::year, field::month, field::days, field::years, field::periods,
    field::periods_per_year, field::compounded_per_year, field::payments, field::payments_saved};
constexpr std::string_view rate_fields[] = {field::rate_percent, field::apr_percent,
                                            field::effective_annual_percent};

template <std::size_t count>
bool among(const std::string_view (&names)[count], std::string_view name)
{
    for (const std::string_view known : names) {
        if (known == name)
            return true;
    }
    return false;
}

// True only if the whole text is one number. from_chars stops at the first character it cannot
// use, so "12x" yields 12 but ends early and is refused; blank text, a leading plus or space, and
// a number too large for 64 bits are refused too. After a false, `value` may already hold the part
// that was read.
bool whole_of(std::string_view text, std::int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto [at, wrong] = std::from_chars(text.data(), end, value);
    return wrong == std::errc() && at == end;
}

bool number_of(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [at, wrong] = std::from_chars(text.data(), end, value);
    return wrong == std::errc() && at == end;
}

// Money as written: an optional minus, digits, a point and two digits.
bool cents_of(std::string_view text, std::int64_t& cents)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t size = text.size();
    // Four characters is the least once the minus is gone, as in "0.05"; "-.05" leaves only three
    // and is refused.
    if (size < 4 || text[size - 3] != '.')
        return false;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (std::size_t at = 0; at < size; ++at) {
        if (at == size - 3)
            continue;
        const char c = text[at];
        // Tests for overflow before the multiplication, since signed overflow is undefined. The
        // largest value is 9223372036854775807: after 922337203685477580 a last digit of 7 still
        // passes and an 8 is refused. As `value` never exceeds that, negating it below cannot
        // overflow either.
        if (c < '0' || c > '9' || value > (most - (c - '0')) / 10)
            return false;
        // The point is skipped, so "12.34" builds up 1, 12, 123, 1234 cents.
        value = value * 10 + (c - '0');
    }
    cents = negative ? -value : value;
    return true;
}

bool date_of(std::string_view text, std::int64_t& days)
{
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
    // The length and both dashes are checked before the parts are cut out. whole_of would take
    // "-1" as a month, so the range checks must also come before the casts to unsigned below.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !whole_of(text.substr(0, 4), year) || !whole_of(text.substr(5, 2), month) ||
        !whole_of(text.substr(8, 2), day) || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    days = days_of(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return true;
}

} // namespace

double units_of_cents(std::int64_t cents)
{
    // Below 2^53 cents are whole in a double, and one division rounds them
    // as the decimal is rounded; beyond, the decimal is parsed.
    constexpr std::int64_t exact = std::int64_t{1} << 53;
    if (cents > -exact && cents < exact)
        return static_cast<double>(cents) / 100;
    char text[32];
    // Division truncates toward zero, so the sign stays on the units and must be taken off the
    // hundredths: -1234 gives -12 and 34, written "-12.34". Amounts from -99 to -1 would lose
    // their sign here, but they have returned above.
    const std::int64_t units = cents / 100;
    const std::int64_t hundredths = cents % 100 < 0 ? -(cents % 100) : cents % 100;
    const int size = std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(units),
                                   static_cast<long long>(hundredths));
    double value = 0;
    number_of(std::string_view(text, static_cast<std::size_t>(size)), value);
    return value;
}

std::vector<double> units_of_column(const frame_column& column)
{
    // Rows that are not given stay NaN.
    std::vector<double> units(column.whole.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t at = 0; at < units.size(); ++at) {
        if (column.given[at] != 0)
            units[at] = units_of_cents(column.whole[at]);
    }
    return units;
}

std::string_view text_at(const frame_column& column, std::size_t row)
{
    // A word column keeps each distinct word once in `words`, and `whole` holds the row's index
    // into it. A blank row also holds index 0, so `given` must be looked at first.
    if (column.type == column_type::word)
        return column.given[row] != 0 ? std::string_view(column.words[column.whole[row]])
                                      : std::string_view();
    return column.texts[row];
}

void put_text(frame_column& column, std::string_view text)
{
    column.given.push_back(text.empty() ? 0 : 1);
    if (column.type != column_type::word) {
        column.texts.emplace_back(text);
        return;
    }
    // A linear search for a word seen before. The texts "a", "b", "", "a" leave `words` as a, b
    // and `whole` as 0, 1, 0, 0, with `given` as 1, 1, 0, 1.
    std::size_t place = 0;
    while (place < column.words.size() && column.words[place] != text)
        ++place;
    if (!text.empty() && place == column.words.size())
        column.words.emplace_back(text);
    column.whole.push_back(text.empty() ? 0 : static_cast<std::int64_t>(place));
}

bool put_field(frame_column& column, std::string_view text)
{
    switch (column.type) {
    case column_type::text:
    case column_type::word:
        put_text(column, text);
        return true;
    case column_type::count:
    case column_type::date:
    case column_type::money: {
        std::int64_t value = 0;
        const bool read = text.empty() || (column.type == column_type::count ? whole_of(text, value)
                                           : column.type == column_type::date ? date_of(text, value)
                                                                              : cents_of(text, value));
        // The row is appended even when the text could not be read, so the column's vectors stay
        // the same length; the caller learns of the failure only from the result.
        column.given.push_back(text.empty() ? 0 : 1);
        column.whole.push_back(value);
        return read;
    }
    case column_type::rate: {
        double value = std::numeric_limits<double>::quiet_NaN();
        const bool read = text.empty() || number_of(text, value);
        column.given.push_back(text.empty() ? 0 : 1);
        column.numbers.push_back(value);
        return read;
    }
    }
    return false;
}

void put_cents(frame_column& column, std::int64_t cents)
{
    column.given.push_back(1);
    column.whole.push_back(cents);
}

column_type type_of_field(std::string_view name)
{
    if (among(date_fields, name))
        return column_type::date;
    if (among(word_fields, name))
        return column_type::word;
    if (among(text_fields, name))
        return column_type::text;
    if (among(count_fields, name))
        return column_type::count;
    if (among(rate_fields, name))
        return column_type::rate;
    // A name in none of the lists is taken as money, so a new field of another type must be added
    // to its list above or its text will be read as cents.
    return column_type::money;
}
