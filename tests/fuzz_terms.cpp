// libFuzzer target: a loan's terms as another front end would fill them,
// each field any text, judged, worked out and written as a summary in CSV
// and JSON in memory. The first line's bytes choose the books, the method,
// recasting, the frequency, the compounding and the day count; each line
// after it fills the next field, an empty line leaving it not given, and a
// repeated field's line holds its values parted by ';'. Crashes, sanitizer
// reports and broken promises are findings: judge_loan must refuse, in one
// line, whatever no front end held to its rules, never misread it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_promises.h"
#include "fuzz_work.h"
#include "judge_loan.h"
#include "report.h"

namespace {

using namespace fuzz_promises;
using namespace fuzz_work;

// Mostly the counts the table has, now and then any count at all.
int count_of(std::uint8_t byte, const int (&known)[8])
{
    return byte < 224 ? known[byte % 8] : byte - 224;
}

std::vector<std::string> values_of(const std::string& line)
{
    std::vector<std::string> values;
    std::istringstream split(line);
    for (std::string value; std::getline(split, value, ';');)
        values.push_back(value);
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::istringstream split(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(split, line);)
        lines.push_back(line);
    const std::string control = lines.empty() ? std::string() : lines.front();
    const auto choice = [&control](std::size_t at) {
        return at < control.size() ? static_cast<std::uint8_t>(control[at]) : std::uint8_t{0};
    };

    loan_terms terms;
    terms.cents = (choice(0) & 1) != 0;
    terms.recast = (choice(0) & 2) != 0;
    terms.method = static_cast<repayment>((choice(0) >> 2) % 3);
    terms.frequency = count_of(choice(1), {12, 12, 24, 26, 52, 4, 2, 1});
    terms.compounding = count_of(choice(2), {0, 0, 52, 26, 12, 4, 2, 1});
    constexpr day_count conventions[] = {day_count::thirty_360, day_count::thirty_e_360,
                                         day_count::actual_365, day_count::actual_360,
                                         day_count::actual_actual};
    if (choice(3) % 6 != 0)
        terms.day_count = conventions[choice(3) % 6 - 1];

    std::optional<std::string>* const singles[] = {
        &terms.amount,  &terms.rate,      &terms.years,         &terms.months,  &terms.periods,
        &terms.payment, &terms.fees,      &terms.start,         &terms.loan_date, &terms.payoff,
        &terms.interest_only, &terms.balloon, &terms.refinance, &terms.price,   &terms.down,
        &terms.tax,     &terms.insurance, &terms.hoa,           &terms.pmi,     &terms.pmi_until};
    std::vector<std::string>* const repeated[] = {&terms.extra, &terms.lump, &terms.rate_change,
                                                  &terms.holiday};
    std::size_t at = 1;
    for (std::optional<std::string>* field : singles) {
        if (at < lines.size() && !lines[at].empty())
            *field = lines[at];
        ++at;
    }
    for (std::vector<std::string>* field : repeated) {
        if (at < lines.size() && !lines[at].empty())
            *field = values_of(lines[at]);
        ++at;
    }

    judged<loan_request, loan_refusal> judged_loan = judge_loan(terms);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&judged_loan)) {
        require_one_line(refused->message);
        return 0;
    }
    const loan_request& loan = std::get<loan_request>(judged_loan);
    if (periods_walked(loan, false) > most_periods_walked)
        return -1; // kept out of the corpus
    for (const report_format format : {report_format::json, report_format::csv}) {
        report_layout layout;
        layout.format = format;
        layout.summary = true;
        const std::optional<std::string> text = written(loan, layout);
        if (!text)
            return 0;
        require_written_loan(*text);
    }
    return 0;
}
