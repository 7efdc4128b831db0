#pragma once

// What a tape's run reads of its command line before the first row: its
// threads, and the settings every worker reads.

#include <string>
#include <vector>

#include "options.h"
#include "request.h"
#include "tape_columns.h"
#include "tape_lines.h"

// The most threads a tape is worked on: past the machine's cores they only
// take turns.
inline constexpr int most_threads = 256;

// The threads --tape-threads names, 1 where it is not given; 0 for a word
// that is no whole number from 1 to most_threads.
int threads_of(const char* word);

// What every worker reads of the tape, set before the first row.
struct tape_settings {
    parsed_line defaults; // each row's options start as the command line's
    std::vector<column_use> uses;
    report_layout layout; // as -s -f json states one loan, or -f csv its rows
    bool json = false;
    rows_kind rows = rows_kind::none;
    bool strict = false;
    // A CSV line's fields after `error` where a loan is refused, in either
    // books: all empty but the rounding.
    std::string refused_tail[2];
};

// The tape's settings from the command line's words: its options every
// loan's, judged as -s -f json judges one loan.
tape_settings settings_of(const parsed_line& line);
