// libFuzzer target: the command line on any argument vector, split from the
// fuzzer's bytes at line breaks, parsed and written to memory. Crashes,
// sanitizer reports and broken promises are findings.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "fuzz_promises.h"
#include "fuzz_work.h"

namespace {

using namespace fuzz_promises;
using namespace fuzz_work;
using fuzz_work::periods_walked;

long long periods_walked(const command_request& request)
{
    const loan_request& loan = request.loan;
    const bool compared = !request.alternatives.empty();
    long long walked = periods_walked(loan, compared);
    // Each loan compared, and the walk beside the first for its break-even.
    for (const loan_request& alternative : request.alternatives)
        walked += periods_walked(alternative, true) + loan.figures.term_periods() +
                  alternative.figures.term_periods();
    // A refinance walks the old loan twice more and the new one a few
    // times (by the day, its payment sums its periods).
    if (loan.refinance)
        walked += 2LL * loan.figures.term_periods() +
                  6LL * loan.refinance->years * loan.figures.basis.payments_per_year;
    return walked;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string given(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words{"amortize"};
    std::istringstream split(given);
    for (std::string word; std::getline(split, word);)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const auto read = read_command_line(static_cast<int>(words.size()), argv.data());
    if (const command_request* request = std::get_if<command_request>(&read)) {
        if (periods_walked(*request) > most_periods_walked)
            return -1; // kept out of the corpus
        // A payment history is a file: the fuzzer's words would name any
        // file of the machine (a device, a pipe). fuzz_paid gives the
        // history's bytes instead.
        if (request->loan.paid_history)
            return -1;
    }

    capped_output kept;
    std::ostream out(&kept);
    out.exceptions(std::ios::badbit); // as the program's own standard output
    std::ostringstream err;
    const int status =
        run_command_line(static_cast<int>(words.size()), argv.data(), out, err);
    if (kept.overflowed)
        return 0;
    const std::string shown = kept.str();
    const std::string said = err.str();
    require(status == 0 || status == 1 || status == 2);
    if (status == 2) {
        const std::string hint = "Try 'amortize --help' for more information.\n";
        require(shown.empty() && starts_with(said, "amortize: "));
        require(count(said, '\n') == 2 && said.size() > hint.size() &&
                said.compare(said.size() - hint.size(), hint.size(), hint) == 0);
    } else if (status == 1) {
        require_refusal(shown, said);
    } else {
        require(said.empty());
        if (!starts_with(shown, "Usage: ") && !starts_with(shown, "amortize "))
            require_written_loan(shown);
    }
    return 0;
}
