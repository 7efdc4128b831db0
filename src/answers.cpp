#include "answers.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

// How much of a refused answer a message shows.
constexpr std::size_t shown_length = 40;

bool is_blank(int c)
{
    // The classic locale's white space: what formatted extraction skips.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string shown(std::string_view word)
{
    static const char hex[] = "0123456789abcdef";
    std::string text = "\"";
    for (const char c : word.substr(0, shown_length)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += c;
        } else {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0xf];
        }
    }
    text += '"';
    if (word.size() > shown_length)
        text += "...";
    return text;
}

namespace {

std::string hint(question asked)
{
    switch (asked) {
    case question::amount:
        return "type the amount with digits and at most one decimal point, such as 1500.00";
    case question::rate:
        return "type the yearly rate as a percentage with digits and at most one decimal "
               "point, such as 6.5";
    case question::years:
        break;
    }
    return "type the term as a whole number of years from 1 to " + std::to_string(most_years) +
           ", such as 30";
}

std::size_t skip_digits(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at;
}

// An optional sign, digits with at most one decimal point and at least one
// digit, an optional exponent: what formatted extraction takes as a double,
// and nothing else (no digit groups, "inf", "nan" or hex).
bool is_decimal(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t whole_end = skip_digits(text, at);
    std::size_t digits = whole_end - at;
    at = whole_end;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction_end = skip_digits(text, at + 1);
        digits += fraction_end - at - 1;
        at = fraction_end;
    }
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponent_end = skip_digits(text, at);
        if (exponent_end == at)
            return false;
        at = exponent_end;
    }
    return at == text.size();
}

answer refusal(std::string_view word, const char* what, question asked)
{
    answer refused;
    refused.status = answer_status::refused;
    refused.problem = shown(word) + " " + what + "; " + hint(asked);
    return refused;
}

answer judge_number(std::string_view word, question asked)
{
    std::string_view text = word;
    if (asked == question::rate && !text.empty() && text.back() == '%')
        text.remove_suffix(1);
    if (!is_decimal(text))
        return refusal(word, "is not a number", asked);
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
        return refusal(word, too_large ? "is too large" : "is too small", asked);
    }
    if (error != std::errc() || end != text.data() + text.size())
        return refusal(word, "is not a number", asked);
    accepted.status = answer_status::accepted;
    return accepted;
}

answer judge_years(std::string_view word)
{
    std::size_t at = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        ++at;
    if (at == word.size() || skip_digits(word, at) != word.size())
        return refusal(word, "is not a whole number", question::years);
    long long value = 0;
    for (; at < word.size(); ++at) {
        value = value * 10 + (word[at] - '0');
        if (value > most_years)
            break;
    }
    if (negative || value < 1 || value > most_years)
        return refusal(word, "is out of range", question::years);
    answer accepted;
    accepted.status = answer_status::accepted;
    accepted.whole = static_cast<int>(value);
    return accepted;
}

} // namespace

const char* subject(question asked)
{
    switch (asked) {
    case question::amount:
        return "the loan amount";
    case question::rate:
        return "the interest rate";
    case question::years:
        break;
    }
    return "the number of years";
}

answer judge_answer(std::string_view word, question asked)
{
    if (word.size() > longest_answer)
        return refusal(word, "is too long", asked);
    return asked == question::years ? judge_years(word) : judge_number(word, asked);
}

answer read_answer(std::istream& in, question asked)
{
    // The sentry flushes the prompt; the blanks are skipped here, so as to
    // know whether the last one was a line break.
    const std::istream::sentry ready(in, true);
    if (!ready)
        return {};
    std::string word;
    std::streambuf& source = *in.rdbuf();
    using traits = std::istream::traits_type;
    answer got;
    int c = source.sgetc();
    for (; !traits::eq_int_type(c, traits::eof()) && is_blank(c); c = source.snextc()) {
        ++got.blanks;
        got.after_line_break = c == '\n';
    }
    if (traits::eq_int_type(c, traits::eof())) {
        in.setstate(std::ios::eofbit);
        return got;
    }
    // The word is taken a character at a time and no further than one past
    // the limit, so a gigabyte with no blank in it costs no more than this.
    for (; word.size() <= longest_answer; c = source.snextc()) {
        if (traits::eq_int_type(c, traits::eof())) {
            in.setstate(std::ios::eofbit);
            break;
        }
        if (is_blank(c))
            break;
        word += traits::to_char_type(c);
    }
    const answer judged = judge_answer(word, asked);
    got.status = judged.status;
    got.number = judged.number;
    got.whole = judged.whole;
    got.problem = judged.problem;
    return got;
}

void store(const answer& got, question asked, loan_answers& loan)
{
    switch (asked) {
    case question::amount:
        loan.amount = got.number;
        break;
    case question::rate:
        loan.rate_percent = got.number;
        break;
    case question::years:
        loan.years = got.whole;
        break;
    }
}

payment_refusal refuse_payment(double annual_rate, int years)
{
    const int longest = longest_term(annual_rate);
    if (longest == 0)
        return {question::rate, "no monthly payment can be computed at this rate for any term; "
                                "type a smaller rate"};
    if (years > longest)
        return {question::years, "no monthly payment can be computed for a term this long at "
                                 "this rate; the longest is " +
                                     std::to_string(longest) + " years"};
    return {question::amount, "no monthly payment can be computed for an amount this large at "
                              "this rate and term; type a smaller amount"};
}

void pause(std::istream& in)
{
    // A whole line, not a character: whatever was typed before ENTER ends this
    // one pause and none of the next.
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}
