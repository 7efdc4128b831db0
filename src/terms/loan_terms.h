#pragma once

#include <optional>
#include <string>
#include <vector>

#include "day_count.h"
#include "loan_math.h"
#include "plan.h"
#include "request.h"

// One loan as a front end states it, before anything is judged: every value
// its own, named after the long option that gives it, so that a command
// line, a row of a loan tape and a call from another language fill the same
// fields. A figure is kept as the decimal text given, not as a double:
// whole cents and a rate's exact decimal are booked from its digits, and a
// refusal quotes it as it was typed. A field left empty was not given.
struct loan_terms {
    // The figures. With a payment exactly two of the amount, the rate and
    // the term are given, and the third is solved; without one, all three.
    // The term is one of years, months or periods (payments of any
    // frequency). Without an amount, a down payment gives it.
    std::optional<std::string> amount;
    std::optional<std::string> rate;
    std::optional<std::string> years;
    std::optional<std::string> months;
    std::optional<std::string> periods;
    std::optional<std::string> payment;
    std::optional<std::string> fees;

    int frequency = months_per_year; // payments a year
    int compounding = 0;             // compounding periods a year; 0: as often as it pays
    repayment method = repayment::level;
    bool cents = false; // booked in whole cents

    // Dates, as YYYY-MM-DD. A day count needs the first payment's date; a
    // loan date and a payoff need a day count.
    std::optional<std::string> start; // the first payment's
    std::optional<std::string> loan_date;
    std::optional<::day_count> day_count; // interest by the day
    std::optional<std::string> payoff;

    // The plan, each value in the grammar of its option's (AMOUNT[@FROM[-TO]],
    // AMOUNT@MONTH, RATE@MONTH, MONTHS, MONTH, FROM[-TO]), repeated ones in
    // the order given.
    std::vector<std::string> extra;
    std::vector<std::string> lump;
    std::vector<std::string> rate_change;
    std::optional<std::string> interest_only;
    std::optional<std::string> balloon;
    std::vector<std::string> holiday;
    bool recast = false;

    std::optional<std::string> refinance; // RATE,YEARS,COSTS@N

    // A home's: its price and down payment (AMOUNT, or P% of the price),
    // yearly tax and insurance, monthly dues, mortgage insurance's yearly
    // rate and the share of the price it is charged above.
    std::optional<std::string> price;
    std::optional<std::string> down;
    std::optional<std::string> tax;
    std::optional<std::string> insurance;
    std::optional<std::string> hoa;
    std::optional<std::string> pmi;
    std::optional<std::string> pmi_until;

    // A payment history, opened by the front end that names it only when
    // the loan is worked out; empty where there is none. With one, a payoff
    // is judged against its payments, not against the term.
    history_opener paid;

    // What some refusals say besides the values: whether the amount and the
    // rate were typed as operands, in which case an overpaying payment's
    // message shows how to name them instead; and whether the dates must be
    // those both hledger and Ledger read (from 1400), as a Ledger journal's
    // are, which the dates' messages say.
    bool figures_from_operands = false;
    bool ledger_dates = false;
};

// Each field of loan_terms that a refusal may concern, by its name; `none`
// for a refusal of no one field (the payment and its figures together).
enum class loan_term {
    none,
    amount,
    rate,
    years,
    months,
    periods,
    payment,
    fees,
    start,
    loan_date,
    day_count,
    payoff,
    extra,
    lump,
    rate_change,
    interest_only,
    balloon,
    holiday,
    recast,
    refinance,
    paid,
    price,
    down,
    tax,
    insurance,
    hoa,
    pmi,
    pmi_until,
    cents,
    frequency,
    compounding,
    method,
};
