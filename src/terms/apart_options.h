#pragma once

#include <cstddef>
#include <string>

#include "loan_refusal.h"
#include "loan_terms.h"
#include "request.h"

// The pairs of options that cannot go together, each rule in one place:
// the command line refuses a pair as words wrongly put (exit status 2), and
// judge_loan refuses the terms of one that no front end held to them, in
// the same words. A pair names the options as the command line names them.

// What a pair may concern: a loan's terms, and how it is stated besides
// them (the layout, whether other loans are compared with it, whether it
// is a tape's).
struct stated_loan {
    const loan_terms& terms;
    report_layout layout;
    bool compare = false;
    bool tape = false;         // one of many loans, a row of a tape
    bool format_given = false; // the layout's format asked for, not its default
};

// An option, or a choice of one, as the pairs below name it, whether it is
// given, and the term a refusal of it concerns (none for what is no term).
struct option_given {
    const char* name; // as a message names it: "--method=flat"
    bool (*in)(const stated_loan& stated);
    loan_term term;
};

// Two options that cannot go together, and why.
struct options_apart {
    option_given first;
    option_given second;
    const char* why;
};

// Every pair of options that cannot go together, in the order they are
// checked: what gives two pairs is told of the first. A new option's
// conflicts join by a row.
extern const options_apart apart_options[];
extern const std::size_t apart_option_count;

// The message of a pair: "--paid with --fees: ...", the same whichever of
// the two stands first.
std::string apart_message(const options_apart& pair);

// The first pair `stated` gives; null where none.
const options_apart* first_apart(const stated_loan& stated);

// The refusal of `pair` as judge_loan words it: its message, a conflict,
// concerning the second option's term (or the first's, where the second is
// no term).
loan_refusal apart_refusal(const options_apart& pair);
