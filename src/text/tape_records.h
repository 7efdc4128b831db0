#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "csv_records.h"
#include "messages.h"

// The rows of a tape of loans, one loan a row, as named texts: what a row's
// texts mean is the caller's to judge. A tape is read once from its start,
// so that a pipe is read as a file, and one row at a time, its buffers kept
// from row to row: memory does not grow with the tape.
//
// A tape whose first byte that is not blank (after a byte-order mark;
// blanks are spaces, tabs, CR and LF) is '{' is JSON lines: one flat object
// a line (LF, CRLF or CR), blank lines skipped, its keys the columns. A
// value's text is a string's, its escapes decoded, a number's as written
// (never worked out: "6.125" stays so), "true" or "false", or a list's
// strings and numbers joined by ';', as an option given several times;
// null and "" give none; bytes beyond ASCII are handed on as they are.
// Any other tape is CSV (csv_reader's quoting and lines), its first record
// that is not blank the header, whose fields are the columns' names,
// unless the caller gives the columns; a row's texts are as written,
// blanks and all. A name is one column: names are compared as written, and
// a header that names a column twice, or columns given so, is refused.

// One row: its texts by column, an empty text where the row gives none.
struct tape_row {
    long long line = 0;              // the physical line it starts on, 1 the first
    std::vector<std::string> fields; // fields[i] is columns()[i]'s text
};

class tape_reader {
public:
    enum class kind { csv, json_lines };

    // The most columns a JSON tape's rows may name, all together: past it,
    // the table would only grow with the tape.
    static constexpr std::size_t most_columns = 1024;

    // Reads `in`, naming it `name` in its problems; both outlive it. Given
    // columns, a CSV tape has no header and its every record is a row; a
    // JSON tape's table of columns starts with them, in their order.
    tape_reader(std::FILE* in, const std::string& name, std::vector<std::string> columns = {});

    // Tells the kind of the tape and reads a CSV tape's header: what next()
    // does first where it has not been done.
    std::optional<problem> start();

    // The next row, in `row`, whose vector is reused; false at the end. A
    // CSV row has a text for every column. A JSON row has one for every
    // column known once it is read: a key not seen before joins the table
    // then, at its end, so the rows before it hold fewer.
    judged<bool> next(tape_row& row);

    // The kind start() told; CSV before it.
    kind tape_kind() const { return kind_; }

    // The columns' names: a CSV header's without the blanks around them; a
    // JSON tape's keys in the order they first came.
    const std::vector<std::string>& columns() const { return columns_; }

private:
    std::optional<problem> read_header();
    judged<bool> next_csv(tape_row& row);
    judged<bool> next_json(tape_row& row);
    // Reads the rest of a line into line_; false at the end of the tape.
    judged<bool> read_line();
    std::optional<problem> json_row(tape_row& row);
    problem at_line(long long line, const std::string& what) const;

    std::FILE* in_;
    const std::string& name_;
    std::vector<std::string> columns_;
    bool given_;
    bool started_ = false;
    kind kind_ = kind::csv;

    std::optional<csv_reader> csv_;
    std::vector<std::string> record_; // a CSV record, as csv_reader reads it

    // A JSON tape's state: the line read and where its row's keys go.
    std::string line_;
    long long lines_ = 0;     // the physical lines read so far
    bool line_begun_ = false; // line_ holds the first line's start
    std::string key_;         // a key, its escapes decoded
    std::unordered_map<std::string, std::size_t> column_at_;
    std::vector<unsigned long long> given_in_; // the row that last gave each column
    unsigned long long rows_ = 0;
};
