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

// The problem of a refused answer, or nothing where it was accepted.
std::string problem_of(const typed_answer& got)
{
    const problem* refused = std::get_if<problem>(&got.verdict);
    return refused != nullptr ? refused->message : std::string();
}

void require(bool promise)
{
    if (!promise)
        std::abort();
}

void check(const typed_answer& got, figure asked)
{
    switch (got.status) {
    case typed_answer::accepted:
    {
        require(std::holds_alternative<answer>(got.verdict));
        const answer& accepted = std::get<answer>(got.verdict);
        if (asked == figure::years)
            require(accepted.whole >= 1 && accepted.whole <= most_years);
        else
            require(std::isfinite(accepted.number));
        break;
    }
    case typed_answer::refused:
        // One line of printable ASCII, short whatever the answer was.
        require(!problem_of(got).empty() && problem_of(got).size() < 300);
        for (const char c : problem_of(got))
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
