#pragma once

#include <optional>
#include <string_view>

#include "history_file.h"
#include "messages.h"
#include "options.h"
#include "request.h"

// What a payment history asks of a command line, each rule in one place.

// The two columns --history-columns names, DATE,AMOUNT: each a header's
// name, or a number from 1 where it is digits alone; the usage message of
// a value of another shape.
struct history_columns {
    history_column date;
    history_column amount;
};
judged<history_columns> history_columns_named(std::string_view text);

// The form of dates --history-dates names (ISO, MM/DD/YYYY, DD/MM/YYYY, in
// any case); the usage message otherwise.
judged<history_date_form> history_dates_named(std::string_view name);

// The usage problem of a history given more than once, or without a day
// count and the first payment's date, or of the --history- options that
// cannot be read as given; nothing otherwise.
std::optional<usage_error> paid_problem(const parsed_line& line);

// The history's file and its layout, where one is given, as what opens it:
// it is opened and read, and its own problems found, only when the loan is
// worked out. Empty where none is given.
history_opener history_of(const parsed_line& line);
