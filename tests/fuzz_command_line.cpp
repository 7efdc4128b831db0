// libFuzzer target: the command line on any argument vector, split from the
// fuzzer's bytes at line breaks, parsed and written to memory. Crashes,
// sanitizer reports and broken promises are findings.
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_line.h"

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

// A long term takes long to write and shows nothing new: an input with a run
// of more digits than this, which could be a term of 1000 years or more, is
// passed over, and so is one with an exponent (3e9 borrowed at 7 a month is
// a term of 400 million months).
constexpr std::size_t most_digits = 3;

// Output past this is thrown away, and the run with it: a solved term may
// still be long enough to fill the memory of a string.
constexpr std::size_t most_output = std::size_t{1} << 24;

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
    long long sum = 0;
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
        long long cents = 0;
        // A currency sign may stand between the sign and the digits.
        for (std::size_t at = amount.find_first_of("0123456789", first); at < point + 3; ++at) {
            if (at == point)
                continue;
            require(amount[at] >= '0' && amount[at] <= '9');
            cents = cents * 10 + (amount[at] - '0');
            require(cents < (1LL << 60));
        }
        sum += negative ? -cents : cents;
    }
    require(sum == 0);
}

void require_written_loan(const std::string& shown)
{
    require(shown.find("inf") == std::string::npos && shown.find("nan") == std::string::npos);
    require(!has_minus_zero(shown));
    if (starts_with(shown, "{"))
        require(!nlohmann::json::parse(shown, nullptr, false).is_discarded());
    else if (starts_with(shown, "period,") || starts_with(shown, "year,") ||
             starts_with(shown, "amount,"))
        require_even_csv(shown);
    else if (!shown.empty() && ((shown[0] >= '0' && shown[0] <= '9') || shown[0] == '-'))
        require_balanced_journal(shown);
    else
        require(starts_with(shown, "Loan "));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string given(reinterpret_cast<const char*>(data), size);
    std::size_t digits = 0;
    for (std::size_t at = 0; at < given.size(); ++at) {
        const char c = given[at];
        const bool exponent = digits > 0 && (c == 'e' || c == 'E');
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits > most_digits || exponent)
            return -1; // kept out of the corpus
    }
    std::vector<std::string> words{"amortize"};
    std::istringstream split(given);
    for (std::string word; std::getline(split, word);)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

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
