#pragma once

// Output that fails as a full disk does, for the unit tests and the
// program's tests alike: the standard library only.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <streambuf>
#include <string>
#include <system_error>

// Takes `room` characters and then fails every write with the system's
// reason, as the program's own file output throws it; `tries` counts the
// writes tried once it is full, so that a test sees whether a writer stops
// at the first failure or goes on writing into it.
class full_disk : public std::streambuf {
public:
    explicit full_disk(std::size_t room = 0) : room_(room) {}
    std::string taken;
    int tries = 0;

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        const std::size_t fits = std::min(static_cast<std::size_t>(count), room_ - taken.size());
        taken.append(text, fits);
        if (fits < static_cast<std::size_t>(count))
            refuse();
        return count;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (taken.size() == room_)
            refuse();
        taken += traits_type::to_char_type(c);
        return c;
    }

private:
    void refuse()
    {
        ++tries;
        throw std::system_error(ENOSPC, std::generic_category(), "write error");
    }

    std::size_t room_;
};
