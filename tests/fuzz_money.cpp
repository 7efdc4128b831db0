// libFuzzer target: format_money against std::to_chars on any bit pattern of
// a double. A difference in one byte is a finding.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "money.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double value = 0.0;
    if (size < sizeof value)
        return -1;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value))
        return -1;
    char ours[money_text_size];
    char theirs[money_text_size];
    const char* our_end = format_money(ours, ours + sizeof ours, value);
    const char* their_end =
        std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed, 2).ptr;
    const auto length = static_cast<std::size_t>(our_end - ours);
    if (length != static_cast<std::size_t>(their_end - theirs) ||
        std::memcmp(ours, theirs, length) != 0)
        std::abort();
    return 0;
}
