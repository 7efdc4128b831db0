// libFuzzer target: the whole dialogue on any bytes at all, answers and the
// lines typed at its waits, as a script would pipe them in. Crashes, sanitizer
// reports and broken promises are findings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dialogue.h"

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

// A long term takes long to print and shows nothing new: an input with a run
// of more digits than this, which could be a term of 1000 years or more, is
// passed over.
constexpr std::size_t most_digits = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string typed(reinterpret_cast<const char*>(data), size);
    std::size_t digits = 0;
    for (const char c : typed) {
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits > most_digits)
            return -1; // kept out of the corpus
    }
    std::istringstream in(typed);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_dialogue(in, out, err, console());
    const std::string shown = out.str();
    const std::string said = err.str();

    // Never a figure that is not a number.
    require(shown.find("inf") == std::string::npos && shown.find("nan") == std::string::npos);
    require(status == 0 || status == 1);
    if (status == 0) {
        const std::string closing = "Done. Press ENTER to quit\n";
        require(shown.size() >= closing.size() &&
                shown.compare(shown.size() - closing.size(), closing.size(), closing) == 0);
        require(said.empty());
    } else {
        // Exactly one line, and it is the program's.
        require(said.rfind("amortize: ", 0) == 0);
        require(said.find('\n') == said.size() - 1);
        require(shown.find("Done.") == std::string::npos);
    }
    return 0;
}
