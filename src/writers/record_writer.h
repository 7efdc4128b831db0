#pragma once

// A statement's record written by one rule in every delimited format. A
// record is the function that hands its fields, in order, to `take(name,
// value)`; each writer calls it once for the names and once for the values,
// so a field's name and its value cannot drift apart, and a record written
// as CSV and as JSON has the same fields.
//
// A value is written by its type: money in its books (a double unrounded,
// cent_count in whole cents), a count whole, a rate as given or as found, a
// date, a word. A field a record may lack is a std::optional: CSV leaves its
// place empty, under a header that is the same for every record of its kind,
// and JSON leaves the key out. A record that names a field only where it has
// it does not hand it at all.

#include <optional>
#include <string_view>
#include <type_traits>

#include "field_names.h"
#include "loan_text.h"
#include "output_buffer.h"

namespace record {

// A rate as the loan states it (the digits given, or a solved rate's).
struct given_rate {
    double percent;
};
// A rate a search found, to the digits that search promises.
struct found_rate {
    double percent;
};
// A word in place of a figure, such as "never" for a break-even.
struct word {
    std::string_view text;
};

inline void put_value(output_buffer& out, double units) { out.put_money(units); }
inline void put_value(output_buffer& out, cent_count cents) { out.put_money(cents); }
// Counts are whole: int, or long long where they may pass an int's range
// (cent_count is a type of its own, std::int64_t).
inline void put_value(output_buffer& out, int count) { out.put_whole(count); }
inline void put_value(output_buffer& out, long long count) { out.put_whole(count); }
inline void put_value(output_buffer& out, given_rate rate) { out.put_rate(rate.percent); }
inline void put_value(output_buffer& out, found_rate rate) { put_found_rate(out, rate.percent); }
inline void put_value(output_buffer& out, word text) { out.put(text.text); }

// CSV writes text and dates bare; JSON quotes them.
inline void put_bare(output_buffer& out, std::string_view text) { out.put(text); }
inline void put_bare(output_buffer& out, const civil_date& date) { out.put_date(date); }
template <typename Value>
void put_bare(output_buffer& out, const Value& value)
{
    put_value(out, value);
}

inline void put_quoted(output_buffer& out, std::string_view text)
{
    out.put('"');
    out.put(text);
    out.put('"');
}
inline void put_quoted(output_buffer& out, const civil_date& date)
{
    out.put('"');
    out.put_date(date);
    out.put('"');
}
template <typename Value>
void put_quoted(output_buffer& out, const Value& value)
{
    put_value(out, value);
}

template <typename Value>
struct is_optional : std::false_type {};
template <typename Value>
struct is_optional<std::optional<Value>> : std::true_type {};

// The CSV header of `each`'s record: its names, parted by commas.
template <typename Each>
void put_csv_header(output_buffer& out, Each each)
{
    bool first = true;
    each([&](std::string_view name, const auto&) {
        if (!first)
            out.put(',');
        first = false;
        out.put(name);
    });
    out.put('\n');
}

// The CSV line of `each`'s record, under put_csv_header's names.
template <typename Each>
void put_csv_values(output_buffer& out, Each each)
{
    bool first = true;
    each([&](std::string_view, const auto& value) {
        if (!first)
            out.put(',');
        first = false;
        if constexpr (is_optional<std::decay_t<decltype(value)>>::value) {
            if (value)
                put_bare(out, *value);
        } else {
            put_bare(out, value);
        }
    });
    out.put('\n');
}

// The record as a CSV header and its one line: a statement of its own.
template <typename Each>
void put_csv(output_buffer& out, Each each)
{
    put_csv_header(out, each);
    put_csv_values(out, each);
}

// The record's fields as JSON members, each after `between` but the first,
// which follows `before`; a field not given is left out. Writes no braces,
// so that a document may nest the record or add to it.
template <typename Each>
void put_json_members(output_buffer& out, std::string_view before, std::string_view between,
                      Each each)
{
    bool first = true;
    const auto put = [&](std::string_view name, const auto& value) {
        put_key(out, first ? before : between, name);
        first = false;
        put_quoted(out, value);
    };
    each([&](std::string_view name, const auto& value) {
        if constexpr (is_optional<std::decay_t<decltype(value)>>::value) {
            if (value)
                put(name, *value);
        } else {
            put(name, value);
        }
    });
}

} // namespace record
