// libFuzzer target: any bytes at all as the answers and the lines typed at
// the pauses. Crashes, sanitizer reports and broken promises are findings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "answers.h"

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

void check(const answer& got, question asked)
{
    switch (got.status) {
    case answer_status::accepted:
        require(got.problem.empty());
        if (asked == question::years)
            require(got.whole >= 1 && got.whole <= most_years);
        else
            require(std::isfinite(got.number));
        break;
    case answer_status::refused:
        // One line of printable ASCII, short whatever the answer was.
        require(!got.problem.empty() && got.problem.size() < 300);
        for (const char c : got.problem)
            require(c >= 0x20 && c < 0x7f);
        break;
    case answer_status::no_more_input:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const question order[] = {question::amount, question::rate, question::years};
    // Answers and pauses in turn, as a run meets them, until the input ends.
    for (std::size_t turn = 0; in; ++turn) {
        const question asked = order[turn % 3];
        const answer got = read_answer(in, asked);
        check(got, asked);
        if (got.status == answer_status::no_more_input)
            break;
        if (turn % 2 == 1)
            pause(in);
    }
    return 0;
}
