#pragma once

// What the sorting of a command line's words (options.cpp) and the taking
// of each option's value (option_values.cpp, take_option) share: the first
// problem of a line noted, later ones adding nothing, and the value of no
// shape at all.

#include <string>
#include <utility>

#include "option_table.h"
#include "options.h"

// Notes the first problem of a line; later ones add nothing.
struct problem_note {
    parsed_line& line;
    void operator()(std::string problem) const
    {
        if (!line.problem)
            line.problem = usage_error{std::move(problem)};
    }
};

// A value of no shape at all, for every option alike: what was meant cannot
// be told, so it is the words' fault, not the loan's.
inline bool noted_empty(int code, const char* value, const problem_note& note)
{
    const char* const name = long_name_of(code);
    if (name == nullptr || value == nullptr || *value != '\0')
        return false;
    note(std::string("option \"--") + name + "\" needs a value");
    return true;
}
