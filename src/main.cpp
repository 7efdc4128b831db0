#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "command_line.h"
#include "dialogue.h"
#include "file_input.h"

namespace {

// Standard output's buffer: a long schedule on a pipe goes out in writes of
// this size. Before a read that may wait, the dialogue flushes it whatever it
// holds. Static, as it must outlive main: stdio flushes it at exit. (Given no
// buffer, glibc would ignore the size and take the file's block size.)
char output_buffer[std::size_t{1} << 16];

// Whether two descriptors are the same terminal, as standard output and
// standard error are when both show on one screen.
bool same_terminal(int first, int second)
{
    struct stat one {};
    struct stat other {};
    return isatty(first) == 1 && isatty(second) == 1 && fstat(first, &one) == 0 &&
           fstat(second, &other) == 0 && one.st_rdev == other.st_rdev;
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    if (argc > 1)
        return run_command_line(argc, argv, std::cout, std::cerr);

    file_input input_file(STDIN_FILENO);
    std::istream input(&input_file);
    console where;
    where.input_is_terminal = isatty(STDIN_FILENO) == 1;
    where.typing_shows = same_terminal(STDIN_FILENO, STDOUT_FILENO);
    where.errors_show_with_output = same_terminal(STDOUT_FILENO, STDERR_FILENO);
    return run_dialogue(input, std::cout, std::cerr, where);
}
