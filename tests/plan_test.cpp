#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "period_rows.h"
#include "test_support.h"

namespace {

// A plan over 1,200.00 at 0 % for a year, whose level payment is 100.00: every
// figure can be worked out by hand.
struct plan_case {
    const char* name;
    loan_changes<double> changes;
    std::vector<double> payments; // every month's payment, prepayments included
    std::vector<double> extras;   // every month's prepaid part
};

loan_changes<double> lump(double amount, int month, bool recast = false)
{
    loan_changes<double> changes;
    changes.lumps.push_back({amount, month});
    changes.recast = recast;
    return changes;
}

std::vector<plan_case> plans_worked_by_hand()
{
    loan_changes<double> later;
    later.extras.push_back({50.0, 7, 12});
    loan_changes<double> interest_only;
    interest_only.interest_only = 2;
    loan_changes<double> balloon;
    balloon.balloon = 6;
    loan_changes<double> balloon_and_lump = lump(50.0, 6);
    balloon_and_lump.balloon = 6;
    loan_changes<double> overlapping;
    overlapping.extras.push_back({50.0, 1, 12});
    overlapping.extras.push_back({25.0, 3, 4});
    overlapping.lumps.push_back({10.0, 4});
    overlapping.lumps.push_back({15.0, 4});
    const double recast = 650.0 / 9.0; // what is owed after month 3, over the 9 months left
    return {
        // 1000 after month 2; 350 in month 3 leaves 650, then 100 a month
        // until month 10 settles the last 50.
        {"a lump shortens the loan", lump(250.0, 3),
         {100, 100, 350, 100, 100, 100, 100, 100, 100, 50},
         {0, 0, 250, 0, 0, 0, 0, 0, 0, 0}},
        // The same lump, and the payment falls instead: the term stays.
        {"a recast lowers the payment", lump(250.0, 3, true),
         {100, 100, 350, recast, recast, recast, recast, recast, recast, recast, recast, recast},
         {0, 0, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 600 after month 6, then 150 a month: month 10 settles 150.
        {"an extra from month 7", later,
         {100, 100, 100, 100, 100, 100, 150, 150, 150, 150},
         {0, 0, 0, 0, 0, 0, 50, 50, 50, 50}},
        // Extras in range add up, lumps in one month too.
        {"overlapping extras and two lumps", overlapping,
         {150, 150, 175, 200, 150, 150, 150, 75},
         {50, 50, 75, 100, 50, 50, 50, 0}},
        // No interest to pay for two months; then 1200 over the 10 left.
        {"interest-only months", interest_only,
         {0, 0, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The balloon is the payment of its month, not a prepayment.
        {"a balloon", balloon, {100, 100, 100, 100, 100, 700}, {0, 0, 0, 0, 0, 0}},
        {"a lump in the balloon's month", balloon_and_lump, {100, 100, 100, 100, 100, 700},
         {0, 0, 0, 0, 0, 50}},
        // More than is owed settles the loan, and no more is paid.
        {"a lump larger than the loan", lump(5000.0, 2), {100, 1100}, {0, 1000}},
    };
}

TEST(plan, plans_worked_out_by_hand_in_both_bookings)
{
    for (const plan_case& plan : plans_worked_by_hand()) {
        SCOPED_TRACE(plan.name);
        const std::vector<period_row<double>> units =
            all_months(period_rows<booking::unrounded>({1200.0, 0.0, 12, 100.0, &plan.changes}));
        ASSERT_EQ(units.size(), plan.payments.size());
        for (std::size_t at = 0; at < units.size(); ++at) {
            SCOPED_TRACE(at + 1);
            EXPECT_NEAR(units[at].payment, plan.payments[at], 1e-9);
            EXPECT_NEAR(units[at].extra, plan.extras[at], 1e-9);
            EXPECT_GE(units[at].closing, -1e-9);
        }
        EXPECT_EQ(units.back().closing, 0.0);

        // In cents the same plan pays the same, but the recast payment of
        // 72.222... rounds to 72.22 and the last one settles what is left.
        loan_changes<cent_count> cents;
        for (const extra_payment<double>& extra : plan.changes.extras)
            cents.extras.push_back({std::llround(extra.amount * 100), extra.from, extra.to});
        for (const lump_sum<double>& lump : plan.changes.lumps)
            cents.lumps.push_back({std::llround(lump.amount * 100), lump.period});
        cents.interest_only = plan.changes.interest_only;
        cents.balloon = plan.changes.balloon;
        cents.recast = plan.changes.recast;
        const std::vector<period_row<cent_count>> booked =
            all_months(period_rows<booking::whole_cents>({120000, 0.0, 12, 10000, &cents}));
        ASSERT_EQ(booked.size(), plan.payments.size());
        cent_count paid = 0;
        for (std::size_t at = 0; at < booked.size(); ++at) {
            SCOPED_TRACE(at + 1);
            if (at + 1 < booked.size()) {
                EXPECT_EQ(booked[at].payment, std::llround(plan.payments[at] * 100));
            }
            paid += booked[at].payment;
        }
        EXPECT_EQ(paid, 120000);
        EXPECT_EQ(booked.back().closing, 0);
    }
}

TEST(plan, a_rate_change_works_the_payment_out_again_over_the_months_left)
{
    // 1200 at 0 %: 600 owed after six months. From month 7 at 12 % a year,
    // 1 % a month: the level payment of 600 over 6 months, 103.5290...
    // Then down again to 0 % from month 10: what is left over 3 months.
    loan_changes<double> changes;
    changes.rate_changes.push_back({12.0, 7});
    changes.rate_changes.push_back({0.0, 10});
    const std::vector<period_row<double>> months =
        all_months(period_rows<booking::unrounded>({1200.0, 0.0, 12, 100.0, &changes}));
    ASSERT_EQ(months.size(), 12u);
    const double up = 600.0 * 0.01 * std::pow(1.01, 6) / (std::pow(1.01, 6) - 1.0);
    EXPECT_EQ(months[5].payment, 100.0);
    EXPECT_NEAR(months[6].payment, up, 1e-9);
    EXPECT_NEAR(months[6].interest, 6.0, 1e-12);
    EXPECT_EQ(months[6].rate_percent, 12.0);
    const double owed = months[9].opening;
    EXPECT_NEAR(months[9].payment, owed / 3.0, 1e-9);
    EXPECT_EQ(months[9].interest, 0.0);
    EXPECT_EQ(months[11].closing, 0.0);
    EXPECT_NEAR(months[11].payment, owed / 3.0, 1e-9);
}

TEST(plan, the_books_balance_to_the_cent_for_every_plan)
{
    // Principal adds up to the amount, paid = amount + interest, and every
    // month closes at opening - principal, whatever the plan.
    const auto plans = [] {
        std::vector<loan_changes<cent_count>> all(6);
        all[0].lumps = {{2000000, 12}, {100, 12}, {50000000, 200}};
        all[1] = all[0];
        all[1].recast = true;
        all[2].extras = {{20000, 25, 120}, {3333, 1, 360}};
        all[2].rate_changes = {{7.25, 61}, {3.0, 121}, {-1.0, 300}};
        all[3].interest_only = 60;
        all[3].rate_changes = {{9.0, 30}};
        all[4].balloon = 84;
        all[4].extras = {{10000, 1, 36}};
        all[5].extras = {{12345, 1, 360}};
        all[5].lumps = {{999999, 360}};
        all[5].recast = true;
        return all;
    }();
    for (std::size_t at = 0; at < plans.size(); ++at) {
        SCOPED_TRACE(at);
        const cent_count amount = 25000000;
        const cent_count payment = *cents_of(monthly_payment(250000.0, 30, 0.065));
        const std::vector<period_row<cent_count>> months = all_months(
            period_rows<booking::whole_cents>({amount, 6.5, 360, payment, &plans[at]}));
        expect_balanced_books(months, amount);
    }
}

TEST(plan, thousands_of_lumps_are_read_as_the_months_go)
{
    // A lump every month of a century, given in reverse order and sorted by
    // month, as the command line sorts them.
    loan_changes<double> changes;
    for (int month = 1200; month >= 1; --month)
        changes.lumps.push_back({1.0, month});
    std::stable_sort(changes.lumps.begin(), changes.lumps.end(),
                     [](const lump_sum<double>& a, const lump_sum<double>& b) {
                         return a.period < b.period;
                     });
    const loan_plan<double> level = plan_of(100000.0, 5.0, 100);
    const std::vector<period_row<double>> months = all_months(period_rows<booking::unrounded>(
        {level.amount, level.rate_percent, level.term_periods, level.payment, &changes}));
    ASSERT_LT(months.size(), 1200u);
    for (const period_row<double>& month : months) {
        if (month.period < static_cast<int>(months.size())) {
            ASSERT_EQ(month.extra, 1.0) << month.period;
        }
    }
}

} // namespace
