#pragma once

// A JSON field of a document's figures, its key and its value, written by
// the record writers' rule: sums as money, counts whole, text and dates in
// quotes, a rate as a record::given_rate or found_rate says.

#include <optional>
#include <string_view>

#include "field_names.h"
#include "output_buffer.h"
#include "record_writer.h"

namespace json {

using record::put_quoted;

// Writes `before`, `name` as a key, then `value`.
template <typename Value>
void put_field(output_buffer& out, std::string_view before, std::string_view name,
               const Value& value)
{
    put_key(out, before, name);
    put_quoted(out, value);
}

// As put_field, where `value` is given; nothing where it is not.
template <typename Value>
void put_field(output_buffer& out, std::string_view before, std::string_view name,
               const std::optional<Value>& value)
{
    if (value)
        put_field(out, before, name, *value);
}

} // namespace json
