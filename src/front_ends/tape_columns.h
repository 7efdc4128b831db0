#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "messages.h"

// A tape's columns: which option of a loan each names, and how its row's
// text becomes that option, each column judged once, before the rows.

// How a column's text becomes the options of its row's loan.
enum class column_kind {
    loan_id,  // carried to the output as given
    single,   // an option's value
    repeated, // values of an option given several times, parted by ';'
    flag,     // an option without a value: yes or no
};

// The figures and the term are groups: a row that gives one of a group
// gives the whole group, the command line's of it dropped.
enum class column_group { none, term, figures };

struct column_use {
    column_kind kind = column_kind::single;
    column_group group = column_group::none;
    int code = 0;
};

// Whether the option of `code` describes one loan alone, as a row's column
// or another front end's loan may give it.
bool describes_one_loan(int code);

// What `column` names: loan_id, or an option that describes one loan; the
// problem of a name that is neither.
judged<column_use> use_of(const std::string& column);

// The uses of `columns` from `from` on, added to `uses`; the first column
// that is none, or that gives an option another column gives.
std::optional<problem> add_uses(const std::vector<std::string>& columns, std::size_t from,
                                std::vector<column_use>& uses);

// The columns --tape-columns names, parted by commas; none for null.
std::vector<std::string> columns_named(const char* list);
