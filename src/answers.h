#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "loan_math.h"

// The longest word judged as an answer: more than any double needs, even
// written out in full. A longer word is refused as it stands.
inline constexpr std::size_t longest_answer = 4096;

enum class question { amount, rate, years };

enum class answer_status { accepted, refused, no_more_input };

struct answer {
    answer_status status = answer_status::no_more_input;
    double number = 0.0; // the amount, or the rate as a percentage
    int whole = 0;       // the years
    std::string problem; // why it was refused, one line, printable ASCII only
    // The blanks taken before the word, or before the end of input: how many,
    // and whether the last of them was a line break.
    std::size_t blanks = 0;
    bool after_line_break = false;
};

// Judges `word` in full as the answer to `asked`, by the rules and with the
// messages of the dialogue; a word longer than longest_answer is refused.
answer judge_answer(std::string_view word, question asked);

// Reads the next word from `in`, skipping white space and empty lines, and
// judges it as the answer to `asked`. A word is a run of non-blank characters;
// whatever follows it stays in `in`. Keeps at most longest_answer + 1
// characters of a word, however long it is.
answer read_answer(std::istream& in, question asked);

// A loan's three answers, as typed.
struct loan_answers {
    double amount = 0.0;
    double rate_percent = 0.0; // 6.5 for 6.5 %
    int years = 0;
};

// Puts an accepted answer to `asked` in its place in `loan`.
void store(const answer& got, question asked, loan_answers& loan);

// What a question is about, for a message: "the loan amount", ...
const char* subject(question asked);

// `text` as a message shows it: quoted, cut to 40 characters, with every byte
// that is not printable ASCII escaped, so that no input can drive a terminal.
std::string shown(std::string_view text);

// Why no finite payment comes out of a loan at `annual_rate` over `years`, and the question whose
// answer is to change: the term when it is too long for the rate (the message
// gives the longest that works), the rate when no term works at it, and
// otherwise the amount.
struct payment_refusal {
    question to_change;
    std::string problem;
};
payment_refusal refuse_payment(double annual_rate, int years);

// Waits for the user: takes the rest of the current line, its line break
// included, or everything up to the end of input. Returns at once at the end
// of input; never keeps what it takes.
void pause(std::istream& in);
