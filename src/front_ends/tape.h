#pragma once

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "messages.h"
#include "options.h"
#include "summary_record.h"

// A tape of loans, one a row (CSV or JSON lines, as tape_reader reads it),
// each written as one summary line, in the tape's order: CSV under one
// header the same for every tape, or JSON lines. A row's columns are the long
// options that describe a loan, and `loan_id`; what the command line gives
// is every loan's unless its row sets it, a row that sets one figure or one
// term replacing the line's whole group. A loan that the command line would
// refuse alone, for the same words, has a line of its own with that
// message, and the tape goes on. With --tape-rows, each loan's schedule
// stands in place of its summary, under one header of every column a
// schedule's CSV rows can have.

// The usage problem of a line that gives --tape or its options: operands,
// a tape's option without --tape, a number of threads that is none. The
// options the tape cannot take are pairs of apart_options.
std::optional<usage_error> tape_usage_problem(const parsed_line& line);

// What a tape's run did: its exit status, and how many threads worked its
// loans (more than one only where --tape-threads asked).
struct tape_run {
    int status = 0;
    int threads_worked = 0;
};

// Runs the tape that `line`, free of usage problems, names: its loans'
// lines on `out`, and on `err` the one message of a tape that cannot be
// read or, with --tape-strict, of its first refused loan (exit status 1:
// the lines before it stay written).
tape_run run_tape(const parsed_line& line, std::ostream& out, std::ostream& err);

// Where a tape's lines go for a caller that reads them back, such as a
// module of another language building columns: each thread's share of a
// batch, its whole lines, on that thread, so that reading them back runs in
// parallel too; then, on the tape's thread, the end of the batch, whose
// shares are numbered in the tape's order.
// A taker may take each loan's summary as its record, typed, in place of
// its line (a refused loan's as its message and books): where it gives a
// share records, that share's summaries go there, its lines only for rows.
class summary_taker {
public:
    virtual ~summary_taker() = default;
    virtual void summary(std::string_view id, const summary_record<booking::unrounded>& record) = 0;
    virtual void summary(std::string_view id, const summary_record<booking::whole_cents>& record) = 0;
    virtual void refused(std::string_view id, std::string_view message, bool cents) = 0;
};

class tape_taker {
public:
    virtual ~tape_taker() = default;
    virtual void take(int share, std::string_view lines) = 0;
    virtual void end_batch(int shares) = 0;
    virtual summary_taker* records(int /*share*/) { return nullptr; }
};

// As run_tape, the tape read from `in` and named `name` in messages; with
// a taker, the loans' lines go to it, and only the header to `out`.
tape_run run_tape_from(std::FILE* in, const std::string& name, const parsed_line& line,
                       std::ostream& out, std::ostream& err, tape_taker* taker = nullptr);
