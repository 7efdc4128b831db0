#pragma once

#include <optional>

#include "messages.h"
#include "request.h"

// The options of a home: its price and down payment, which may give the
// amount borrowed, and what it costs besides the loan (taxes, insurance,
// dues and mortgage insurance). They shape the loan, as its figures and plan
// do, and become its terms.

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
