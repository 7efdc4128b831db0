#pragma once

#include <getopt.h>

#include <string>

// The options getopt_long reads: their names, their short letters and the
// codes of those without one, listed once.

// Codes of the options that have no short name: past every character.
enum long_only_code {
    recast_code = 256,
    interest_only_code,
    balloon_code,
    amount_code,
    rate_code,
    years_code,
    fees_code,
    frequency_code,
    compounding_code,
    start_code,
    accounts_code,
    commodity_code,
    day_count_code,
    loan_date_code,
    payoff_code,
    method_code,
    holiday_code,
    paid_code,
    history_columns_code,
    history_dates_code,
    history_no_header_code,
    compare_code,
    refinance_code,
    price_code,
    down_code,
    tax_code,
    insurance_code,
    hoa_code,
    pmi_code,
    pmi_until_code,
    size_code,
    tape_code,
    tape_columns_code,
    tape_no_header_code,
    tape_rows_code,
    tape_strict_code,
    tape_threads_code,
};

// Every long option, ended by a null entry, and the short ones in
// getopt_long's form: options and operands in any order, a missing value
// reported as ':'.
extern const option long_options[];
extern const char short_options[];

// The long name of the option whose code is `code`, or null.
const char* long_name_of(int code);

// The long options that a word such as --year=1 could abbreviate, each after
// a space, where there are two or more; nothing otherwise.
std::string possibilities(const char* word);
