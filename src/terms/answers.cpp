#include "answers.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "messages.h"
#include "number_text.h"

namespace {

std::string hint(figure asked)
{
    switch (asked) {
    case figure::amount:
        return "type the amount with digits and at most one decimal point, such as 1500.00";
    case figure::rate:
        return "type the yearly rate as a percentage with digits and at most one decimal "
               "point, such as 6.5";
    case figure::years:
        break;
    }
    return "type the term as a whole number of years from 1 to " + std::to_string(most_years) +
           ", such as 30";
}

// `asked_for`, where not empty, in place of the figure's own hint.
judged<answer, answer_refusal> refusal(std::string_view word, const char* what,
                                       refusal_kind kind, figure asked,
                                       std::string_view asked_for = {})
{
    return answer_refusal{quoted(word) + " " + what + "; " +
                              (asked_for.empty() ? hint(asked) : std::string(asked_for)),
                          kind};
}

judged<answer, answer_refusal> judge_number(std::string_view word, figure asked, std::string_view asked_for = {})
{
    std::string_view text = word;
    if (asked == figure::rate && !text.empty() && text.back() == '%')
        text.remove_suffix(1);
    if (!read_decimal(text))
        return refusal(word, "is not a number", refusal_kind::not_a_number, asked, asked_for);
    // from_chars takes no leading plus.
    if (text.front() == '+')
        text.remove_prefix(1);
    answer accepted;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(),
                                              accepted.number);
    if (error == std::errc::result_out_of_range) {
        // from_chars says out of range both ways; strtod tells which.
        const std::string copy(text);
        const bool too_large = std::abs(std::strtod(copy.c_str(), nullptr)) >= 1.0;
        return refusal(word, too_large ? "is too large" : "is too small",
                       refusal_kind::out_of_range, asked, asked_for);
    }
    if (error != std::errc() || end != text.data() + text.size())
        return refusal(word, "is not a number", refusal_kind::not_a_number, asked, asked_for);
    return accepted;
}

judged<answer, answer_refusal> judge_years(std::string_view word)
{
    std::size_t at = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        ++at;
    const std::optional<long long> value = read_whole(word.substr(at), most_years);
    if (!value)
        return refusal(word, "is not a whole number", refusal_kind::not_whole, figure::years);
    if (negative || *value < 1 || *value > most_years)
        return refusal(word, "is out of range", refusal_kind::out_of_range, figure::years);
    answer accepted;
    accepted.whole = static_cast<int>(*value);
    return accepted;
}

} // namespace


judged<answer, answer_refusal> read_answer(std::string_view word, figure asked)
{
    if (word.size() > longest_answer)
        return refusal(word, "is too long", refusal_kind::not_a_number, asked);
    return asked == figure::years ? judge_years(word) : judge_number(word, asked);
}

judged<answer> judge_answer(std::string_view word, figure asked)
{
    judged<answer, answer_refusal> read = read_answer(word, asked);
    if (answer_refusal* refused = std::get_if<answer_refusal>(&read))
        return problem{std::move(refused->message)};
    return std::get<answer>(read);
}

judged<answer, answer_refusal> read_percentage(std::string_view word, std::string_view asked_for)
{
    if (word.size() > longest_answer)
        return refusal(word, "is too long", refusal_kind::not_a_number, figure::rate, asked_for);
    return judge_number(word, figure::rate, asked_for);
}



void set_figure(loan_figures& loan, figure asked, const answer& got)
{
    switch (asked) {
    case figure::amount:
        loan.amount = got.number;
        break;
    case figure::rate:
        loan.rate_percent = got.number;
        break;
    case figure::years:
        loan.years = got.whole;
        break;
    }
}
