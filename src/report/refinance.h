#pragma once

#include <optional>

#include "dates.h"
#include "messages.h"
#include "output_buffer.h"
#include "loan_report.h"

// What borrowing a loan's balance again after one of its payments saves.
template <typename Money>
struct refinance_figures {
    int after = 0;                    // the payment after which it is refinanced
    std::optional<civil_date> date;   // that payment's, where dates are known
    Money balance{};                  // owed after it: the new loan's amount
    Money payment{};                  // the old loan's payment due next
    Money new_payment{};              // the new loan's level payment
    Money saving{};                   // payment - new_payment: below zero, a cost
    bool breaks_even = false;
    int break_even = 0;               // the new loan's payment from which the savings
    std::optional<civil_date> break_even_date; // add up to the costs, and its date
    Money old_interest{};             // the old loan's interest after payment `after`
    Money new_interest{};             // the new loan's
    Money interest_saved{};           // old_interest - new_interest - costs
};

// The refinance of `loan` on `terms`: the old loan walked to its end, the
// new one (level payments of the balance at the new rate over the new term,
// as often as the old, in its books; by the day from the payment's date,
// its first payment due when the old loan's next was) worked out and walked
// beside it, each payment's saving the old loan's payment less the new
// one's (none after a loan ends). The problem of a loan repaid by then, or
// of a new loan that has no payment or cannot be printed.
template <booking books>
judged<refinance_figures<money_of<books>>> refinance_of(const loan_report<books>& loan,
                                                        const refinance_terms& terms);

// The refinance's statement as one record: each figure every format states,
// typed, under the name field_names gives it, filled once from the worked
// refinance and its terms.
template <booking books>
struct refinance_record {
    using money = money_of<books>;

    int after_payment = 0;
    std::optional<civil_date> date;       // where dates are known
    money balance{};
    double rate_percent = 0.0;            // the new loan's, and its term
    int years = 0;
    money costs{};                        // in the loan's books
    money payment{};                      // the old loan's, due next
    money new_payment{};
    money saving{};
    std::optional<int> break_even;        // none: the savings never repay the costs
    std::optional<civil_date> break_even_date;
    money old_interest{};
    money new_interest{};
    money interest_saved{};
};

template <booking books>
refinance_record<books> refinance_record_of(const refinance_figures<money_of<books>>& refinance,
                                            const refinance_terms& terms);

// Writes the refinance as a statement of its own: the loan's title and
// lines in words; CSV a header and one line; JSON the loan's figures and
// "refinance".
template <booking books>
void write_refinance(output_buffer& out, const loan_report<books>& loan,
                     const refinance_record<books>& refinance, report_format format);
