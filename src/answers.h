#pragma once

#include <istream>

// Reads a floating-point answer from `in` as formatted extraction does, leading
// white space and empty lines skipped. Returns false, leaving `value` as it was,
// when no number could be read.
bool read_number(std::istream& in, double& value);

// Reads a decimal integer answer from `in`, with the same rules as read_number.
bool read_whole(std::istream& in, int& value);

// Waits for the user: takes one character from `in`, blocking only when none
// is buffered. Returns at once at the end of input or after a failed read.
void pause(std::istream& in);
