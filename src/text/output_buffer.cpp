#include "output_buffer.h"

#include <charconv>
#include <ios>

void output_buffer::put_whole(long long count)
{
    constexpr std::size_t longest = 20;
    commit(std::to_chars(reserve(longest), buffer_ + size, count).ptr);
}

void output_buffer::hand_over(const char* text, std::size_t length)
{
    try {
        out_.write(text, static_cast<std::streamsize>(length));
    } catch (const std::system_error& failure) {
        // A stream that throws (as ours does for a file) carries the reason.
        throw output_failure{failure.code()};
    }
    if (!out_)
        throw output_failure{std::make_error_code(std::io_errc::stream)};
}

void output_buffer::flush()
{
    const std::size_t held = used_;
    used_ = 0;
    if (held > 0)
        hand_over(buffer_, held);
}

void output_buffer::show_before_waiting(const std::istream& in)
{
    // Once the input has ended, no read waits, and the text may go out in
    // blocks as large as the buffer.
    if (in.good())
        flush_all();
}

void output_buffer::flush_all()
{
    flush();
    try {
        out_.flush();
    } catch (const std::system_error& failure) {
        throw output_failure{failure.code()};
    }
    if (!out_)
        throw output_failure{std::make_error_code(std::io_errc::stream)};
}
