// schedule AMOUNT RATE YEARS: a level loan's monthly schedule as CSV, the
// bytes `amortize -f csv AMOUNT RATE YEARS` writes, made through the
// installed library alone.

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "decimal_rate.h"
#include "loan_math.h"
#include "messages.h"
#include "number_text.h"
#include "output_buffer.h"
#include "report.h"
#include "request.h"

namespace {

// A figure by the numbers' grammar, the one the program reads its operands
// by.
std::optional<double> number_of(std::string_view word)
{
    if (!read_decimal(word))
        return std::nullopt;
    if (word.front() == '+') // from_chars takes no leading plus
        word.remove_prefix(1);
    double number = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return number;
}

int refuse(std::string_view message)
{
    std::cerr << "schedule: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::cerr << "usage: schedule AMOUNT RATE YEARS\n";
        return 2;
    }
    const std::optional<double> amount = number_of(argv[1]);
    std::string_view rate_word = argv[2];
    if (!rate_word.empty() && rate_word.back() == '%') // as a rate may be typed
        rate_word.remove_suffix(1);
    const std::optional<double> rate = number_of(rate_word);
    const std::optional<long long> years = read_whole(argv[3], most_years);
    if (!amount || !rate)
        return refuse(quoted(amount ? argv[2] : argv[1]) + " is not a number");
    if (!years || *years < 1 || *years > most_years)
        return refuse(quoted(argv[3]) + " is not a whole number of years from 1 to " +
                      std::to_string(most_years));

    // A level loan paid monthly, in the unrounded books: the figures as the
    // command line fills them, the rate's digits as typed besides its double.
    loan_request loan;
    loan.figures.amount = *amount;
    loan.figures.rate_percent = *rate;
    loan.figures.rate_decimal = decimal_rate::read(argv[2]);
    loan.figures.years = static_cast<int>(*years);
    report_layout layout;
    layout.format = report_format::csv;
    try {
        if (const std::optional<problem> refused = write_report(std::cout, loan, layout))
            return refuse(refused->message);
    } catch (const output_failure& failure) {
        return refuse(write_error(failure.reason));
    }
    // The last block may wait in the stream's buffer: a full disk shows here.
    if (!std::cout.flush())
        return refuse(write_error(std::make_error_code(std::io_errc::stream)));
    return 0;
}
