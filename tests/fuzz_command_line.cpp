// libFuzzer target: the command line on any argument vector, split from the
// fuzzer's bytes at line breaks, parsed and written to memory. Crashes,
// sanitizer reports and broken promises are findings.
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_line.h"

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

// A run's work grows with the periods it walks: each walk of the schedule
// (checking it, the same plan without prepayments, the table's measure,
// writing it) and, with fees, the up to 65 walks of the APR's search. A
// command line that would walk more periods than this is passed over, so
// that every input runs within libFuzzer's time limit; its figures may have
// any number of digits.
constexpr long long most_periods_walked = 400000;

long long periods_walked(const command_request& request)
{
    const loan_request& loan = request.loan;
    const long long term = loan.figures.term_periods();
    long long walks = 4;
    if (loan.fees)
        walks += loan.figures.days ? 132 : 66; // by the day, two searches
    if (!loan.figures.days)
        return walks * term;
    // By the day a payment is worked out by summing the periods left: once
    // at the start of every walk, and again at every rework (each rate
    // change, the end of interest-only months, and, recasting, any period).
    const long long reworks = std::visit(
        [term](const auto& plan) {
            return 2 + static_cast<long long>(plan.rate_changes.size()) +
                   (plan.recast ? term : 0);
        },
        loan.changes);
    return walks * term * reworks;
}

// Output past this is thrown away, and the run with it: a solved term may
// still be long enough to fill the memory of a string.
constexpr std::size_t most_output = std::size_t{1} << 21;

// Keeps what is written, up to most_output; past it, fails as a full disk.
class capped_output : public std::stringbuf {
public:
    bool overflowed = false;

protected:
    std::streamsize xsputn(const char* text, std::streamsize length) override
    {
        if (str().size() + static_cast<std::size_t>(length) > most_output) {
            overflowed = true;
            throw std::system_error(EFBIG, std::generic_category(), "write error");
        }
        return std::stringbuf::xsputn(text, length);
    }
};

bool starts_with(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

std::size_t count(const std::string& text, char c)
{
    std::size_t found = 0;
    for (const char at : text)
        found += at == c ? 1 : 0;
    return found;
}

// Every line of a CSV file has as many fields as its header.
void require_even_csv(const std::string& text)
{
    require(!text.empty() && text.back() == '\n');
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const std::size_t commas = count(line, ',');
    while (std::getline(lines, line))
        require(count(line, ',') == commas && line.find('"') == std::string::npos);
}

// The rows of a CSV schedule keep the books' promises: no balance or payment
// below zero, each payment its interest and principal (to three roundings
// in the unrounded books), each opening the last closing, and the last
// closing zero.
void require_sound_rows(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> names;
    for (std::istringstream fields(line); std::getline(fields, line, ',');)
        names.push_back(line);
    const auto column = [&names](const char* name) {
        for (std::size_t at = 0; at < names.size(); ++at) {
            if (names[at] == name)
                return at;
        }
        return names.size();
    };
    const std::size_t opening = column("opening_balance"), payment = column("payment"),
                      interest = column("interest"), principal = column("principal"),
                      closing = column("closing_balance");
    if (names.empty() || names[0] != "period")
        return; // a summary, or rows a year
    bool first = true;
    double sign = 1.0; // a negative amount borrowed has balances of its sign
    double last = 0.0;
    while (std::getline(lines, line)) {
        std::vector<double> figures;
        for (std::istringstream fields(line); std::getline(fields, line, ',');)
            figures.push_back(std::strtod(line.c_str(), nullptr));
        require(figures.size() == names.size());
        if (first)
            sign = figures[opening] < 0.0 ? -1.0 : 1.0;
        require(sign * figures[opening] >= -0.005 && sign * figures[closing] >= -0.005 &&
                sign * figures[payment] >= -0.005);
        require(std::fabs(figures[payment] - figures[interest] - figures[principal]) <= 0.0151);
        require(first || std::fabs(figures[opening] - last) <= 0.0001);
        last = figures[closing];
        first = false;
    }
    require(std::fabs(last) <= 0.005);
}

// No figure of money prints as -0.00. (A rate may: -0.005 is one.)
bool has_minus_zero(const std::string& text)
{
    const std::string minus_zero = "-0.00";
    for (std::size_t at = text.find(minus_zero); at != std::string::npos;
         at = text.find(minus_zero, at + 1)) {
        const std::size_t after = at + minus_zero.size();
        if (after == text.size() || text[after] < '0' || text[after] > '9')
            return true;
    }
    return false;
}

// A journal: entries of a dated line and postings, each adding up to zero.
void require_balanced_journal(const std::string& text)
{
    std::istringstream lines(text);
    // Each amount fits 64-bit cents; an entry's sum is taken modulo 2^64,
    // which is zero for a balanced entry whatever its amounts' sizes.
    std::uint64_t sum = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            require(sum == 0);
            continue;
        }
        if (line.rfind("    ", 0) != 0) {
            require(sum == 0);
            continue;
        }
        const std::size_t note = line.find("  ;");
        const std::size_t end = note == std::string::npos ? line.size() : note;
        std::size_t start = line.rfind("  ", end - 1);
        require(start != std::string::npos);
        const std::string amount = line.substr(start + 2, end - start - 2);
        const std::size_t point = amount.find('.');
        require(point != std::string::npos && point + 3 <= amount.size());
        std::size_t first = amount.find_first_of("-0123456789");
        require(first != std::string::npos);
        const bool negative = amount[first] == '-';
        require(!has_minus_zero(amount));
        std::uint64_t cents = 0;
        constexpr std::uint64_t most_cents = std::numeric_limits<std::int64_t>::max();
        // A currency sign may stand between the sign and the digits.
        for (std::size_t at = amount.find_first_of("0123456789", first); at < point + 3; ++at) {
            if (at == point)
                continue;
            require(amount[at] >= '0' && amount[at] <= '9');
            const auto digit = static_cast<std::uint64_t>(amount[at] - '0');
            require(cents <= (most_cents - digit) / 10);
            cents = cents * 10 + digit;
        }
        sum += negative ? std::uint64_t{0} - cents : cents;
    }
    require(sum == 0);
}

void require_written_loan(const std::string& shown)
{
    const bool journal = !shown.empty() && ((shown[0] >= '0' && shown[0] <= '9') || shown[0] == '-');
    if (journal) {
        // Its accounts and commodity are the user's own words, "inf" or
        // "-0.00" among them: its amounts are read one by one instead.
        require_balanced_journal(shown);
        return;
    }
    require(shown.find("inf") == std::string::npos && shown.find("nan") == std::string::npos);
    require(!has_minus_zero(shown));
    if (starts_with(shown, "{"))
        require(!nlohmann::json::parse(shown, nullptr, false).is_discarded());
    else if (starts_with(shown, "period,") || starts_with(shown, "year,") ||
             starts_with(shown, "amount,")) {
        require_even_csv(shown);
        require_sound_rows(shown);
    }
    else
        require(starts_with(shown, "Loan "));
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
        // file of the machine (a device, a pipe). Its reader has tests of
        // its own.
        if (request->loan.paid_path)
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
        require(shown.empty() && starts_with(said, "amortize: ") && count(said, '\n') == 1 &&
                said.back() == '\n');
    } else {
        require(said.empty());
        if (!starts_with(shown, "Usage: ") && !starts_with(shown, "amortize "))
            require_written_loan(shown);
    }
    return 0;
}
