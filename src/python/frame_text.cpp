/*
 * Writes a frame's columns as CSV text, one line per row. frame_text cuts the rows into
 * consecutive shares, has each written into a string of its own, by helper threads when there are
 * enough rows, and joins the strings in order. The text is therefore the same for any number of
 * threads.
 */
#include "frame_text.h"

#include <charconv>
#include <limits>
#include <sstream>
#include <string_view>
#include <thread>

#include "frame_dates.h"
#include "output_buffer.h"
#include "tape_lines.h"
#include "tape_settings.h"

namespace {

void put_frame_cell(output_buffer& out, const frame_column_in& column, std::size_t row)
{
    // Fixed notation has no exponent, so very large and very small doubles run to over 300
    // characters; the shortest digits of any double still fit in 400.
    char digits[400];
    switch (column.type) {
    case frame_column_in::kind::floats: {
        const double value = column.floats[row];
        // Only NaN differs from itself; it leaves the cell empty.
        if (value != value)
            return;
        const auto end =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        out.put(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
        return;
    }
    case frame_column_in::kind::wholes:
        out.put_whole(column.wholes[row]);
        return;
    case frame_column_in::kind::truths:
        out.put(column.truths[row] ? "yes" : "no");
        return;
    case frame_column_in::kind::days: {
        const std::int64_t nanoseconds = column.wholes[row];
        if (nanoseconds == std::numeric_limits<std::int64_t>::min())
            return;
        // Division truncates toward zero, but a moment before 1970 belongs to the day it falls in:
        // -1 nanosecond gives 0 with a negative remainder, and so becomes day -1.
        std::int64_t days = nanoseconds / nanoseconds_a_day;
        if (nanoseconds % nanoseconds_a_day < 0)
            --days;
        out.put(date_text(days));
        return;
    }
    case frame_column_in::kind::texts:
        if (column.texts[row])
            put_csv_text(out, *column.texts[row]);
        return;
    }
}

} // namespace

std::string frame_text(const std::vector<std::string>& names,
                       const std::vector<frame_column_in>& ins, std::size_t rows, int threads)
{
    // A number of threads that is none is refused after, with the tape's words.
    const std::size_t shares =
        threads >= 1 && threads <= most_threads ? static_cast<std::size_t>(threads) : 1;
    // Sized before any thread starts, and each share writes only its own element, so no lock is
    // needed.
    std::vector<std::string> parts(shares);
    const auto write = [&](std::size_t share) {
        std::ostringstream text;
        {
            output_buffer out(text);
            for (std::size_t at = 0; at < names.size() && share == 0; ++at) {
                if (at > 0)
                    out.put(',');
                put_csv_text(out, names[at]);
            }
            if (share == 0)
                out.put('\n');
            // One share's end is the next one's start, so no row is lost or doubled: 10 rows in 3
            // shares are 0 to 2, 3 to 5 and 6 to 9.
            for (std::size_t row = rows * share / shares; row < rows * (share + 1) / shares;
                 ++row) {
                for (std::size_t at = 0; at < ins.size(); ++at) {
                    if (at > 0)
                        out.put(',');
                    put_frame_cell(out, ins[at], row);
                }
                out.put('\n');
            }
            out.flush_all();
        }
        parts[share] = text.str();
    };
    std::vector<std::thread> helpers;
    // Helpers start only with at least two rows a share: 7 rows for 4 threads start none.
    for (std::size_t share = 1; share < shares && rows >= 2 * shares; ++share)
        helpers.emplace_back(write, share);
    // The calling thread takes share 0, which also writes the header.
    write(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (std::size_t share = 1; share < shares && helpers.empty(); ++share)
        write(share); // too few rows to share: each share is written here in turn
    std::string text;
    std::size_t size = 0;
    for (const std::string& part : parts)
        size += part.size();
    text.reserve(size);
    for (const std::string& part : parts)
        text += part;
    return text;
}
