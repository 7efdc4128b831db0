#pragma once

#include <cstddef>
#include <istream>

#include "answers.h"

// An answer read from what someone types.
struct typed_answer {
    enum { accepted, refused, no_more_input } status = no_more_input;
    judged<answer> verdict; // the answer, or why it was refused
    // The blanks taken before the word, or before the end of input: how many,
    // and whether the last of them was a line break; and the word's length.
    std::size_t blanks = 0;
    bool after_line_break = false;
    std::size_t word_length = 0;
};

// Reads the next word from `in`, skipping white space and empty lines, and
// judges it as the answer for `asked`. A word is a run of non-blank
// characters; whatever follows it stays in `in`. Keeps at most
// longest_answer + 1 characters of a word, however long it is.
typed_answer read_answer(std::istream& in, figure asked);

// Waits for ENTER: takes the rest of the current line, its line break
// included, or everything up to the end of input. Returns at once at the end
// of input; never keeps what it takes.
void wait_for_enter(std::istream& in);
