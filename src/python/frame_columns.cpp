/*
 * Turns CSV lines into typed columns and joins several such sets of columns into one. The
 * constructor makes a column for each name, in the order given; read then cuts each line with
 * split_record and hands its fields to the columns by position, taking back a half-added row when
 * a field is refused. gather appends chosen rows of other frames, sharing the columns out among
 * threads. Both count rows only after the columns hold them, so that rows_ stays the length the
 * columns agree on.
 */
#include "frame_columns.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>

namespace {

// Splits the CSV record that starts at `at` into `fields`, each a view of
// the text or, where quotes are undone, of `unquoted` (a deque: a field
// added there leaves the others where their views see them); returns where the
// next begins, or npos for a record not ended by a line's end.
std::size_t split_record(std::string_view text, std::size_t at,
                         std::vector<std::string_view>& fields,
                         std::deque<std::string>& unquoted, std::size_t& count)
{
    // Both containers keep their size from record to record, so they may be longer than this one
    // needs: only the first `count` fields are its own, and their views last until the next call
    // reuses `unquoted`.
    count = 0;
    std::size_t quoted = 0;
    for (;;) {
        if (fields.size() <= count)
            fields.emplace_back();
        std::string_view& field = fields[count++];
        if (at < text.size() && text[at] == '"') {
            if (unquoted.size() <= quoted)
                unquoted.emplace_back();
            std::string& kept = unquoted[quoted++];
            kept.clear();
            ++at;
            // Each pass takes the text up to the next quote. A doubled quote stands for one and
            // the field goes on, so "a ""b""" is kept as a "b"; commas and line ends met on the
            // way are plain text.
            for (;;) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos)
                    return std::string_view::npos;
                kept.append(text, at, quote - at);
                at = quote + 1;
                if (at < text.size() && text[at] == '"') {
                    kept.push_back('"');
                    ++at;
                    continue;
                }
                break;
            }
            // The view is taken only now, as appending to `kept` may move its characters.
            field = kept;
        } else {
            std::size_t end = at;
            while (end < text.size() && text[end] != ',' && text[end] != '\n')
                ++end;
            if (end >= text.size())
                return std::string_view::npos;
            field = text.substr(at, end - at);
            at = end;
        }
        if (at >= text.size())
            return std::string_view::npos;
        if (text[at] == '\n')
            return at + 1;
        if (text[at] != ',')
            return std::string_view::npos;
        // Past a comma another field follows even if nothing is in it: a line "a," has two fields,
        // the second empty.
        ++at;
    }
}



// Cuts the column back to `rows` rows. A value vector is cut only when longer, since resize would
// otherwise fill up the vectors that the column's type leaves empty.
void drop_last_row(frame_column& column, std::size_t rows)
{
    column.given.resize(rows);
    if (column.numbers.size() > rows)
        column.numbers.resize(rows);
    if (column.whole.size() > rows)
        column.whole.resize(rows);
    if (column.texts.size() > rows)
        column.texts.resize(rows);
}

} // namespace

frame_columns::frame_columns(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        frame_column column;
        column.name = name;
        column.type = type_of_field(name);
        columns_.push_back(std::move(column));
    }
}

// Stops at the first problem: the rows of the lines before it stay and are counted, and no later
// line is looked at.
std::optional<std::string> frame_columns::read(std::string_view lines)
{
    // Room for every line at once: a line is a row but for a quoted line's end.
    std::size_t ends = 0;
    for (const char* at = lines.data(); (at = static_cast<const char*>(std::memchr(
                                              at, '\n', lines.data() + lines.size() - at))) != nullptr;
         ++at)
        ++ends;
    for (frame_column& column : columns_) {
        column.given.reserve(rows_ + ends);
        if (column.type == column_type::text)
            column.texts.reserve(rows_ + ends);
        else if (column.type == column_type::rate)
            column.numbers.reserve(rows_ + ends);
        else
            column.whole.reserve(rows_ + ends);
    }
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t count = 0;
        const std::size_t next = split_record(lines, at, fields_, unquoted_, count);
        if (next == std::string_view::npos)
            return "a line without its end: " + std::string(lines.substr(at, 80));
        if (count != columns_.size())
            return "a line of " + std::to_string(count) + " fields under " +
                   std::to_string(columns_.size()) + " columns";
        for (std::size_t field = 0; field < count; ++field) {
            if (!put_field(columns_[field], fields_[field])) {
                // Columns up to and including the refused one may hold a value of this row, while
                // later ones still end at rows_. Cutting these back lines them all up for the next
                // row.
                for (std::size_t column = 0; column <= field; ++column)
                    drop_last_row(columns_[column], rows_);
                return "column " + columns_[field].name + ": " + std::string(fields_[field]) +
                       " is not of its type";
            }
        }
        ++rows_;
        at = next;
    }
    return std::nullopt;
}

void frame_columns::gather(std::vector<frame_columns>& sources, const std::vector<piece>& pieces,
                           int threads)
{
    std::size_t added = 0;
    for (const piece& part : pieces)
        added += part.count;
    // The rows of one source alone, in its order, are that source's columns.
    bool whole_source = rows_ == 0 && !pieces.empty();
    std::size_t next_row = 0;
    for (const piece& part : pieces) {
        whole_source = whole_source && part.source == pieces.front().source && part.from == next_row;
        next_row += part.count;
    }
    // Pieces {0, 0, 3} and {0, 3, 2} of a source of five rows pass; {0, 0, 3} alone does not, as
    // two unwanted rows would come along. The swap hands the source this frame's empty columns, so
    // its count goes to 0 with them.
    if (whole_source && next_row == sources[pieces.front().source].rows_) {
        frame_columns& source = sources[pieces.front().source];
        std::swap(columns_, source.columns_);
        rows_ = source.rows_;
        source.rows_ = 0;
        return;
    }
    const auto gather_column = [&](std::size_t at) {
        frame_column& to = columns_[at];
        // `member` points to one of the column's vectors, so one body serves them all whatever
        // they hold. A vector empty in every piece's source is passed over; otherwise it must be
        // filled in each source that gives rows, as `part.from` indexes it directly.
        const auto copy = [&](auto member) {
            auto& into = to.*member;
            bool any = false;
            for (const piece& part : pieces)
                any = any || !(sources[part.source].columns_[at].*member).empty();
            if (!any)
                return;
            into.reserve(into.size() + added);
            for (const piece& part : pieces) {
                auto& from = sources[part.source].columns_[at].*member;
                const auto first = from.begin() + static_cast<std::ptrdiff_t>(part.from);
                // Moved strings are left unspecified in the source, so a row of texts belongs in
                // one piece only; numbers are simply copied.
                into.insert(into.end(), std::make_move_iterator(first),
                            std::make_move_iterator(first + static_cast<std::ptrdiff_t>(part.count)));
            }
        };
        copy(&frame_column::given);
        copy(&frame_column::numbers);
        copy(&frame_column::texts);
        if (to.type == column_type::money) {
            // The cents must be in place first: the floats are made from the whole column, and
            // replace what `numbers` held.
            copy(&frame_column::whole);
            // The floats too, while the column is at hand on this thread.
            to.numbers = units_of_column(to);
            return;
        }
        if (to.type != column_type::word) {
            copy(&frame_column::whole);
            return;
        }
        // A word's place is its source's: each is found again among these words.
        to.whole.reserve(to.whole.size() + added);
        for (const piece& part : pieces) {
            const frame_column& from = sources[part.source].columns_[at];
            // Maps a source's word places to this column's: with the words {flat, level} here and
            // {level, flat} there, `places` is {1, 0}, and a row holding 0 there gets 1 here.
            std::vector<std::int64_t> places;
            for (const std::string& word : from.words) {
                std::size_t place = 0;
                while (place < to.words.size() && to.words[place] != word)
                    ++place;
                if (place == to.words.size())
                    to.words.push_back(word);
                places.push_back(static_cast<std::int64_t>(place));
            }
            // A row without the field is not looked up, since a source that has met no words has
            // no places. Its 0 is told from the first word's place by `given`.
            for (std::size_t row = part.from; row < part.from + part.count; ++row)
                to.whole.push_back(from.given[row] != 0 ? places[static_cast<std::size_t>(from.whole[row])] : 0);
        }
    };
    // Each column's index is handed out once, so no two threads touch the same column, here or in
    // the sources, and the vectors need no lock.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t at = next++; at < columns_.size(); at = next++)
            gather_column(at);
    };
    std::vector<std::thread> helpers;
    // The calling thread works as well, so `threads` of 1 or less starts no helper.
    for (int helper = 1; helper < threads; ++helper)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    rows_ += added;
}

// Splits at every comma and undoes no quotes. There is one name more than there are commas: "a,,b"
// gives three, the middle one empty, and an empty line gives one empty name.
std::vector<std::string> header_names(std::string_view line)
{
    std::vector<std::string> names;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = line.find(',', from);
        names.emplace_back(line.substr(from, end == std::string_view::npos ? line.npos : end - from));
        if (end == std::string_view::npos)
            return names;
        from = end + 1;
    }
}
