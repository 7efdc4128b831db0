#include "refinance.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report.h"
#include "test_support.h"
#include "totals.h"

// The refinance record filled from loans worked out through the library,
// held to figures worked apart from the program in exact arithmetic
// (Python's fractions). The loan is 1200 at 12 % over a year, refinanced
// after payment 6 at 6 % over a year: the old loan's level payment is
// 1200 r / (1 - (1 + r)^-12) at r = 1 %, the new one's the balance's at
// r = 0.5 %. In whole cents each period's interest is rounded half away
// from zero and the level payment to the nearest cent; unrounded, a loan's
// interest is its payments less what it repays, and the saving and the
// interest saved are differences of the figures as printed. The
// break-even is the first new payment at which the old payments less the
// new ones add up to the costs.

namespace {

// The record of the refinance `words` ask for, worked as the program works
// it: the loan's plan and sums, then the refinance.
template <booking books>
refinance_record<books> record_for(const std::vector<std::string>& words)
{
    using money = money_of<books>;
    const loan_request request = request_of(words);
    if (!request.refinance) {
        ADD_FAILURE() << "no refinance asked";
        return {};
    }
    const auto plan = plan_of<books>(request);
    if (const problem* refused = std::get_if<problem>(&plan)) {
        ADD_FAILURE() << refused->message;
        return {};
    }
    const loan_plan<money>& worked = std::get<loan_plan<money>>(plan);
    const auto summary = summarize<books>(worked);
    if (std::holds_alternative<schedule_fault>(summary)) {
        ADD_FAILURE() << "the loan cannot be summed";
        return {};
    }
    const loan_report<books> loan{request, worked, std::get<loan_summary<money>>(summary), {}};
    const auto refinanced = refinance_of(loan, *request.refinance);
    if (const problem* refused = std::get_if<problem>(&refinanced)) {
        ADD_FAILURE() << refused->message;
        return {};
    }
    return refinance_record_of<books>(std::get<refinance_figures<money>>(refinanced),
                                      *request.refinance);
}

TEST(refinance_record, in_whole_cents_with_and_without_dates_and_a_break_even)
{
    struct row {
        std::vector<std::string> words;
        cent_count costs;
        std::optional<int> break_even;
        std::optional<civil_date> date, break_even_date;
        cent_count interest_saved;
    };
    const std::vector<std::string> loan = {"1200", "12", "1"};
    const row rows[] = {
        {{"--cents", "--refinance=6,1,100@6"}, 10000, 2, std::nullopt, std::nullopt, -9845},
        // The first payment on 2026-01-15: payment 6 on 2026-06-15, the new
        // loan's first when the old one's seventh was, its second on
        // 2026-08-15.
        {{"--cents", "--start=2026-01-15", "--refinance=6,1,100@6"},
         10000,
         2,
         civil_date{2026, 6, 15},
         civil_date{2026, 8, 15},
         -9845},
        // Savings of 53.44 a payment for six payments, then 53.18 less for
        // six more: never 10000.
        {{"--cents", "--start=2026-01-15", "--refinance=6,1,10000@6"},
         1000000,
         std::nullopt,
         civil_date{2026, 6, 15},
         std::nullopt,
         -999845},
    };
    for (const row& asked : rows) {
        SCOPED_TRACE(asked.words.back() + (asked.date ? " dated" : ""));
        std::vector<std::string> words = asked.words;
        words.insert(words.end(), loan.begin(), loan.end());
        const refinance_record<booking::whole_cents> record =
            record_for<booking::whole_cents>(words);
        EXPECT_EQ(record.after_payment, 6);
        EXPECT_EQ(record.date, asked.date);
        EXPECT_EQ(record.balance, 61789);
        EXPECT_EQ(record.rate_percent, 6.0);
        EXPECT_EQ(record.years, 1);
        EXPECT_EQ(record.costs, asked.costs);
        EXPECT_EQ(record.payment, 10662);
        EXPECT_EQ(record.new_payment, 5318);
        EXPECT_EQ(record.saving, 5344);
        EXPECT_EQ(record.break_even, asked.break_even);
        EXPECT_EQ(record.break_even_date, asked.break_even_date);
        EXPECT_EQ(record.old_interest, 2181);
        EXPECT_EQ(record.new_interest, 2026);
        EXPECT_EQ(record.interest_saved, asked.interest_saved);
    }
}

TEST(refinance_record, unrounded_its_saving_and_interest_saved_as_printed)
{
    const refinance_record<booking::unrounded> record =
        record_for<booking::unrounded>({"--refinance=6,1,100@6", "1200", "12", "1"});
    EXPECT_EQ(record.after_payment, 6);
    EXPECT_FALSE(record.date);
    EXPECT_NEAR(record.balance, 617.9052774962394, 1e-9);
    EXPECT_EQ(record.costs, 100.0);
    EXPECT_NEAR(record.payment, 106.61854641401005, 1e-9);
    EXPECT_NEAR(record.new_payment, 53.18090113126425, 1e-9);
    EXPECT_NEAR(record.old_interest, 21.806000987820962, 1e-9);
    EXPECT_NEAR(record.new_interest, 20.265536078931706, 1e-9);
    // 106.62 - 53.18, and 21.81 - 20.27 - 100.00, to the cent.
    EXPECT_NEAR(record.saving, 53.44, 1e-9);
    EXPECT_NEAR(record.interest_saved, -98.46, 1e-9);
    // 53.437... a payment: 106.87 by the second.
    EXPECT_EQ(record.break_even, 2);
    EXPECT_FALSE(record.break_even_date);
}

} // namespace
