#pragma once

#include <istream>
#include <ostream>

// Where the dialogue runs, as far as it must know.
struct console {
    bool input_is_terminal = false; // a person answers: a refused answer is asked again
    bool typing_shows = false;      // what is typed echoes where the output shows
    bool errors_show_with_output = false; // error messages share the output's screen
};

// Runs the whole dialogue: asks for the loan, writes its payment and schedule
// pages to `out`, pausing through `in`, and puts every message in one line on
// `err`. Returns the exit status: 0 when the run reaches its closing line, 1
// when it cannot. Writes nothing anywhere else.
int run_dialogue(std::istream& in, std::ostream& out, std::ostream& err, const console& where);
