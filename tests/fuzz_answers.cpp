// libFuzzer target: any bytes at all as the answers and the lines typed at
// the waits for ENTER. Crashes, sanitizer reports and broken promises are findings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "typed_input.h"

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

void check(const typed_answer& got, figure asked)
{
    switch (got.status) {
    case typed_answer::accepted:
        require(got.judged.problem.empty());
        if (asked == figure::years)
            require(got.judged.whole >= 1 && got.judged.whole <= most_years);
        else
            require(std::isfinite(got.judged.number));
        break;
    case typed_answer::refused:
        // One line of printable ASCII, short whatever the answer was.
        require(!got.judged.problem.empty() && got.judged.problem.size() < 300);
        for (const char c : got.judged.problem)
            require(c >= 0x20 && c < 0x7f);
        break;
    case typed_answer::no_more_input:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const figure order[] = {figure::amount, figure::rate, figure::years};
    // Answers and pauses in turn, as a run meets them, until the input ends.
    for (std::size_t turn = 0; in; ++turn) {
        const figure asked = order[turn % 3];
        const typed_answer got = read_answer(in, asked);
        check(got, asked);
        if (got.status == typed_answer::no_more_input)
            break;
        if (turn % 2 == 1)
            wait_for_enter(in);
    }
    return 0;
}
