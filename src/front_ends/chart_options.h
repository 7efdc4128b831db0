#pragma once

#include <optional>

#include "messages.h"
#include "request.h"

// --size=WIDTHxHEIGHT: a chart's size in pixels.

// The usage problem of a value of the wrong shape: not digits, an 'x' and
// digits.
std::optional<usage_error> size_shape_problem(const char* value);

// Judges the value of --size, where given (null where not), into
// `layout.size`: the problem of a size below 200x120 or above 8000x8000,
// where no chart would be readable, or none a viewer would open.
std::optional<problem> judge_chart_size(const char* value, report_layout& layout);
