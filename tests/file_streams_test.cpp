/*
 * Reads descriptors through file_input and checks what comes out, byte for byte. A writer thread
 * sends chosen pieces into a pipe while read_all drains the other end, so that a byte order mark
 * can arrive whole or split over several reads. A directory stands in for a descriptor whose reads
 * fail. The tests open and close the descriptors themselves.
 */
#include "file_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <istream>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Everything the stream gives until its end.
std::string read_all(int fd)
{
    file_input input(fd);
    std::istream in(&input);
    std::string text;
    // get keeps blanks and line breaks, which >> would skip.
    for (char c; in.get(c);)
        text += c;
    return text;
}

// What a reader gets when `pieces` reach a pipe one after another, with a
// pause between them so that each one is a read of its own.
std::string through_a_pipe(std::initializer_list<std::string> pieces)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&pieces, &ends] {
        for (const std::string& piece : pieces) {
            EXPECT_EQ(write(ends[1], piece.data(), piece.size()),
                      static_cast<ssize_t>(piece.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Without this close the reader would never see the end and read_all would wait forever.
        close(ends[1]);
    });
    const std::string text = read_all(ends[0]);
    // The thread uses pieces and ends by reference, so it must finish before they go out of scope.
    writer.join();
    close(ends[0]);
    return text;
}

TEST(file_input, a_byte_order_mark_is_skipped_only_at_the_very_start)
{
    struct row {
        const char* name;
        std::initializer_list<std::string> pieces;
        std::string text;
    };
    const std::string mark = "\xef\xbb\xbf";
    const row rows[] = {
        {"in one read", {mark + "100\n"}, "100\n"},
        {"a byte a read", {"\xef", "\xbb", "\xbf", "100\n"}, "100\n"},
        {"the mark alone", {mark}, ""},
        {"two bytes of it", {"\xef\xbb", "100\n"}, "\xef\xbb" "100\n"},
        {"in the second read", {"100\n", mark + "12\n"}, "100\n" + mark + "12\n"},
        {"twice at the start", {mark + mark + "1"}, mark + "1"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(through_a_pipe(r.pieces), r.text);
    }
}

TEST(file_input, a_read_that_fails_throws_with_the_reason)
{
    // On Linux a folder opens for reading, but read on it fails with EISDIR.
    const int folder = open("/", O_RDONLY);
    ASSERT_GE(folder, 0);
    file_input input(folder);
    try {
        // Called on the buffer itself: an istream would catch the exception and only set its
        // badbit.
        input.sgetc();
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& failure) {
        EXPECT_EQ(failure.code().value(), EISDIR);
    }
    close(folder);
}

} // namespace
