#include "typed_input.h"

#include <limits>
#include <string>

namespace {

bool is_blank(int c)
{
    // The classic locale's white space: what formatted extraction skips.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

typed_answer read_answer(std::istream& in, figure asked)
{
    // The sentry flushes the prompt; the blanks are skipped here, so as to
    // know whether the last one was a line break.
    const std::istream::sentry ready(in, true);
    if (!ready)
        return {};
    std::string word;
    std::streambuf& source = *in.rdbuf();
    using traits = std::istream::traits_type;
    typed_answer got;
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
    got.word_length = word.size();
    got.verdict = judge_answer(word, asked);
    got.status = std::holds_alternative<answer>(got.verdict) ? typed_answer::accepted
                                                             : typed_answer::refused;
    return got;
}

void wait_for_enter(std::istream& in)
{
    // A whole line, not a character: whatever was typed before ENTER ends this
    // one wait and none of the next.
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}
