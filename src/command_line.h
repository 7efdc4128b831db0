#pragma once

#include <ostream>

// Runs the program for the arguments of its command line: the whole schedule
// of the loan that its operands state, written to `out` at once; --help and
// --version. Reads no input. Puts every message on `err`. Returns the exit
// status: 0 when all was written, 1 for a loan that cannot be written (or a
// failed write), 2 for a command line that cannot be parsed.
int run_command_line(int argc, char* argv[], std::ostream& out, std::ostream& err);
