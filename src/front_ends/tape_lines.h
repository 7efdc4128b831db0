#pragma once

#include <string>
#include <string_view>

#include "loan_report.h"
#include "messages.h"
#include "output_buffer.h"

// What a tape's lines are made of besides a loan's record: texts as CSV and
// JSON quote them, the books' names, and the one header of every tape,
// its summaries' or its schedules' rows.

// A text as one CSV field: quoted where it holds a comma, a quote or a line's end.
void put_csv_text(output_buffer& out, std::string_view text);

// A text as a JSON string; bytes beyond ASCII go on as they are.
void put_json_text(output_buffer& out, std::string_view text);

// The name of a line's books, as the record's `rounding` says it.
std::string_view rounding_of(bool cents);

// What a tape writes of each loan: its summary, or its schedule's rows.
enum class rows_kind { none, periods, years };

// What --tape-rows names; none for null; the usage message otherwise.
judged<rows_kind> rows_named(const char* name);

// The tape's header: loan_id, error, then every field of a summary, or
// every column a schedule's rows can have, whatever a loan's are.
void put_header(output_buffer& out, rows_kind rows);

// A refused loan's line after its error, under put_header's header of
// `rows`: every field empty, but a summary's rounding, which names `cents`
// or not; its line's end too.
std::string refused_fields(rows_kind rows, bool cents);

// A loan's schedule under the tape's header of rows, each line starting
// with `id` and an empty error: each field where the loan's rows have it,
// empty where they do not.
template <booking books>
void put_rows(output_buffer& out, std::string_view id, const loan_report<books>& loan,
              rows_kind kind);
