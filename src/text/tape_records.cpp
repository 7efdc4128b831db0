#include "tape_records.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "export_text.h"
#include "json_line.h"

namespace {

// What a record too long is not, in its refusal.
constexpr char row_noun[] = "loan";

bool blank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

tape_reader::tape_reader(std::FILE* in, const std::string& name, std::vector<std::string> columns)
    : in_(in), name_(name), columns_(std::move(columns)), given_(!columns_.empty())
{
}

problem tape_reader::at_line(long long line, const std::string& what) const
{
    return problem{name_ + ": line " + std::to_string(line) + ": " + what};
}

std::optional<problem> tape_reader::start()
{
    if (started_)
        return std::nullopt;
    started_ = true;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].empty())
            return problem{"column " + std::to_string(i + 1) + " is given no name"};
        for (std::size_t j = 0; j < i; ++j) {
            if (columns_[j] == columns_[i])
                return problem{"the column " + quoted(columns_[i]) + " is given twice"};
        }
    }

    // The byte-order mark and the blanks before the first byte that tells
    // the kind, kept to be handed to the CSV reader as it would have read
    // them.
    csv_reader::begun begun;
    static constexpr unsigned char mark[] = {0xef, 0xbb, 0xbf};
    int c = EOF;
    int count = 0;
    while (count < 3 && (c = getc_unlocked(in_)) == mark[count])
        ++count;
    if (count > 0 && count < 3) {
        // A mark begun and not ended is the header's first bytes.
        for (int i = 0; i < count; ++i)
            begun.again[begun.again_count++] = mark[i];
        if (c != EOF)
            begun.again[begun.again_count++] = c;
        c = mark[0];
    } else {
        if (count == 3)
            c = getc_unlocked(in_);
        while (c != EOF && blank(c)) {
            // A line of blanks longer than a record is refused as the CSV
            // reader refuses it.
            if (begun.blanks.size() == csv_reader::longest_record)
                return at_line(begun.lines + 1, "a row of more than " +
                                                    std::to_string(csv_reader::longest_record) +
                                                    " characters is no " + row_noun);
            if (c == '\r' || c == '\n') {
                ++begun.lines;
                begun.blanks.clear();
                if (c == '\r' && (c = getc_unlocked(in_)) != '\n')
                    continue;
            } else {
                begun.blanks += static_cast<char>(c);
            }
            c = getc_unlocked(in_);
        }
        if (c == EOF && std::ferror(in_))
            return problem{name_ + ": cannot be read: " + std::strerror(errno)};
        if (c != EOF)
            begun.again[begun.again_count++] = c;
    }

    if (c == '{') {
        kind_ = kind::json_lines;
        lines_ = begun.lines;
        line_.assign(1, '{');
        line_begun_ = true;
        for (std::size_t i = 0; i < columns_.size(); ++i)
            column_at_.emplace(columns_[i], i);
        given_in_.assign(columns_.size(), 0);
        return std::nullopt;
    }
    kind_ = kind::csv;
    csv_.emplace(in_, name_, begun, row_noun);
    if (given_)
        return std::nullopt;
    return read_header();
}

std::optional<problem> tape_reader::read_header()
{
    const auto got = csv_->record(record_);
    if (const problem* refused = std::get_if<problem>(&got))
        return *refused;
    if (!std::get<bool>(got))
        return std::nullopt;
    // Empty names that end the header are no columns: some programs end
    // every line with a comma.
    std::size_t used = record_.size();
    while (used > 0 && without_blanks(record_[used - 1]).empty())
        --used;
    columns_.clear();
    for (std::size_t i = 0; i < used; ++i) {
        const std::string_view name = without_blanks(record_[i]);
        if (name.empty())
            return csv_->at_line(csv_->record_line(),
                                 "the header gives column " + std::to_string(i + 1) + " no name");
        for (std::size_t j = 0; j < columns_.size(); ++j) {
            if (columns_[j] == name)
                return csv_->at_line(csv_->record_line(), "the header names the column " +
                                                              quoted(name) + " twice, as columns " +
                                                              std::to_string(j + 1) + " and " +
                                                              std::to_string(i + 1));
        }
        columns_.emplace_back(name);
    }
    return std::nullopt;
}

judged<bool> tape_reader::next(tape_row& row)
{
    if (!started_) {
        if (auto refused = start())
            return *refused;
    }
    switch (kind_) {
    case kind::csv:
        return next_csv(row);
    case kind::json_lines:
        break;
    }
    return next_json(row);
}

judged<bool> tape_reader::next_csv(tape_row& row)
{
    // A CSV tape without a header or columns has no rows.
    if (columns_.empty())
        return false;
    const auto got = csv_->record(record_);
    if (const problem* refused = std::get_if<problem>(&got))
        return *refused;
    if (!std::get<bool>(got))
        return false;
    row.line = csv_->record_line();
    // Empty fields beyond the columns are nobody's: a spreadsheet writes
    // them. A text there would be read as no column's, so it is refused.
    const std::size_t width = columns_.size();
    if (record_.size() > width) {
        std::size_t used = record_.size();
        while (used > width && without_blanks(record_[used - 1]).empty())
            --used;
        if (used > width)
            return csv_->at_line(
                row.line, std::to_string(used) + " fields, but " +
                              (given_ ? std::to_string(width) + " columns are given"
                                      : "the header names " + std::to_string(width) + " columns"));
    }
    row.fields.resize(width);
    const std::size_t read = record_.size() < width ? record_.size() : width;
    for (std::size_t i = 0; i < read; ++i)
        row.fields[i].swap(record_[i]);
    for (std::size_t i = read; i < width; ++i)
        row.fields[i].clear();
    return true;
}

judged<bool> tape_reader::read_line()
{
    if (!line_begun_)
        line_.clear();
    line_begun_ = false;
    int c = getc_unlocked(in_);
    if (c == EOF && line_.empty()) {
        if (std::ferror(in_))
            return problem{name_ + ": cannot be read: " + std::strerror(errno)};
        return false;
    }
    const long long line = lines_ + 1;
    for (; c != EOF && c != '\n' && c != '\r'; c = getc_unlocked(in_)) {
        if (line_.size() == csv_reader::longest_record)
            return at_line(line, "a line of more than " +
                                     std::to_string(csv_reader::longest_record) +
                                     " characters is no " + row_noun);
        line_ += static_cast<char>(c);
    }
    ++lines_;
    if (c == '\r') {
        const int after = getc_unlocked(in_);
        if (after != '\n' && after != EOF)
            ungetc(after, in_);
    }
    if (std::ferror(in_))
        return problem{name_ + ": cannot be read: " + std::strerror(errno)};
    return true;
}

judged<bool> tape_reader::next_json(tape_row& row)
{
    for (;;) {
        const auto got = read_line();
        if (const problem* refused = std::get_if<problem>(&got))
            return *refused;
        if (!std::get<bool>(got))
            return false;
        if (without_blanks(line_).empty())
            continue;
        row.line = lines_;
        if (auto refused = json_row(row))
            return *refused;
        return true;
    }
}

std::optional<problem> tape_reader::json_row(tape_row& row)
{
    ++rows_;
    row.fields.resize(columns_.size());
    for (std::string& field : row.fields)
        field.clear();
    json_line text(line_);
    text.skip_blanks();
    if (!text.take('{'))
        return at_line(row.line, "a row of a JSON tape is an object, not " + text.found());
    text.skip_blanks();
    if (text.take('}')) {
        text.skip_blanks();
        if (!text.at_end())
            return at_line(row.line, "text after the row's object: " + text.found());
        return std::nullopt;
    }
    // Keys mostly come in the same order row after row: the column after
    // the last one is tried before the table.
    std::size_t expected = 0;
    for (;;) {
        text.skip_blanks();
        if (text.peek() != '"' || text.at_end())
            return at_line(row.line, "a key was expected, not " + text.found());
        key_.clear();
        if (auto wrong = text.string_into(key_))
            return at_line(row.line, *wrong);
        if (key_.empty())
            return at_line(row.line, "a key is empty; a key names a column");
        std::size_t column = expected;
        if (column >= columns_.size() || columns_[column] != key_) {
            const auto known = column_at_.find(key_);
            if (known != column_at_.end()) {
                column = known->second;
            } else {
                if (columns_.size() == most_columns)
                    return at_line(row.line, "the key " + quoted(key_) + " would make more than " +
                                                 std::to_string(most_columns) + " columns");
                column = columns_.size();
                columns_.push_back(key_);
                column_at_.emplace(key_, column);
                given_in_.push_back(0);
                row.fields.emplace_back();
            }
        }
        if (given_in_[column] == rows_)
            return at_line(row.line, "the key " + quoted(key_) + " is given twice");
        given_in_[column] = rows_;
        expected = column + 1;

        text.skip_blanks();
        if (!text.take(':'))
            return at_line(row.line, "a colon was expected after the key " + quoted(key_) +
                                         ", not " + text.found());
        text.skip_blanks();
        if (auto wrong = text.value_into(row.fields[column], key_))
            return at_line(row.line, *wrong);
        text.skip_blanks();
        if (text.take('}'))
            break;
        if (!text.take(','))
            return at_line(row.line, "a comma or } was expected after the value of " +
                                         quoted(key_) + ", not " + text.found());
    }
    text.skip_blanks();
    if (!text.at_end())
        return at_line(row.line, "text after the row's object: " + text.found());
    return std::nullopt;
}
