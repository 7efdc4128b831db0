#pragma once

// The dates a frame's datetime64[ns] can hold, nanoseconds from 1970 in 64
// bits, and the loans whose dates it cannot.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "frame_columns.h"

inline constexpr std::int64_t nanoseconds_a_day = 86400LL * 1000 * 1000 * 1000;

// The earliest and latest days from 1970-01-01 that nanoseconds from then
// in 64 bits hold whole: 1677-09-22 and 2262-04-11.
inline constexpr std::int64_t earliest_nanosecond_day = -106751;
inline constexpr std::int64_t latest_nanosecond_day = 106751;

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t days_of(std::int64_t year, unsigned month, unsigned day);

// YYYY-MM-DD of days from 1970-01-01: days_of undone.
std::string date_text(std::int64_t days);

// The message of the date in `row` of `column` that datetime64[ns] cannot
// hold, naming the column and the date; none for another, or no date.
std::optional<std::string> date_beyond(const frame_column& column, std::size_t row);

// The first such date of a frame, column by column.
std::optional<std::string> first_date_beyond(const frame_columns& frame);

// A tape's loan whose dates a frame cannot hold is refused in its row, as a
// loan the core refuses is: its figures missing, but its name and books,
// its error saying which date.
void refuse_dates_beyond(frame_columns& frame);
