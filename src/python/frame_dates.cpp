/*
 * Converts between calendar dates and days from 1970-01-01, and deals with dates outside the range
 * of datetime64[ns]. date_beyond judges one cell and words the message; first_date_beyond stops at
 * the first such cell, while refuse_dates_beyond goes row by row and turns each row with such a
 * date into an error row. The two conversions share their constants and must change together to
 * undo each other.
 */
#include "frame_dates.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "field_names.h"

// By eras of 400 years, each of the same days, counted from March so that
// a leap day ends its year.
std::int64_t days_of(std::int64_t year, unsigned month, unsigned day)
{
    // January and February count with the year before: 1970-01-01 has year 1969, era 4, of_era 369
    // and of_year 306, and 584388 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Division rounds toward zero, so a negative year is shifted to round down: -1 gives era -1
    // and of_era 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto of_era = static_cast<unsigned>(year - era * 400);
    // The fraction gives the days before the month: 0 for March, 31 for April, 61 for May.
    const unsigned of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned of_cycle = of_era * 365 + of_era / 4 - of_era / 100 + of_year;
    return era * 146097 + static_cast<std::int64_t>(of_cycle) - 719468;
}

std::string date_text(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto of_era = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. Dividing by 1460, not 1461, keeps a leap day
    // in the year it ends: day 1460 gives 1459 / 365 = 3, day 1461 gives 1460 / 365 = 4.
    const unsigned year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const unsigned of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Undoes the month fraction of days_of: day 30 gives 152 / 153 = 0, March; day 31 gives 157 /
    // 153 = 1, April.
    const unsigned shifted = (5 * of_year + 2) / 153;
    const unsigned day = of_year - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(year), month, day);
    return text;
}

std::optional<std::string> date_beyond(const frame_column& column, std::size_t row)
{
    if (column.type != column_type::date || column.given[row] == 0)
        return std::nullopt;
    const std::int64_t days = column.whole[row];
    if (days >= earliest_nanosecond_day && days <= latest_nanosecond_day)
        return std::nullopt;
    // The range is spelled out in the message, so it must change with the two constants.
    return "the " + (column.name == field::date ? std::string() : column.name + " ") + "date " +
           date_text(days) +
           " is beyond what datetime64[ns] holds, 1677-09-22 to 2262-04-11";
}

std::optional<std::string> first_date_beyond(const frame_columns& frame)
{
    for (const frame_column& column : frame.columns()) {
        for (std::size_t row = 0; row < frame.rows(); ++row) {
            if (std::optional<std::string> beyond = date_beyond(column, row))
                return beyond;
        }
    }
    return std::nullopt;
}

void refuse_dates_beyond(frame_columns& frame)
{
    std::vector<frame_column>& columns = frame.columns();
    frame_column* error = nullptr;
    std::vector<const frame_column*> dates;
    for (frame_column& column : columns) {
        if (column.name == field::error)
            error = &column;
        if (column.type == column_type::date)
            dates.push_back(&column);
    }
    if (error == nullptr || dates.empty())
        return;
    for (std::size_t row = 0; row < frame.rows(); ++row) {
        std::optional<std::string> beyond;
        for (const frame_column* column : dates) {
            // The first date column out of range gives the row's message.
            if (!beyond)
                beyond = date_beyond(*column, row);
        }
        if (!beyond)
            continue;
        // The error column is cleared here too, so its message goes in after this loop. `beyond`
        // is a string of its own and outlasts the date it names.
        for (frame_column& column : columns) {
            if (column.name == field::loan_id || column.name == field::rounding)
                continue;
            column.given[row] = 0;
            if (!column.numbers.empty())
                column.numbers[row] = std::numeric_limits<double>::quiet_NaN();
            if (!column.whole.empty())
                column.whole[row] = 0;
            if (!column.texts.empty())
                column.texts[row].clear();
        }
        error->given[row] = 1;
        error->texts[row] = *beyond;
    }
}
