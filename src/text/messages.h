#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

// Why something asked of the program cannot be done: one line for the user,
// without the program's name.
struct problem {
    std::string message;
};

// A value, or the problem that keeps it from being had: the one shape of
// every judgement that can fail. A refusal that must tell more than its
// line (the figure to change, the exit status) is a type of its own with
// its message. A judgement that gives no value is std::optional<problem>:
// nothing, or the problem.
template <typename T, typename Refusal = problem>
using judged = std::variant<T, Refusal>;

// Words of a command line that cannot be parsed (exit status 2): the one
// shape of every usage error, told with the line that points to --help.
struct usage_error {
    std::string message;
};

// Writes `message` as the program's one line on standard error:
// "amortize: " and the message.
void tell(std::ostream& err, std::string_view message);

// Writes a command line that cannot be parsed: the problem, then the line
// that points to --help.
void tell_usage_error(std::ostream& err, std::string_view message);

// The messages of the input or the output failing: "read error: " or
// "write error: ", then the system's reason.
std::string read_error(const std::error_code& reason);
std::string write_error(const std::error_code& reason);

// `text` as a message shows it: quoted, cut to 40 characters, with every byte
// that is not printable ASCII escaped, so that no input can drive a terminal.
std::string quoted(std::string_view text);

// Names as a message lists them: "a, b and c".
std::string names_listed(const std::vector<std::string_view>& names);
