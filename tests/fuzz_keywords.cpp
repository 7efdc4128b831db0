// libFuzzer target: Python's front end. The input's lines before one that
// reads "---" are keywords, "name=value" or a name alone, taken as one
// loan's; the loan, if any, is worked out and its schedule's CSV read back
// into columns, which must take every line it wrote. The lines after it are
// a tape, worked twice into columns, its summaries as typed records and as
// the lines they print, which must be the same to the bit. Crashes,
// sanitizer reports and broken promises are findings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "frame_columns.h"
#include "fuzz_promises.h"
#include "fuzz_work.h"
#include "keyword_loan.h"
#include "options.h"
#include "record_columns.h"
#include "report.h"
#include "tape.h"
#include "tape_lines.h"

namespace {

using namespace fuzz_promises;
using namespace fuzz_work;

void work_keywords(const std::vector<keyword_option>& options)
{
    keyword_line keywords(options, keyword_use::one_loan);
    auto judged_loan = keyword_loan(keywords);
    if (const keyword_problem* wrong = std::get_if<keyword_problem>(&judged_loan))
        return require_one_line(wrong->message);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&judged_loan))
        return require_one_line(refused->message);
    const loan_request& loan = std::get<loan_request>(judged_loan);
    if (periods_walked(loan, false) > most_periods_walked || loan.paid_history)
        return;
    report_layout layout;
    layout.format = report_format::csv;
    const std::optional<std::string> text = written(loan, layout);
    if (!text)
        return;
    const std::string& csv = *text;
    const std::size_t header_end = csv.find('\n');
    require(header_end != std::string::npos);
    frame_columns frame(header_names(std::string_view(csv).substr(0, header_end)));
    require(!frame.read(std::string_view(csv).substr(header_end + 1)).has_value());
}

// The tape's columns, its summaries taken as records or as their lines.
std::optional<frame_columns> tape_columns(const std::string& tape, bool records)
{
    std::vector<std::string> words = {"amortize", "--tape=-", "--tape-threads=2"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const parsed_line line = parse_command_line(static_cast<int>(words.size()), argv.data());
    capped_output header_text;
    std::ostream header(&header_text);
    {
        output_buffer buffer(header);
        put_header(buffer, rows_kind::none);
        buffer.flush_all();
    }
    std::string names = header_text.str();
    names.pop_back();
    column_taker taker(header_names(names), 2, records);
    std::string text = tape;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(fmemopen(text.data(), text.size(), "rb"),
                                                      &std::fclose);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    std::ostringstream err;
    run_tape_from(in.get(), "the tape", line, out, err, &taker);
    require(!taker.unread.has_value());
    taker.gather();
    return std::move(taker.all());
}

void work_tape(const std::string& tape)
{
    if (tape.empty())
        return;
    const std::optional<frame_columns> typed = tape_columns(tape, true);
    const std::optional<frame_columns> printed = tape_columns(tape, false);
    require(typed.has_value() == printed.has_value());
    if (!typed)
        return;
    require(typed->rows() == printed->rows());
    for (std::size_t at = 0; at < typed->columns().size(); ++at) {
        const frame_column& one = typed->columns()[at];
        const frame_column& other = printed->columns()[at];
        require(one.given == other.given && one.texts == other.texts &&
                one.numbers.size() == other.numbers.size());
        if (one.type != column_type::word)
            require(one.whole == other.whole);
        for (std::size_t row = 0; row < one.given.size() && one.type == column_type::word; ++row)
            require(text_at(one, row) == text_at(other, row));
        require(one.numbers.empty() || std::memcmp(one.numbers.data(), other.numbers.data(),
                                                   one.numbers.size() * sizeof(double)) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t divide = input.find("\n---\n");
    std::vector<keyword_option> options;
    std::istringstream split(input.substr(0, divide));
    for (std::string line; std::getline(split, line) && options.size() < 64;) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            options.push_back(keyword_option{line, std::nullopt});
        else
            options.push_back(keyword_option{line.substr(0, equals), line.substr(equals + 1)});
    }
    work_keywords(options);
    if (divide != std::string::npos)
        work_tape(input.substr(divide + 5));
    return 0;
}
