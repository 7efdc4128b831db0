#pragma once

#include <optional>
#include <string_view>

#include "money.h"

// The fields of a bank's export as banks write them: the one grammar of a
// history's amounts, and of the names its header gives its columns.

// `text` without the spaces and tabs around it.
std::string_view without_blanks(std::string_view text);

// Whether two names are one as people write them: "Date", " DATE " and
// "date" are.
bool same_name(std::string_view a, std::string_view b);

// An amount as a bank writes it: digits with at most one point and two
// decimals, grouped by thousands with commas or not, perhaps after a
// currency sign ($, euro, pound); a debit signed (before or after the
// currency sign) or in parentheses. Its cents, below zero for a debit;
// nothing for any other text.
std::optional<cent_count> export_amount(std::string_view text);
