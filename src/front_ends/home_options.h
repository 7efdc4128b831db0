#pragma once

#include <optional>

#include "messages.h"
#include "request.h"

// The options of a home: its price and down payment, which may give the
// amount borrowed, and what it costs besides the loan (taxes, insurance,
// dues and mortgage insurance). They shape the loan, as its figures and plan
// do, and are read into its request.

// The options of a home, as typed; null where not given.
struct home_words {
    const char* price = nullptr;
    const char* down = nullptr;      // AMOUNT, or P% of the price
    const char* tax = nullptr;       // yearly
    const char* insurance = nullptr; // yearly
    const char* hoa = nullptr;       // monthly
    const char* pmi = nullptr;       // a yearly rate of the amount borrowed
    const char* pmi_until = nullptr; // a percentage of the price

    // Whether any option gives the rows a home's costs.
    bool charged() const
    {
        return tax != nullptr || insurance != nullptr || hoa != nullptr || pmi != nullptr;
    }
};

// The usage problem of an option of a home without the one it needs: a down
// payment or mortgage insurance without the price, --pmi-until without
// --pmi; nothing otherwise.
std::optional<usage_error> home_usage_problem(const home_words& words);

// Judges the price and the down payment, where given, into `loan`: the
// amount borrowed becomes the price less the down payment (an amount, or a
// percentage of the price rounded to the cent, halves away from zero), in
// whole cents in both books. The first problem, if any: a value that does
// not read, is below zero, or a down payment at or above the price.
std::optional<problem> judge_price_and_down(const home_words& words, loan_request& loan);

// Judges the costs of a home into `loan`, whose amount is known (solved
// and booked): each yearly cost and the dues in cents from the digits
// typed, the mortgage insurance's premium (the amount in cents times its
// rate over the payments a year) and threshold (the price times the
// percentage), each rounded half away from zero. The first problem, if any.
std::optional<problem> judge_home_costs(const home_words& words, loan_request& loan);
