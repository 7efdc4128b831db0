#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <istream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "date_text.h"
#include "money.h"

// Thrown when the stream under an output_buffer fails: a full disk, a
// terminal gone. The reason is the stream's own where it gave one (a file's
// errno, taken at the failed write), else the stream's generic failure.
struct output_failure {
    std::error_code reason;
};

// The program's one output buffer: every writer and the dialogue's pages
// gather their text here, and it goes to the stream a block at a time. A
// write per figure would cost more than working the figures out.
class output_buffer {
public:
    static constexpr std::size_t size = std::size_t{1} << 17;

    explicit output_buffer(std::ostream& out) : out_(out) {}
    output_buffer(const output_buffer&) = delete;
    output_buffer& operator=(const output_buffer&) = delete;
    // What is still held when the buffer goes is lost: flush() first. (A
    // destructor cannot report a failure.)

    void put(std::string_view text)
    {
        if (text.size() > size - used_)
            flush();
        if (text.size() > size) {
            hand_over(text.data(), text.size());
            return;
        }
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }

    void put(char c)
    {
        if (used_ == size)
            flush();
        buffer_[used_++] = c;
    }

    // Room for `length` characters, to be filled and then taken with commit().
    char* reserve(std::size_t length)
    {
        if (length > size - used_)
            flush();
        return buffer_ + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }

    // `text` right-aligned in `width` columns; a wider text pushes the rest
    // along, never cut. A column's text is far shorter than the buffer.
    void put_right(std::string_view text, std::size_t width)
    {
        const std::size_t room = width > text.size() ? width : text.size();
        char* const at = reserve(room);
        const std::size_t pad = room - text.size();
        std::memset(at, ' ', pad);
        std::memcpy(at + pad, text.data(), text.size());
        commit(at + room);
    }

    // Texts whose arrays may be read this far are copied in one block of
    // this size, whatever their length: a copy of a fixed size is a few
    // instructions, one of a variable size a call.
    static constexpr std::size_t copy_block = 32;

    // The most a date takes as format_date writes it (a year of any sign).
    static constexpr std::size_t longest_date = 24;

    // `text`, whose characters may be read copy_block far.
    void put_block(std::string_view text)
    {
        if (text.size() > copy_block) {
            put(text);
            return;
        }
        char* const at = reserve(copy_block);
        std::memcpy(at, text.data(), copy_block);
        commit(at + text.size());
    }

    // `text`, whose characters may be read copy_block far, right-aligned in
    // `room` characters, which are never fewer than the text's.
    void put_block_right(std::string_view text, std::size_t room)
    {
        static constexpr char spaces[copy_block + 1] = "                                ";
        // Blocks of spaces, then the text over them: what goes past the text
        // is past the room, overwritten next or never taken.
        char* const at = reserve(room + copy_block);
        char* const text_at = at + (room - text.size());
        for (char* pad = at; pad < text_at; pad += copy_block)
            std::memcpy(pad, spaces, copy_block);
        if (text.size() <= copy_block)
            std::memcpy(text_at, text.data(), copy_block);
        else
            std::memcpy(text_at, text.data(), text.size());
        commit(at + room);
    }

    void put_money(double value)
    {
        commit(format_report_money(reserve(money_text_size), buffer_ + size, value));
    }
    void put_money(cent_count cents)
    {
        commit(format_cents(reserve(money_text_size), buffer_ + size, cents));
    }
    void put_whole(long long count);
    void put_rate(double rate)
    {
        commit(format_rate(reserve(rate_text_size), buffer_ + size, rate));
    }
    void put_date(const civil_date& date)
    {
        commit(format_date(reserve(longest_date), buffer_ + size, date));
    }

    // Hands what is held to the stream; throws output_failure if it fails.
    void flush();

    // As flush(), then flushes the stream too.
    void flush_all();

    // Before a read of `in` that may wait for someone, what was written must
    // show: hands everything to the stream and flushes it, unless `in` has
    // ended or failed (then no read waits, and nothing need show yet).
    void show_before_waiting(const std::istream& in);

private:
    void hand_over(const char* text, std::size_t length);

    std::ostream& out_;
    std::size_t used_ = 0;
    char buffer_[size];
};

// Writes one row into room taken from an output_buffer once, for the whole
// row: no check of the room for each piece in a release build. Whoever makes
// one works out the most the row can take from its fields, with the rooms
// below; a debug or sanitizer build asserts that every piece stays within
// it. What it wrote is the buffer's when it goes.
class row_cursor {
public:
    // The most each kind of piece can take: a money figure, a rate, a date,
    // a count's digits (copied in a block, as every text of at most
    // copy_block characters is).
    static constexpr std::size_t money_room = money_text_size;
    static constexpr std::size_t rate_room = rate_text_size;
    static constexpr std::size_t date_room = output_buffer::longest_date;
    static constexpr std::size_t count_room = output_buffer::copy_block;

    row_cursor(output_buffer& out, std::size_t room)
        : out_(out), at_(out.reserve(room)), end_(at_ + room)
    {
    }
    row_cursor(const row_cursor&) = delete;
    row_cursor& operator=(const row_cursor&) = delete;
    ~row_cursor() { out_.commit(at_); }

    void put(char c)
    {
        assert(at_ < end_);
        *at_++ = c;
    }

    void put(std::string_view text)
    {
        if (text.size() == 1) {
            put(text[0]);
            return;
        }
        assert(text.size() <= static_cast<std::size_t>(end_ - at_));
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    // `text`, whose characters may be read copy_block far.
    void put_block(std::string_view text)
    {
        if (text.size() > output_buffer::copy_block) {
            put(text);
            return;
        }
        assert(output_buffer::copy_block <= static_cast<std::size_t>(end_ - at_));
        std::memcpy(at_, text.data(), output_buffer::copy_block);
        at_ += text.size();
    }

    void put_money(double value) { at_ = format_report_money(at_, room_for(money_room), value); }
    void put_money(cent_count cents) { at_ = format_cents(at_, room_for(money_room), cents); }
    void put_rate(double rate) { at_ = format_rate(at_, room_for(rate_room), rate); }
    void put_date(const civil_date& date) { at_ = format_date(at_, room_for(date_room), date); }

private:
    // The end of a piece's room: the formatting is told that much, and no
    // more than the row's room is left.
    char* room_for(std::size_t piece)
    {
        assert(piece <= static_cast<std::size_t>(end_ - at_));
        return at_ + piece;
    }

    output_buffer& out_;
    char* at_;
    [[maybe_unused]] char* const end_; // past the row's room: for the assertions
};
