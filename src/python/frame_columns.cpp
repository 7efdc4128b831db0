#include "frame_columns.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::string_view date_fields[] = {"date", "start", "paid_off", "loan_date"};
constexpr std::string_view word_fields[] = {"method", "rounding", "solved", "day_count"};
constexpr std::string_view text_fields[] = {"loan_id", "error"};
constexpr std::string_view count_fields[] = {
    "period", "year", "month", "days", "years", "periods", "periods_per_year",
    "compounded_per_year", "payments", "payments_saved"};
constexpr std::string_view rate_fields[] = {"rate_percent", "apr_percent",
                                            "effective_annual_percent"};

template <std::size_t count>
bool among(const std::string_view (&names)[count], std::string_view name)
{
    for (const std::string_view known : names) {
        if (known == name)
            return true;
    }
    return false;
}

// Days from 1970-01-01 of a proleptic Gregorian date, by eras of 400 years.
std::int64_t days_of(std::int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto of_era = static_cast<unsigned>(year - era * 400);
    const unsigned of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned of_cycle = of_era * 365 + of_era / 4 - of_era / 100 + of_year;
    return era * 146097 + static_cast<std::int64_t>(of_cycle) - 719468;
}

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
    if (text.size() < 4 || text[text.size() - 3] != '.')
        return false;
    std::int64_t units = 0;
    std::int64_t hundredths = 0;
    if (!whole_of(text.substr(0, text.size() - 3), units) ||
        !whole_of(text.substr(text.size() - 2), hundredths) || units < 0 || hundredths < 0)
        return false;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    if (units > (most - hundredths) / 100)
        return false;
    cents = units * 100 + hundredths;
    if (negative)
        cents = -cents;
    return true;
}

bool date_of(std::string_view text, std::int64_t& days)
{
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !whole_of(text.substr(0, 4), year) || !whole_of(text.substr(5, 2), month) ||
        !whole_of(text.substr(8, 2), day) || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    days = days_of(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return true;
}

// Splits the CSV record that starts at `at` into `fields`, quotes undone;
// returns where the next begins, or npos for a record not ended by a line's end.
std::size_t split_record(std::string_view text, std::size_t at, std::vector<std::string>& fields,
                         std::size_t& count)
{
    count = 0;
    for (;;) {
        if (fields.size() <= count)
            fields.emplace_back();
        std::string& field = fields[count++];
        field.clear();
        if (at < text.size() && text[at] == '"') {
            ++at;
            for (;;) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos)
                    return std::string_view::npos;
                field.append(text, at, quote - at);
                at = quote + 1;
                if (at < text.size() && text[at] == '"') {
                    field.push_back('"');
                    ++at;
                    continue;
                }
                break;
            }
        } else {
            const std::size_t end = text.find_first_of(",\n", at);
            if (end == std::string_view::npos)
                return std::string_view::npos;
            field.append(text, at, end - at);
            at = end;
        }
        if (at >= text.size())
            return std::string_view::npos;
        if (text[at] == '\n')
            return at + 1;
        if (text[at] != ',')
            return std::string_view::npos;
        ++at;
    }
}

bool put_field(frame_column& column, const std::string& text)
{
    const bool given = !text.empty();
    column.given.push_back(given ? 1 : 0);
    switch (column.type) {
    case column_type::text:
    case column_type::word:
        column.texts.push_back(text);
        return true;
    case column_type::count: {
        std::int64_t value = 0;
        column.whole.push_back(0);
        if (given && !whole_of(text, value))
            return false;
        column.whole.back() = value;
        return true;
    }
    case column_type::date: {
        std::int64_t days = 0;
        column.whole.push_back(0);
        if (given && !date_of(text, days))
            return false;
        column.whole.back() = days;
        return true;
    }
    case column_type::rate: {
        double value = std::numeric_limits<double>::quiet_NaN();
        column.numbers.push_back(value);
        if (given && !number_of(text, value))
            return false;
        column.numbers.back() = value;
        return true;
    }
    case column_type::money: {
        double value = std::numeric_limits<double>::quiet_NaN();
        std::int64_t cents = 0;
        column.numbers.push_back(value);
        column.whole.push_back(0);
        if (given && !(number_of(text, value) && cents_of(text, cents)))
            return false;
        column.numbers.back() = value;
        column.whole.back() = cents;
        return true;
    }
    }
    return false;
}

void drop_last_row(frame_column& column, std::size_t rows)
{
    column.given.resize(rows);
    if (column.numbers.size() > rows)
        column.numbers.resize(rows);
    if (column.whole.size() > rows)
        column.whole.resize(rows);
    if (column.texts.size() > rows)
        column.texts.resize(rows);
}

template <typename Value>
void append(std::vector<Value>& to, std::vector<Value>& from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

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
    return column_type::money;
}

frame_columns::frame_columns(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        frame_column column;
        column.name = name;
        column.type = type_of_field(name);
        columns_.push_back(std::move(column));
    }
}

std::optional<std::string> frame_columns::read(std::string_view lines)
{
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t count = 0;
        const std::size_t next = split_record(lines, at, fields_, count);
        if (next == std::string_view::npos)
            return "a line without its end: " + std::string(lines.substr(at, 80));
        if (count != columns_.size())
            return "a line of " + std::to_string(count) + " fields under " +
                   std::to_string(columns_.size()) + " columns";
        for (std::size_t field = 0; field < count; ++field) {
            if (!put_field(columns_[field], fields_[field])) {
                for (std::size_t column = 0; column <= field; ++column)
                    drop_last_row(columns_[column], rows_);
                return "column " + columns_[field].name + ": " + fields_[field] +
                       " is not of its type";
            }
        }
        ++rows_;
        at = next;
    }
    return std::nullopt;
}

void frame_columns::take_rows(frame_columns& other)
{
    for (std::size_t at = 0; at < columns_.size(); ++at) {
        frame_column& to = columns_[at];
        frame_column& from = other.columns_[at];
        append(to.given, from.given);
        append(to.numbers, from.numbers);
        append(to.whole, from.whole);
        append(to.texts, from.texts);
    }
    rows_ += other.rows_;
    other.rows_ = 0;
}

std::vector<std::string> header_names(std::string_view line)
{
    std::vector<std::string> names;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = line.find(',', from);
        names.emplace_back(line.substr(from, end == std::string_view::npos ? line.npos : end - from));
        if (end == std::string_view::npos)
            return names;
        from = end + 1;
    }
}
