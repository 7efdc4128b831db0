#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "command_line.h"
#include "dialogue.h"
#include "file_streams.h"

namespace {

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
    // Standard output holds nothing back: the writers buffer their text and
    // say when it must show. A failed write throws its errno through the stream.
    file_output output_file(STDOUT_FILENO);
    std::ostream output(&output_file);
    output.exceptions(std::ios::badbit);
    if (argc > 1)
        return run_command_line(argc, argv, output, std::cerr);

    file_input input_file(STDIN_FILENO);
    std::istream input(&input_file);
    console where;
    where.input_is_terminal = isatty(STDIN_FILENO) == 1;
    where.typing_shows = same_terminal(STDIN_FILENO, STDOUT_FILENO);
    where.errors_show_with_output = same_terminal(STDOUT_FILENO, STDERR_FILENO);
    return run_dialogue(input, output, std::cerr, where);
}
