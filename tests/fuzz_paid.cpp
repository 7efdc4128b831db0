// libFuzzer target: a payment history's file on any bytes. The first byte
// picks one of a few fixed command lines (each format, both books, a payoff,
// other day counts and frequencies); the rest is the file --paid names.
// Crashes, sanitizer reports and broken promises are findings.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fuzz_promises.h"

namespace {

using namespace fuzz_promises;

struct fixed_line {
    std::vector<std::string> words; // after the program's name and --paid
    bool cents;                     // booked in whole cents: sums hold exactly
};

const std::vector<fixed_line>& fixed_lines()
{
    static const std::vector<fixed_line> lines = {
        {{"--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "svg", "--yearly",
          "10000", "12", "1"},
         true},
        {{"--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "csv", "10000", "12",
          "1"},
         true},
        {{"--day-count=actual/365", "--start=2025-02-01", "-f", "csv", "10000", "12", "1"}, false},
        {{"--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "json", "-y", "10000",
          "12", "1"},
         true},
        {{"--day-count=actual/360", "--start=2025-02-01", "--rate-change=9@4", "250000", "6.5",
          "30"},
         false},
        {{"--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "ledger", "10000",
          "12", "1"},
         true},
        {{"--day-count=actual/365", "--start=2025-02-01", "--cents", "--payoff=2027-06-30", "-f",
          "csv", "10000", "12", "1"},
         true},
        {{"--day-count=30/360", "--start=1999-07-30", "--frequency=quarterly", "-f", "csv", "-y",
          "250000", "29.99", "2"},
         false},
        {{"--day-count=actual/actual", "--start=2024-01-15", "--frequency=semimonthly", "--cents",
          "-s", "-f", "json", "5000", "7.25", "3"},
         true},
        {{"--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "csv",
          "1000000000000000", "900", "1"},
         true},
        {{"--day-count=30E/360", "--start=2025-01-31", "--loan-date=2024-12-15", "--payoff=2030-01-01",
          "-f", "json", "1000", "0", "1"},
         false},
        {{"--day-count=actual/365", "--start=2025-02-01", "-s", "100000", "0", "40"}, false},
        {{"--day-count=actual/365", "--start=2025-02-01", "--cents", "-y", "10000", "12", "2"},
         true},
        // A bank's export as it comes: its own names, dates and signs.
        {{"--history-columns=Posted Date,Amount", "--history-dates=MM/DD/YYYY",
          "--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "csv", "10000", "12",
          "1"},
         true},
        {{"--history-no-header", "--history-columns=1,3", "--history-dates=dd/mm/yyyy",
          "--day-count=actual/360", "--start=2025-02-01", "-f", "json", "10000", "12", "1"},
         false},
    };
    return lines;
}

// In memory, the history's file and the program's copy of it: a file on
// disk costs more than the run.
const char* const folder = "/dev/shm";

// The file --paid names, one for the whole run.
const std::string& history_path()
{
    static const std::string path = [] {
        std::string name = std::string(folder) + "/fuzz_paid_XXXXXX";
        const int fd = mkstemp(name.data());
        require(fd != -1);
        close(fd);
        return name;
    }();
    static const bool removed_at_exit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    require(removed_at_exit);
    return path;
}

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');)
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

// Money as printed: digits, a point and two decimals, never below zero
// here (a history's figures are amounts paid and owed).
long long cents_of(const std::string& text)
{
    require(text.size() >= 4 && text[text.size() - 3] == '.');
    long long cents = 0;
    for (const char c : text) {
        if (c == '.')
            continue;
        require(c >= '0' && c <= '9');
        require(cents <= (std::numeric_limits<long long>::max() - 9) / 10);
        cents = cents * 10 + (c - '0');
    }
    return cents;
}

// A history's rows: each payment its interest and its principal, each
// opening the closing before it, each closing its opening less its
// principal; exactly in whole cents, to a few roundings unrounded.
void require_sound_history(const std::string& text, bool exact)
{
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> names = fields_of(line);
    const std::vector<std::string> expected = {"date",      "days",      "opening_balance",
                                               "payment",   "interest",  "principal",
                                               "closing_balance", "unpaid_interest"};
    require(names == expected);
    const long long slack = exact ? 0 : 2;
    long long last_closing = -1;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = fields_of(line);
        require(fields.size() == names.size());
        const long long opening = cents_of(fields[2]), payment = cents_of(fields[3]),
                        interest = cents_of(fields[4]), principal = cents_of(fields[5]),
                        closing = cents_of(fields[6]);
        cents_of(fields[7]);
        require(payment > 0 && std::llabs(payment - interest - principal) <= slack);
        require(std::llabs(opening - principal - closing) <= slack);
        require(last_closing < 0 || opening == last_closing);
        last_closing = closing;
    }
}

void require_written_history(const std::string& shown, bool exact)
{
    require(!shown.empty() && shown.back() == '\n');
    const bool journal = shown[0] >= '0' && shown[0] <= '9';
    if (journal) {
        require_balanced_journal(shown);
        return;
    }
    // As words: a chart's "dominant-baseline" holds a "nan" that is none.
    require(!has_word(shown, "inf") && !has_word(shown, "nan"));
    require(!has_minus_zero(shown));
    if (starts_with(shown, "{")) {
        require(!nlohmann::json::parse(shown, nullptr, false).is_discarded());
    } else if (starts_with(shown, "<?xml")) {
        require_chart(shown);
    } else if (starts_with(shown, "date,days,")) {
        require_even_csv(shown);
        require_sound_history(shown, exact);
    } else if (starts_with(shown, "date,balance,")) {
        require_even_csv(shown);
        require_sound_payoff(shown, exact);
    } else if (starts_with(shown, "year,")) {
        require_even_csv(shown);
    } else {
        require(starts_with(shown, "Loan "));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TMPDIR", folder, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return -1;
    const fixed_line& chosen = fixed_lines()[data[0] % fixed_lines().size()];
    {
        std::FILE* file = std::fopen(history_path().c_str(), "wb");
        require(file != nullptr);
        require(std::fwrite(data + 1, 1, size - 1, file) == size - 1);
        require(std::fclose(file) == 0);
    }
    std::vector<std::string> words{"amortize", "--paid=" + history_path()};
    words.insert(words.end(), chosen.words.begin(), chosen.words.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    capped_output kept;
    std::ostream out(&kept);
    out.exceptions(std::ios::badbit); // as the program's own standard output
    std::ostringstream err;
    const int status = run_command_line(static_cast<int>(words.size()), argv.data(), out, err);
    if (kept.overflowed)
        return 0;
    const std::string shown = kept.str();
    const std::string said = err.str();
    // The command line is sound: only the file can be refused.
    require(status == 0 || status == 1);
    if (status == 1) {
        require_refusal(shown, said);
    } else {
        require(said.empty());
        require_written_history(shown, chosen.cents);
    }
    return 0;
}
