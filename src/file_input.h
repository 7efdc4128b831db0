#pragma once

#include <streambuf>

// A file descriptor read as a stream, such as standard input. A UTF-8
// byte-order mark at the very start is skipped, as an editor may have saved
// one before the first answer. A read that fails throws std::system_error
// with the system's reason, so that it is never taken for the end of input.
class file_input : public std::streambuf {
public:
    explicit file_input(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;

private:
    // Appends what one read gives; the count, 0 at the end of input.
    std::size_t read_more(char* end);

    int fd_;
    bool started_ = false;
    // A terminal gives a line a read; a pipe, whatever is there.
    char buffer_[1 << 12];
};
