#pragma once

// A loan's options given by name, as another language's keywords give them:
// each option's value judged by the command line's own grammar and rules,
// so that a keyword means what its option means, and is refused in its
// words. The names are the long options', '_' or '-' between words.

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "loan_refusal.h"
#include "messages.h"
#include "options.h"
#include "request.h"

struct keyword_option {
    std::string name;
    std::optional<std::string> value; // none for an option without one, such as cents
};

// Which options the keywords may name: one loan's, with its history; or
// every loan's of a tape, where a history, a payoff, a refinance or a
// comparison are named to be refused in the command line's words.
enum class keyword_use { one_loan, tape_defaults };

// What is wrong with the keywords: a name that is no option of `use`'s,
// or a usage problem of the command line's.
struct keyword_problem {
    std::string message;
    bool unknown = false; // a name that is none, not a value that is wrong
};

// The keywords as a parsed command line; it points into the words it keeps,
// so it stays where it is.
class keyword_line {
public:
    keyword_line(const std::vector<keyword_option>& options, keyword_use use);
    keyword_line(const keyword_line&) = delete;
    keyword_line& operator=(const keyword_line&) = delete;

    // The first thing wrong with the keywords' names and values, alone.
    const std::optional<keyword_problem>& problem() const { return problem_; }
    parsed_line& line() { return line_; }

    // Keeps `text` as long as the line, for a value that points into it.
    const char* keep(std::string text);

private:
    std::deque<std::string> words_;
    parsed_line line_;
    std::optional<keyword_problem> problem_;
};

// The loan of one loan's keywords, free of problems of their own: the usage
// problem of how they go together, or judge_loan's refusal.
std::variant<loan_request, keyword_problem, loan_refusal> keyword_loan(keyword_line& keywords);

// A refusal's kind and the keyword it concerns, as another language names them.
const char* kind_name(refusal_kind kind);
const char* keyword_of(loan_term term); // null for none
