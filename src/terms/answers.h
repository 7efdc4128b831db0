#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "loan.h"
#include "loan_refusal.h"

// The longest word judged as an answer: more than any double needs, even
// written out in full. A longer word is refused as it stands.
inline constexpr std::size_t longest_answer = 4096;

// A word accepted as the answer to one of the three questions.
struct answer {
    double number = 0.0; // the amount, or the rate as a percentage
    int whole = 0;       // the years
};

// Why a word is no answer: its message and its kind.
struct answer_refusal {
    std::string message;
    refusal_kind kind;
};

// Judges `word` in full as the answer to the question for `asked`, by the
// rules and with the messages of the dialogue (one line, printable ASCII
// only); a word longer than longest_answer is refused. The dialogue and
// every figure of a loan's terms read numbers by it.
judged<answer, answer_refusal> read_answer(std::string_view word, figure asked);

// read_answer's verdict as the dialogue takes it: the answer, or the message.
judged<answer> judge_answer(std::string_view word, figure asked);

// Judges `word` as a percentage by the rate's grammar (a '%' may end it), of
// something other than the yearly rate: a refusal asks for `asked_for`
// ("type a percentage of the price ..., such as 20%") instead of the rate.
judged<answer, answer_refusal> read_percentage(std::string_view word, std::string_view asked_for);

// Puts an accepted answer for `asked` in its place in `loan`.
void set_figure(loan_figures& loan, figure asked, const answer& got);
