#pragma once

// A statement's CSV read back into typed columns, for a frame of another
// language: each column's type is its field's (a date, a count, money, a
// rate, a text), its values parsed from the very digits written, so that a
// figure in the frame is the figure printed, and money's whole cents are
// exact. Plain C++ without the other language, so that threads may read
// their shares of a tape while it waits.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class column_type {
    text,  // free text, as a loan's name or a refusal
    word,  // one of a few words, as a method or a day count
    count, // whole
    money, // two decimals: whole cents, and the float they print as
    rate,  // a percentage, as many digits as written
    date,  // YYYY-MM-DD, kept as days from 1970-01-01
};

// The type of the field `name` names in the program's statements.
column_type type_of_field(std::string_view name);

// A column's values, each row's in the vector of its type. A word is its
// place among the column's words: a few, taken by many rows.
struct frame_column {
    std::string name;
    column_type type = column_type::text;
    std::vector<unsigned char> given; // 1 where the row has the field
    std::vector<double> numbers;      // rates, and money's floats once gathered; NaN where not given
    std::vector<std::int64_t> whole;  // counts, money's cents, dates' days, words' places; 0 where not given
    std::vector<std::string> texts;   // texts; empty where not given
    std::vector<std::string> words;   // a word column's words, in the order first met
};

// The text of row `row` of a column of texts or words.
std::string_view text_at(const frame_column& column, std::size_t row);

// Money's float: the double nearest the decimal of `cents`, as parsing its
// two decimals gives.
double units_of_cents(std::int64_t cents);

// A money column's floats, NaN where there is none.
std::vector<double> units_of_column(const frame_column& column);

// The rows of one CSV header's lines, column by column.
class frame_columns {
public:
    explicit frame_columns(const std::vector<std::string>& names);

    // Appends a row for each whole line of `lines`; the first line that is
    // not one of these columns', or a field that is not its type's, is the
    // problem, its rows left out.
    std::optional<std::string> read(std::string_view lines);

    // Rows [from, from + count) of the frame `source` of several.
    struct piece {
        std::size_t source = 0;
        std::size_t from = 0;
        std::size_t count = 0;
    };

    // Appends the pieces of `sources` (frames of these columns), in order,
    // moving their texts, each column at once on one of `threads` threads;
    // a money column's floats are made as it is gathered.
    void gather(std::vector<frame_columns>& sources, const std::vector<piece>& pieces,
                int threads);

    std::size_t rows() const { return rows_; }
    // Counts a row whose fields a caller has put in every column.
    void count_row() { ++rows_; }
    std::vector<frame_column>& columns() { return columns_; }
    const std::vector<frame_column>& columns() const { return columns_; }

private:
    std::vector<frame_column> columns_;
    std::size_t rows_ = 0;
    std::vector<std::string_view> fields_; // a line's, reused
    std::deque<std::string> unquoted_;     // its quoted fields, their quotes undone
};

// Appends to `column` one field as the program writes it (empty where
// there is none); false for one that is not of the column's type.
bool put_field(frame_column& column, std::string_view text);

// Appends whole cents to a column of money, as written with two decimals.
void put_cents(frame_column& column, std::int64_t cents);

// Appends a count, or a date's days from 1970-01-01, to its column.
inline void put_whole(frame_column& column, std::int64_t value)
{
    column.given.push_back(1);
    column.whole.push_back(value);
}

// Appends a rate to its column: a double prints as its shortest digits,
// which read back as the same double.
inline void put_rate(frame_column& column, double percent)
{
    column.given.push_back(1);
    column.numbers.push_back(percent + 0.0);
}

// Appends a word or a text to its column.
void put_text(frame_column& column, std::string_view text);

// The column names of a CSV header line, without its line's end.
std::vector<std::string> header_names(std::string_view line);

