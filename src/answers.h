#pragma once

#include <cstddef>
#include <istream>
#include <limits>
#include <string>

#include "loan_math.h"

// The longest word judged as an answer: more than any double needs, even
// written out in full. A longer word is refused as it stands.
inline constexpr std::size_t longest_answer = 4096;

// The longest term whose month count still fits an int: 178956970 years.
inline constexpr int most_years = std::numeric_limits<int>::max() / months_per_year;

enum class question { amount, rate, years };

enum class answer_status { accepted, refused, no_more_input };

struct answer {
    answer_status status = answer_status::no_more_input;
    double number = 0.0; // the amount, or the rate as a percentage
    int whole = 0;       // the years
    std::string problem; // why it was refused, one line, printable ASCII only
};

// Reads the next word from `in`, skipping white space and empty lines, and
// judges it as the answer to `asked`. A word is a run of non-blank characters;
// whatever follows it stays in `in`. Keeps at most longest_answer + 1
// characters of a word, however long it is.
answer read_answer(std::istream& in, question asked);

// What a question is about, for a message: "the loan amount", ...
const char* subject(question asked);

// Waits for the user: takes the rest of the current line, its line break
// included, or everything up to the end of input. Returns at once at the end
// of input; never keeps what it takes.
void pause(std::istream& in);
