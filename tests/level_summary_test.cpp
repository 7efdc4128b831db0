// A level loan's sums, taken by the level step alone where nothing can fail,
// against the same loan walked row by row: a summary that measures its rows
// takes every one of them, and the rows summed here take them from next().
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include "loan_periods.h"
#include "totals.h"

namespace {

// A loan over equal periods without a plan, its payment the level one
// unless given.
struct level_case {
    const char* name;
    cent_count amount;  // in cents, in either books
    const char* rate;   // percent, as typed
    int periods;
    int per_year = 12;
    int compounded = 0; // a year; 0: as often as it pays
    std::optional<cent_count> payment{};
};

template <booking books>
std::optional<loan_plan<money_of<books>>> plan_of_case(const level_case& loan)
{
    loan_plan<money_of<books>> plan;
    plan.rate_percent = std::stod(loan.rate);
    plan.term_periods = loan.periods;
    plan.basis = rate_basis{loan.per_year, loan.compounded};
    const loan_periods periods(plan.basis);
    const double annual = plan.rate_percent / 100.0;
    if constexpr (books == booking::whole_cents) {
        plan.amount = loan.amount;
        plan.rate_decimal = decimal_rate::read(loan.rate);
        const std::optional<cent_count> level =
            booked_level_payment(periods, plan.amount, annual, *plan.rate_decimal, 1, loan.periods);
        if (!loan.payment && !level)
            return std::nullopt;
        plan.payment = loan.payment ? *loan.payment : *level;
    } else {
        plan.amount = units_of(loan.amount);
        plan.payment = loan.payment ? units_of(*loan.payment)
                                    : level_payment_over(periods, plan.amount, annual, 1, loan.periods);
    }
    return plan;
}

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_bits(cent_count a, cent_count b)
{
    return a == b;
}

template <typename Money>
void expect_same(const loan_summary<Money>& got, const loan_summary<Money>& walked)
{
    EXPECT_EQ(got.payments, walked.payments);
    EXPECT_EQ(got.periods, walked.periods);
    EXPECT_TRUE(same_bits(got.paid, walked.paid)) << got.paid << " against " << walked.paid;
    EXPECT_TRUE(same_bits(got.interest, walked.interest))
        << got.interest << " against " << walked.interest;
    EXPECT_TRUE(same_bits(got.principal, walked.principal))
        << got.principal << " against " << walked.principal;
    EXPECT_EQ(got.escrow, walked.escrow);
    EXPECT_EQ(got.pmi, walked.pmi);
    EXPECT_EQ(got.total, walked.total);
    EXPECT_EQ(got.pmi_periods, walked.pmi_periods);
    EXPECT_EQ(got.pmi_stops, walked.pmi_stops);
}

// The loan's summary as summarize() gives it, against the walk that measures
// every row and the rows summed here: the same sums, bit for bit, or the
// same fault.
template <booking books>
void expect_as_walked(const loan_plan<money_of<books>>& plan)
{
    using money = money_of<books>;
    const auto summed = summarize<books>(plan);
    row_extremes<money> extremes;
    const auto walked = summarize<books>(plan, &extremes);
    ASSERT_EQ(summed.index(), walked.index());
    if (const schedule_fault* fault = std::get_if<schedule_fault>(&walked)) {
        EXPECT_EQ(std::get<schedule_fault>(summed), *fault);
        return;
    }
    const loan_summary<money>& got = std::get<loan_summary<money>>(summed);
    expect_same(got, std::get<loan_summary<money>>(walked));
    const auto rows_of = [](const loan_plan<money>& walked) {
        loan_summary<money> rows;
        period_rows<books> months(walked);
        period_row<money> row;
        while (months.next(row)) {
            ++rows.payments;
            ++rows.periods;
            rows.paid += row.payment;
            rows.interest += row.interest;
            rows.principal += row.principal;
        }
        return rows;
    };
    expect_same(got, rows_of(plan));
    // Its payments' dates change no figure: dated, its rows take the
    // general path, and its sums the level step still.
    loan_plan<money> dated = plan;
    dated.start = civil_date{2026, 1, 31};
    const auto dated_summary = summarize<books>(dated);
    ASSERT_TRUE(std::holds_alternative<loan_summary<money>>(dated_summary));
    expect_same(std::get<loan_summary<money>>(dated_summary), rows_of(dated));
    expect_same(got, rows_of(dated));
}

const level_case edge_cases[] = {
    {"200,000 at 6.5 % over 30 years", 20'000'000, "6.5", 360},
    {"0 %", 1'000'000, "0", 12},
    {"a cent", 1, "5", 12},
    {"one period", 100'000, "6", 1},
    {"one period at 0 %", 100'000, "0", 1},
    {"a payment that repays early", 1'000'000, "6", 360, 12, 0, 100'000},
    {"a payment that repays in the first period", 1'000'000, "6", 360, 12, 0, 2'000'000},
    {"a payment of less than the interest", 1'000'000, "12", 360, 12, 0, 5'000},
    {"a payment of nothing", 1'000'000, "6", 12, 12, 0, 0},
    {"a rate of many digits on a balance whose product outgrows 64 bits", 100'000'000'000'000,
     "6.123456789", 120},
    {"near the 64-bit bound", 4'000'000'000'000'000'000, "5", 12},
    {"past the 64-bit bound in its interest", 9'000'000'000'000'000'000, "50", 12},
    {"a long term", 100'000'000, "0.01", 1'200'000},
    {"below zero", 2'500'000, "-2", 60},
    {"far below zero", 2'500'000, "-50", 60},
    {"semimonthly", 1'000'000, "7.25", 240, 24},
    {"biweekly", 1'000'000, "7.25", 260, 26},
    {"weekly", 1'000'000, "7.25", 520, 52},
    {"quarterly", 1'000'000, "7.25", 40, 4},
    {"semiannual", 1'000'000, "7.25", 20, 2},
    {"annually", 1'000'000, "7.25", 10, 1},
    {"monthly, compounded semiannually", 30'000'000, "5.5", 300, 12, 2},
    {"weekly, compounded monthly", 1'000'000, "4.875", 520, 52, 12},
    {"monthly, compounded weekly, below zero", 1'000'000, "-1.5", 120, 12, 52},
};

TEST(level_summary, edge_cases_sum_as_every_row_does_in_both_books)
{
    for (const level_case& loan : edge_cases) {
        SCOPED_TRACE(loan.name);
        if (const auto plan = plan_of_case<booking::whole_cents>(loan)) {
            SCOPED_TRACE("whole cents");
            expect_as_walked<booking::whole_cents>(*plan);
        }
        SCOPED_TRACE("unrounded");
        expect_as_walked<booking::unrounded>(*plan_of_case<booking::unrounded>(loan));
    }
}

// An ordinary loan is summed without its rows checked, so the fast walk is
// the one compared above, not the checking walk on both sides.
TEST(level_summary, ordinary_loans_need_no_check)
{
    for (const level_case& loan : {edge_cases[0], edge_cases[15], edge_cases[21]}) {
        SCOPED_TRACE(loan.name);
        EXPECT_TRUE(sound_without_walk<booking::whole_cents>(*plan_of_case<booking::whole_cents>(loan)));
        EXPECT_TRUE(sound_without_walk<booking::unrounded>(*plan_of_case<booking::unrounded>(loan)));
    }
}

TEST(level_summary, a_sweep_of_random_loans_sums_as_every_row_does)
{
    std::mt19937_64 draw(20270104);
    constexpr int frequencies[] = {12, 24, 26, 52, 4, 2, 1};
    constexpr int compoundings[] = {0, 0, 0, 52, 26, 12, 4, 2, 1};
    std::uniform_int_distribution<int> frequency(0, 6);
    std::uniform_int_distribution<int> compounding(0, 8);
    std::uniform_real_distribution<double> log_cents(0.0, 13.0);
    std::uniform_int_distribution<int> basis_points(-500, 2500);
    std::uniform_int_distribution<int> digits(0, 3);
    std::uniform_int_distribution<int> periods(1, 720);
    std::uniform_real_distribution<double> over(1.0, 3.0);
    std::bernoulli_distribution given(0.2);
    for (int at = 0; at < 3000; ++at) {
        level_case loan{"drawn", 0, nullptr, periods(draw), frequencies[frequency(draw)],
                        compoundings[compounding(draw)]};
        loan.amount = static_cast<cent_count>(std::pow(10.0, log_cents(draw)));
        // A rate of up to five decimals: whole basis points, then more digits.
        std::string rate = std::to_string(basis_points(draw) / 100.0).substr(0, 6);
        for (int more = digits(draw); more > 0; --more)
            rate += static_cast<char>('0' + draw() % 10);
        loan.rate = rate.c_str();
        if (given(draw)) {
            // Above the level payment, by up to three times it: repaid early.
            const auto level = plan_of_case<booking::whole_cents>(loan);
            if (level)
                loan.payment = static_cast<cent_count>(static_cast<double>(level->payment) * over(draw));
        }
        SCOPED_TRACE(std::to_string(loan.amount) + " cents at " + rate + " % over " +
                     std::to_string(loan.periods) + " periods, " + std::to_string(loan.per_year) +
                     " a year, compounded " + std::to_string(loan.compounded) + ", paying " +
                     (loan.payment ? std::to_string(*loan.payment) : std::string("the level")));
        if (const auto plan = plan_of_case<booking::whole_cents>(loan))
            expect_as_walked<booking::whole_cents>(*plan);
        expect_as_walked<booking::unrounded>(*plan_of_case<booking::unrounded>(loan));
        if (testing::Test::HasFailure())
            return;
    }
}

// Figures worked apart in exact rational arithmetic: each period's interest
// the balance times rate / 100 / payments a year, rounded to the cent, halves
// away from zero; the exact level payment so rounded; the last payment
// settles, or the first whose balance and interest it covers.
TEST(level_summary, whole_cents_agree_with_exact_arithmetic)
{
    struct worked {
        level_case loan;
        cent_count payment;
        long long payments;
        cent_count paid;
        cent_count interest;
    };
    const worked examples[] = {
        {{"200,000 at 6.5 % over 30 years", 20'000'000, "6.5", 360}, 126'414, 360, 45'508'582,
         25'508'582},
        {{"10,000 at 0 % over a year", 1'000'000, "0", 12}, 83'333, 12, 1'000'000, 0},
        {{"10,000 at 6 % paying 1,000", 1'000'000, "6", 360, 12, 0, 100'000}, 100'000, 11, 1'028'481,
         28'481},
        {{"25,000 at -2 % over 5 years", 2'500'000, "-2", 60}, 39'583, 60, 2'374'995, -125'005},
        {{"10,000 at 7.25 % weekly over 10 years", 1'000'000, "7.25", 520, 52}, 2'705, 520,
         1'406'599, 406'599},
    };
    for (const worked& example : examples) {
        SCOPED_TRACE(example.loan.name);
        const auto plan = plan_of_case<booking::whole_cents>(example.loan);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->payment, example.payment);
        const auto summed = summarize<booking::whole_cents>(*plan);
        ASSERT_TRUE(std::holds_alternative<loan_summary<cent_count>>(summed));
        const auto& summary = std::get<loan_summary<cent_count>>(summed);
        EXPECT_EQ(summary.payments, example.payments);
        EXPECT_EQ(summary.periods, example.payments);
        EXPECT_EQ(summary.paid, example.paid);
        EXPECT_EQ(summary.interest, example.interest);
        EXPECT_EQ(summary.principal, example.loan.amount);
    }
}

// Unrounded, the exact level payment over 360 months is 1,264.1360469859...
// and its interest 360 times it less the amount, 255,088.9769149...: the
// doubles' sums lie within a cent's fraction of it.
TEST(level_summary, unrounded_books_stay_near_exact_arithmetic)
{
    const auto plan = plan_of_case<booking::unrounded>({"200,000 at 6.5 %", 20'000'000, "6.5", 360});
    const auto summed = summarize<booking::unrounded>(*plan);
    ASSERT_TRUE(std::holds_alternative<loan_summary<double>>(summed));
    const auto& summary = std::get<loan_summary<double>>(summed);
    EXPECT_NEAR(plan->payment, 1264.1360469859274, 1e-9);
    EXPECT_NEAR(summary.interest, 255088.97691493388, 1e-6);
    EXPECT_NEAR(summary.paid, 455088.97691493388, 1e-6);
    EXPECT_NEAR(summary.principal, 200000.0, 1e-6);
    EXPECT_EQ(summary.payments, 360);
}

} // namespace
