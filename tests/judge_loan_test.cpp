// A loan's terms judged in the process, as a loan tape or another language
// fills them: the loans they make against figures worked by hand or from
// the annuity formula, their refusals with kind, term and the words the
// command line gives for the same values, and the same loan whether the
// terms come from a command line or by hand.
#include "judge_loan.h"

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "loan.h"
#include "test_support.h"

namespace {

// 1200 at 6 % over a year, monthly: the base the refusals vary.
loan_terms small_loan()
{
    // Three figures and no payment, so nothing is left to solve. The refusal rows lean on these
    // values: twelve monthly payments give the bounds "1 to 12" for a lump sum and "1 to 11" for a
    // refinance, and fees of 1200 are exactly the whole amount.
    loan_terms terms;
    terms.amount = "1200";
    terms.rate = "6";
    terms.years = "1";
    return terms;
}

// Terms of the three figures and a payment, each null where not given.
loan_terms figures(const char* amount, const char* rate, const char* years,
                   const char* payment = nullptr)
{
    // A null pointer must become an empty optional here, because building a std::string from null
    // is undefined behaviour. An empty text would still count as given.
    const auto given = [](const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    };
    // Only these four terms are touched; a test that needs a frequency, a number of periods or a
    // plan sets it on the result.
    loan_terms terms;
    terms.amount = given(amount);
    terms.rate = given(rate);
    terms.years = given(years);
    terms.payment = given(payment);
    return terms;
}

// The level payment of `amount` at `percent` a year over `periods` monthly
// payments, by the annuity formula in long double: the figure to hold a
// loan's payment to, or to substitute a solved figure into.
long double annuity(long double amount, long double percent, int periods)
{
    // Percent to fraction and year to month in one division: 6.5 / 1200 = 0.00541667 a month. This
    // is why the helper serves monthly loans only.
    const long double r = percent / 1200.0L;
    // At a zero rate the formula below would be 0 / 0, so the amount is simply split evenly over
    // the payments.
    if (r == 0.0L)
        return amount / periods;
    // For 200000 at 6.5 % over 360 payments, the power is about 0.143024, so the payment is
    // 1083.333 / 0.856976, about 1264.14.
    return amount * r / (1.0L - std::pow(1.0L + r, -static_cast<long double>(periods)));
}

// Asks payment_of for the loan's payment in the loan's own booking. A refusal is recorded with
// ADD_FAILURE, since the ASSERT macros return without a value and so do not compile in a function
// that returns a double. The 0.0 handed back then fails the caller's comparison as well.
double level_payment_of(const loan_request& loan)
{
    const auto payment = payment_of(loan.figures, loan.books());
    if (const payment_refusal* refused = std::get_if<payment_refusal>(&payment)) {
        ADD_FAILURE() << refused->problem;
        return 0.0;
    }
    // Reached only when no refusal is held; std::get throws std::bad_variant_access should the
    // variant hold anything but a double.
    return std::get<double>(payment);
}

// Unwraps judge_loan for tests that expect the terms to be accepted. A refusal fails the test with
// its own message, and the caller goes on with a default loan, so later failures in the same test
// may only follow from that first one.
loan_request judged_loan(const loan_terms& terms)
{
    // The variable takes the name of the template that types it, so from the next line on `judged`
    // means the variable. It is not const, because the loan is moved out of it at the end and a
    // const variant would be copied instead.
    judged<loan_request, loan_refusal> judged = judge_loan(terms);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&judged)) {
        ADD_FAILURE() << refused->message;
        return loan_request();
    }
    return std::get<loan_request>(std::move(judged));
}

// Each block leaves out at most one of amount, rate and term and gives a payment in its place;
// `solved` must then name the figure that was left out. The expected numbers are worked apart from
// the judged code, so an error in the solver cannot confirm itself.
TEST(judge_loan, terms_make_the_loan_their_figures_state)
{
    // 200,000 at 6.5 % over 30 years: 200000 r / (1 - (1 + r)^-360), r =
    // 0.065 / 12, is 1264.136047.
    {
        const loan_request loan = judged_loan(figures("200000", "6.5", "30"));
        EXPECT_EQ(loan.figures.term_periods(), 360);
        EXPECT_NEAR(level_payment_of(loan), 1264.136047, 1e-6);
        EXPECT_EQ(loan.books(), booking::unrounded);
        EXPECT_EQ(loan.solved, solved_figure::none);
    }
    // 1264.14 a month at 6.5 % over 30 years repays 1264.14 (1 - (1 +
    // r)^-360) / r = 200000.625410; in whole cents, 200000.63.
    for (const bool cents : {false, true}) {
        SCOPED_TRACE(cents ? "whole cents" : "unrounded");
        // The null amount is what gets solved; rate, term and payment are given.
        loan_terms terms = figures(nullptr, "6.5", "30", "1264.14");
        terms.cents = cents;
        const loan_request loan = judged_loan(terms);
        EXPECT_EQ(loan.solved, solved_figure::amount);
        // In cents the solved amount is a whole number, rounded to the nearest: 200000.6254
        // becomes 200000.63, held as 20000063.
        if (cents)
            EXPECT_EQ(loan.amount_cents, 20000063);
        else
            EXPECT_NEAR(loan.figures.amount, 200000.625410, 1e-6);
        // Puts the solved amount back into the formula in both books. Rounding the amount to a
        // cent moves it by about 0.0046 and the payment by about 0.00003, so the tolerance is 1e-4
        // here and not the 1e-6 used for unrounded figures.
        EXPECT_NEAR(static_cast<double>(annuity(loan.figures.amount, 6.5, 360)), 1264.14, 1e-4);
    }
    // 1500 a month on 200,000 at 6.5 % takes -ln(1 - 200000 r / 1500) /
    // ln(1 + r) = 237.12 months: 238 payments, the last one short.
    {
        const loan_request loan = judged_loan(figures("200000", "6.5", nullptr, "1500"));
        EXPECT_EQ(loan.solved, solved_figure::term);
        // The solved 237.12 months are rounded up, never to the nearest: 237 payments would leave
        // a balance owing.
        EXPECT_EQ(loan.figures.term_periods(), 238);
        // Exact equality is meant: the payment that was typed is kept as given, not worked out
        // again from the 238 payments, which would make it slightly smaller.
        EXPECT_EQ(loan.payment, 1500.0);
    }
    // The rate solved from 1264.14 on 200,000 over 30 years gives that
    // payment back, a little above 6.5 % (whose payment is 1264.136).
    {
        const loan_request loan = judged_loan(figures("200000", nullptr, "30", "1264.14"));
        EXPECT_EQ(loan.solved, solved_figure::rate);
        // The payment is 0.004 above the one at 6.5 %, and one percentage point is worth about 132
        // a month here, so the rate lies near 6.50003. The two bounds catch a solver that returns
        // a rounded 6.5.
        EXPECT_GT(loan.figures.rate_percent, 6.5);
        EXPECT_LT(loan.figures.rate_percent, 6.5001);
        EXPECT_NEAR(static_cast<double>(annuity(200000, loan.figures.rate_percent, 360)), 1264.14,
                    1e-6);
    }
    // 10,000 at 5 % over 104 weekly payments: r = 0.05 / 52, 101.087835.
    {
        loan_terms terms = figures("10000", "5", nullptr);
        // This counts payments, not months, so the frequency set next decides how long the loan
        // lasts: 104 / 52 is 2 years.
        terms.periods = std::string("104");
        terms.frequency = 52;
        const loan_request loan = judged_loan(terms);
        EXPECT_EQ(loan.figures.term_periods(), 104);
        EXPECT_EQ(loan.figures.years, 2);
        // Held to a figure worked by hand, because annuity() divides the rate by twelve months and
        // would be wrong for weekly payments.
        EXPECT_NEAR(level_payment_of(loan), 101.087835, 1e-6);
    }
}

// 400,000 less 20 % down, with fees, an extra and a lump, tax and dues.
loan_terms home_with_a_plan()
{
    // The amount stays null because the price and the down payment supply it: 400000 less 20 %, or
    // 80000, leaves 320000.
    loan_terms terms = figures(nullptr, "6.5", "30");
    terms.price = "400000";
    terms.down = "20%";
    terms.cents = true;
    terms.start = "2025-01-15";
    terms.fees = "1500.25";
    // An amount, then the first and last month it is paid, both included: 100.00 in each of months
    // 2 to 5.
    terms.extra = {"100@2-5"};
    terms.lump = {"500@2025-06"}; // the sixth payment, due in June
    // Tax is given by the year and dues by the month; the loan holds both by the year, so only the
    // dues are multiplied by twelve.
    terms.tax = "3600";
    terms.hoa = "50";
    return terms;
}

// Follows one set of terms into the loan's separate parts: home, dates, fees and plan. Amounts
// typed as text must arrive as whole cents, and a lump sum dated by month must arrive as a payment
// number.
TEST(judge_loan, a_home_a_plan_fees_and_dates_are_judged_into_the_loan)
{
    // 320,000 borrowed, in cents in both books.
    const loan_request loan = judged_loan(home_with_a_plan());
    EXPECT_EQ(loan.amount_cents, 32000000);
    EXPECT_EQ(loan.home.price, cent_count{40000000});
    EXPECT_EQ(loan.home.down, cent_count{8000000});
    // Asserted, not just expected, because the next line dereferences the date.
    ASSERT_TRUE(loan.start);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the date would otherwise split into further macro arguments.
    EXPECT_EQ(*loan.start, (civil_date{2025, 1, 15}));
    EXPECT_EQ(loan.fees_cents, 150025);
    EXPECT_EQ(loan.home.costs.yearly_tax, 360000);
    EXPECT_EQ(loan.home.costs.yearly_dues, 60000); // 50.00 a month
    // The plan's type depends on the booking, so the booking is settled before the plan is asked
    // for in whole cents.
    ASSERT_EQ(loan.books(), booking::whole_cents);
    const loan_changes<cent_count>& plan = changes_of<booking::whole_cents>(loan);
    // The size is asserted before the first element is read; indexing an empty vector would be
    // undefined behaviour, not a test failure.
    ASSERT_EQ(plan.extras.size(), 1u);
    EXPECT_EQ(plan.extras[0].amount, 10000);
    EXPECT_EQ(plan.extras[0].from, 2);
    EXPECT_EQ(plan.extras[0].to, 5);
    ASSERT_EQ(plan.lumps.size(), 1u);
    EXPECT_EQ(plan.lumps[0].amount, 50000);
    // The first payment falls due in January 2025, so the one due in June is January + 5, the
    // sixth.
    EXPECT_EQ(plan.lumps[0].period, 6);
    EXPECT_TRUE(loan.extras_given);
}

// Terms changed from a small loan's, and the refusal they meet.
struct refused_row {
    const char* what;
    // A plain function pointer is enough because the rows' lambdas capture nothing. Each one edits
    // the terms in place.
    void (*change)(loan_terms&);
    refusal_kind kind;
    // The term the refusal is pinned on, or loan_term::none where no single one is named, as for a
    // payment that does not cover the interest.
    loan_term figure;
    // As the command line words it for the same values; empty where it has
    // no words of its own for them.
    std::string message;
};

// Judges every row from its own fresh small loan, so no change leaks into the next row. Kind and
// term are compared in each row, the wording only where a row gives one.
void expect_refusals(const std::vector<refused_row>& rows)
{
    for (const refused_row& r : rows) {
        SCOPED_TRACE(r.what);
        loan_terms terms = small_loan();
        r.change(terms);
        const judged<loan_request, loan_refusal> judged = judge_loan(terms);
        const loan_refusal* refused = std::get_if<loan_refusal>(&judged);
        // A loan that is accepted ends the whole function here, so the rows after it are not
        // tried; going on would dereference null.
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->kind, r.kind);
        EXPECT_EQ(refused->figure, r.figure);
        if (!r.message.empty()) {
            EXPECT_EQ(refused->message, r.message);
        }
    }
}

TEST(judge_loan, refused_terms_say_what_is_wrong_with_which_and_why)
{
    // Rows that give a payment reset the years first, since a payment beside all three figures is
    // a conflict of its own and would hide the fault meant. The first month's interest quoted is
    // 20000 x 10 % / 12 = 166.67. The two limits on the term agree: 178956970 years x 12 =
    // 2147483640 months, the most whole years whose months fit a 32-bit int.
    expect_refusals({
        {"a payment of zero",
         [](loan_terms& t) { t.years.reset(), t.amount = "20000", t.rate = "10", t.payment = "0"; },
         refusal_kind::below_zero, loan_term::payment,
         "the payment \"0\" must be above zero; type an amount such as 500.00"},
        {"a payment that is no number",
         [](loan_terms& t) { t.years.reset(), t.amount = "20000", t.rate = "10", t.payment = "abc"; },
         refusal_kind::not_a_number, loan_term::payment,
         "the payment \"abc\" is not a number; type the amount with digits and at most one "
         "decimal point, such as 1500.00"},
        {"a payment below the first month's interest",
         [](loan_terms& t) { t.years.reset(), t.amount = "20000", t.rate = "10", t.payment = "100"; },
         refusal_kind::no_payment, loan_term::none,
         "the payment must be more than the first month's interest, 166.67, or the loan is never "
         "repaid"},
        {"a term of no months",
         [](loan_terms& t) { t.years.reset(), t.months = "0"; }, refusal_kind::out_of_range,
         loan_term::months,
         "\"0\" is out of range; type the term as a whole number of months from 1 to 2147483640, "
         "such as 360"},
        {"a term of years that is no whole number", [](loan_terms& t) { t.years = "1.5"; },
         refusal_kind::not_whole, loan_term::years,
         "\"1.5\" is not a whole number; type the term as a whole number of years from 1 to "
         "178956970, such as 30"},
        {"a first payment's date that is a month",
         [](loan_terms& t) { t.start = "2027-02"; }, refusal_kind::not_a_date, loan_term::start,
         "\"2027-02\" is not a date; type the first payment's date as YYYY-MM-DD, such as "
         "2027-01-31"},
        {"fees of the whole amount", [](loan_terms& t) { t.fees = "1200"; },
         refusal_kind::conflict, loan_term::fees,
         "the fees \"1200\" must be less than the amount borrowed"},
        {"fees below zero", [](loan_terms& t) { t.fees = "-1"; }, refusal_kind::below_zero,
         loan_term::fees, "the fees \"-1\" must be zero or more; type an amount such as 0 or 1500.00"},
        {"two rate changes in one month",
         [](loan_terms& t) { t.rate_change = {"7@5", "8@5"}; }, refusal_kind::conflict,
         loan_term::rate_change, "\"--rate-change=8@5\": the rate already changes in month 5"},
        {"a lump sum below zero", [](loan_terms& t) { t.lump = {"-5@3"}; },
         refusal_kind::below_zero, loan_term::lump,
         "\"--lump=-5@3\": \"-5\" is a negative lump sum; type an amount of zero or more, such as "
         "100.00"},
        {"a lump sum after the term", [](loan_terms& t) { t.lump = {"500@13"}; },
         refusal_kind::out_of_range, loan_term::lump,
         "\"--lump=500@13\": \"13\" is not a month of the term; type a whole number from 1 to 12"},
        {"overlapping holidays", [](loan_terms& t) { t.holiday = {"3-5", "5-6"}; },
         refusal_kind::conflict, loan_term::holiday,
         "\"--holiday=5-6\": overlaps the holiday of months 3 to 5"},
        {"a refinance after the last payment",
         [](loan_terms& t) { t.refinance = "5,30,0@400"; }, refusal_kind::out_of_range,
         loan_term::refinance,
         "\"--refinance=5,30,0@400\": \"400\" is not a month before the last; type a whole number "
         "from 1 to 11"},
        {"a down payment of the whole price",
         [](loan_terms& t) { t.amount.reset(), t.price = "400000", t.down = "100%"; },
         refusal_kind::conflict, loan_term::down,
         "the down payment \"100%\" is 400000.00, at or above the price 400000.00: nothing is left "
         "to borrow"},
        // The first thing wrong is told, in the order the command line has
        // always judged: the figures before the plan.
        {"an amount that is no number and a lump below zero",
         [](loan_terms& t) { t.amount = "x", t.lump = {"-5@3"}; }, refusal_kind::not_a_number,
         loan_term::amount,
         "\"x\" is not a number; type the amount with digits and at most one decimal point, such "
         "as 1500.00"},
    });
}

// Terms that no front end held to its rules (the command line refuses each
// as a usage error before any loan is judged) are refused, never read past
// their end: a lump with no month, a day count with no date to count from.
TEST(judge_loan, terms_no_front_end_checked_are_refused_not_misread)
{
    // Where one term needs another that is absent, the refusal is mostly pinned on the term that
    // was given: a payoff without a day count names the payoff. Having neither rate nor payment is
    // the exception and names the missing rate. Rows with an empty message check only kind and
    // term.
    expect_refusals({
        {"a lump sum without its month", [](loan_terms& t) { t.lump = {"500"}; },
         refusal_kind::not_a_number, loan_term::lump,
         "invalid value \"500\" for --lump; expected AMOUNT@MONTH"},
        {"interest-only payments at a month", [](loan_terms& t) { t.interest_only = "3@4"; },
         refusal_kind::not_a_number, loan_term::interest_only,
         "invalid value \"3@4\" for --interest-only; expected MONTHS"},
        {"a refinance without its payment", [](loan_terms& t) { t.refinance = "5,30,0"; },
         refusal_kind::not_a_number, loan_term::refinance,
         "invalid value \"5,30,0\" for --refinance; expected RATE,YEARS,COSTS@N"},
        {"a day count without the first payment's date",
         [](loan_terms& t) { t.day_count = day_count::actual_365; }, refusal_kind::conflict,
         loan_term::day_count,
         "--day-count needs --start: its periods run from due date to due date"},
        {"a payoff without a day count", [](loan_terms& t) { t.payoff = "2025-06-30"; },
         refusal_kind::conflict, loan_term::payoff,
         "--payoff needs --day-count: the interest to the payoff date is counted in days"},
        {"mortgage insurance without a price", [](loan_terms& t) { t.pmi = "0.5"; },
         refusal_kind::conflict, loan_term::pmi,
         "--pmi needs --price: mortgage insurance is charged while the balance is above a share "
         "of the price"},
        {"mortgage insurance's share without its rate",
         [](loan_terms& t) { t.pmi_until = "80"; }, refusal_kind::conflict, loan_term::pmi_until,
         "--pmi-until needs --pmi: it says when mortgage insurance stops"},
        {"payments no frequency makes", [](loan_terms& t) { t.frequency = 7; },
         refusal_kind::out_of_range, loan_term::frequency,
         "no frequency pays 7 times a year; valid frequencies are monthly, semimonthly, "
         "biweekly, fortnightly, weekly, quarterly, semiannual and annually"},
        {"no frequency at all", [](loan_terms& t) { t.frequency = 0; },
         refusal_kind::out_of_range, loan_term::frequency, ""},
        {"interest compounded as no frequency", [](loan_terms& t) { t.compounding = 24; },
         refusal_kind::out_of_range, loan_term::compounding,
         "interest compounds no 24 times a year; valid compoundings are weekly, biweekly, "
         "monthly, quarterly, semiannual and annually"},
        {"a loan date without a day count", [](loan_terms& t) { t.loan_date = "2024-12-01"; },
         refusal_kind::conflict, loan_term::loan_date,
         "--loan-date needs --day-count: a first period of any length is counted in days"},
        {"no rate and no payment", [](loan_terms& t) { t.rate.reset(); },
         refusal_kind::conflict, loan_term::rate, ""},
        {"a payment with all three figures", [](loan_terms& t) { t.payment = "100"; },
         refusal_kind::conflict, loan_term::payment, ""},
        {"the term twice", [](loan_terms& t) { t.months = std::string("12"); },
         refusal_kind::conflict, loan_term::months,
         "--years with --months: both give the term; give one of them"},
        {"a flat loan's interest changed by a prepayment",
         [](loan_terms& t) { t.method = repayment::flat, t.extra = {"50"}; },
         refusal_kind::conflict, loan_term::extra,
         "--method=flat with --extra: a flat loan's interest is fixed when the loan is made; "
         "changing it needs rebate rules this program does not model"},
        {"interest by the day compounded",
         [](loan_terms& t) {
             // The start date is set so that the day count is not refused for lacking one, and
             // compounding once a year is valid by itself. Only the pair of compounding and day
             // count is left to refuse.
             t.start = "2025-02-01", t.day_count = day_count::actual_365, t.compounding = 1;
         },
         refusal_kind::conflict, loan_term::day_count,
         "--compounding with --day-count: interest by the day is simple within each period"},
        {"an equal-principal loan solved by the day",
         [](loan_terms& t) {
             // Resetting the years and giving a payment leaves the term to be solved, which is
             // what clashes with the day count. The payment of 100 is well above the first month's
             // interest of 6.00, and the start date is there so that neither causes an earlier
             // refusal.
             t.method = repayment::equal_principal, t.years.reset(), t.payment = "100",
             t.start = "2025-02-01", t.day_count = day_count::actual_365;
         },
         refusal_kind::conflict, loan_term::day_count,
         "--payment of an equal-principal loan with --day-count: its first payment solves the "
         "loan in closed form over equal periods"},
    });
}

TEST(judge_loan, a_misread_payment_shows_the_named_form_only_for_operands)
{
    // -p 1800 6.75 30 reads as 6.75 borrowed at 30 %: 6.75 + 6.75 x 2.5 %
    // is 6.92 owed after a month, far below the payment.
    loan_terms terms = figures("6.75", "30", nullptr, "1800");
    // The part of the message both runs share. The total owed is 6.75 x 30 / 1200 = 0.16875 of
    // interest on top of 6.75, or 6.91875, shown as 6.92.
    const std::string read = "the payment \"1800\" is more than the whole loan as read, an amount "
                             "of 6.75 at 30 %, and its first period's interest: 6.92 in all";
    for (const bool operands : {true, false}) {
        SCOPED_TRACE(operands ? "from operands" : "named");
        // The same values are judged both times; the flag changes only the advice at the end of
        // the message. The hint puts the two numbers back as rate and term, which helps only
        // someone who typed them without names.
        terms.figures_from_operands = operands;
        const judged<loan_request, loan_refusal> judged = judge_loan(terms);
        const loan_refusal* refused = std::get_if<loan_refusal>(&judged);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->message,
                  operands ? read + "; operands fill AMOUNT, then RATE: for a rate and a term, "
                                    "name them, as --rate=6.75 --years=30"
                           : read);
        EXPECT_EQ(refused->figure, loan_term::payment);
    }
}

// What a loan holds that a report reads, field by field.
void expect_same_loan(const loan_request& got, const loan_request& expected)
{
    // Floating-point figures are compared exactly, here and below. Both loans come from the same
    // texts, so even a difference in the last bit means the two routes worked them out
    // differently.
    EXPECT_EQ(got.figures.amount, expected.figures.amount);
    EXPECT_EQ(got.figures.rate_percent, expected.figures.rate_percent);
    EXPECT_EQ(got.figures.years, expected.figures.years);
    EXPECT_EQ(got.figures.given_periods, expected.figures.given_periods);
    EXPECT_EQ(got.figures.basis.payments_per_year, expected.figures.basis.payments_per_year);
    EXPECT_EQ(got.figures.basis.compounds_per_year, expected.figures.basis.compounds_per_year);
    // The exact rate, by the interest it charges on a large balance.
    EXPECT_EQ(got.figures.exact_rate().interest(100000000000, {1, 12}),
              expected.figures.exact_rate().interest(100000000000, {1, 12}));
    // Both must have day counting or both lack it, or the reads below would dereference an empty
    // optional. A failure here returns from the function, leaving the remaining fields uncompared.
    ASSERT_EQ(got.figures.days.has_value(), expected.figures.days.has_value());
    if (got.figures.days) {
        EXPECT_EQ(got.figures.days->convention, expected.figures.days->convention);
        EXPECT_EQ(got.figures.days->loan_date, expected.figures.days->loan_date);
        EXPECT_EQ(got.figures.days->first_due, expected.figures.days->first_due);
    }
    EXPECT_EQ(got.amount_cents, expected.amount_cents);
    EXPECT_EQ(got.payment, expected.payment);
    EXPECT_EQ(got.payment_cents, expected.payment_cents);
    EXPECT_EQ(got.solved, expected.solved);
    EXPECT_EQ(got.rate_digits, expected.rate_digits);
    EXPECT_EQ(got.method, expected.method);
    EXPECT_EQ(got.fees, expected.fees);
    EXPECT_EQ(got.fees_cents, expected.fees_cents);
    EXPECT_EQ(got.start, expected.start);
    EXPECT_EQ(got.payoff, expected.payoff);
    EXPECT_EQ(got.home.price, expected.home.price);
    EXPECT_EQ(got.home.down, expected.home.down);
    EXPECT_EQ(got.home.costs.yearly_tax, expected.home.costs.yearly_tax);
    EXPECT_EQ(got.home.costs.pmi_premium, expected.home.costs.pmi_premium);
    EXPECT_EQ(got.home.costs.pmi_threshold, expected.home.costs.pmi_threshold);
    // Must come before the visit: the plan's type follows the booking, and std::get on the other
    // loan's plan throws if that holds the other type.
    ASSERT_EQ(got.books(), expected.books());
    std::visit(
        [&](const auto& plan) {
            using plan_type = std::decay_t<decltype(plan)>;
            // Takes the other loan's plan as the type held by the first; decay_t strips the const
            // reference so that the type names a member of the variant.
            const plan_type& other = std::get<plan_type>(expected.changes);
            // Each pair of lists is matched in length before it is walked, since the loop indexes
            // both by the first one's size. An ASSERT in here returns from the lambda only, so the
            // refinance below is still compared.
            ASSERT_EQ(plan.extras.size(), other.extras.size());
            for (std::size_t at = 0; at < plan.extras.size(); ++at) {
                EXPECT_EQ(plan.extras[at].amount, other.extras[at].amount);
                EXPECT_EQ(plan.extras[at].from, other.extras[at].from);
                EXPECT_EQ(plan.extras[at].to, other.extras[at].to);
            }
            ASSERT_EQ(plan.lumps.size(), other.lumps.size());
            for (std::size_t at = 0; at < plan.lumps.size(); ++at) {
                EXPECT_EQ(plan.lumps[at].amount, other.lumps[at].amount);
                EXPECT_EQ(plan.lumps[at].period, other.lumps[at].period);
            }
            ASSERT_EQ(plan.rate_changes.size(), other.rate_changes.size());
            for (std::size_t at = 0; at < plan.rate_changes.size(); ++at) {
                EXPECT_EQ(plan.rate_changes[at].rate_percent, other.rate_changes[at].rate_percent);
                EXPECT_EQ(plan.rate_changes[at].period, other.rate_changes[at].period);
            }
            ASSERT_EQ(plan.holidays.size(), other.holidays.size());
            for (std::size_t at = 0; at < plan.holidays.size(); ++at) {
                EXPECT_EQ(plan.holidays[at].from, other.holidays[at].from);
                EXPECT_EQ(plan.holidays[at].to, other.holidays[at].to);
            }
            EXPECT_EQ(plan.interest_only, other.interest_only);
            EXPECT_EQ(plan.balloon, other.balloon);
            EXPECT_EQ(plan.recast, other.recast);
        },
        got.changes);
    ASSERT_EQ(got.refinance.has_value(), expected.refinance.has_value());
    if (got.refinance) {
        EXPECT_EQ(got.refinance->after, expected.refinance->after);
        EXPECT_EQ(got.refinance->years, expected.refinance->years);
        EXPECT_EQ(got.refinance->costs_cents, expected.refinance->costs_cents);
    }
}

// Each row states one loan twice, as command line words and as terms set by hand, and both must
// give equal loans. A new option is covered only if a row uses it and expect_same_loan compares
// the field it fills.
TEST(judge_loan, a_command_line_and_terms_filled_by_hand_make_the_same_loan)
{
    struct row {
        std::vector<std::string> words;
        void (*fill)(loan_terms&);
    };
    const row rows[] = {
        {{"200000", "6.5", "30"},
         [](loan_terms& t) { t.amount = "200000", t.rate = "6.5", t.years = "30"; }},
        // Operands fill the places not named: here AMOUNT and RATE.
        {{"-p", "1500", "--years=20", "250000"},
         [](loan_terms& t) { t.payment = "1500", t.years = "20", t.amount = "250000"; }},
        {{"-p", "900", "-c", "--periods=240", "--rate=4.125%", "--frequency=biweekly"},
         [](loan_terms& t) {
             // The rate keeps its percent sign on both sides, so the judging has to accept it in
             // the text. The named frequency becomes a count of payments a year: biweekly is 26.
             t.payment = "900", t.cents = true, t.periods = "240", t.rate = "4.125%";
             t.frequency = 26;
         }},
        // A down payment takes the amount's place; a journal books cents.
        {{"--price=400000", "--down=15%", "6.5", "30", "--pmi=0.5", "-f", "ledger",
          "--start=2025-02-01"},
         [](loan_terms& t) {
             // The words never ask for cents; `-f ledger` implies them, so the hand-filled terms
             // must set both `cents` and `ledger_dates`. The amount stays unset, being 400000 less
             // 15 %, or 340000.
             t.price = "400000", t.down = "15%", t.rate = "6.5", t.years = "30";
             t.pmi = "0.5", t.cents = true, t.start = "2025-02-01", t.ledger_dates = true;
         }},
        {{"--start=2025-01-15", "--day-count=30/360", "--loan-date=2025-01-01",
          "--payoff=2026-03-31", "10000", "7", "3"},
         [](loan_terms& t) {
             t.start = "2025-01-15", t.day_count = day_count::thirty_360;
             t.loan_date = "2025-01-01", t.payoff = "2026-03-31";
             t.amount = "10000", t.rate = "7", t.years = "3";
         }},
        {{"50000", "6", "10", "--extra=100@3-20", "--lump=2000@24", "-r", "7@13",
          "--holiday=30", "--recast", "--refinance=5,15,1000@60"},
         [](loan_terms& t) {
             t.amount = "50000", t.rate = "6", t.years = "10";
             // Options that may be repeated are lists even with one entry, while the refinance is
             // a single text.
             t.extra = {"100@3-20"}, t.lump = {"2000@24"}, t.rate_change = {"7@13"};
             t.holiday = {"30"}, t.recast = true, t.refinance = "5,15,1000@60";
         }},
        {{"50000", "6", "10", "--interest-only=6", "--balloon=100", "-c"},
         [](loan_terms& t) {
             t.amount = "50000", t.rate = "6", t.years = "10";
             t.interest_only = "6", t.balloon = "100", t.cents = true;
         }},
    };
    for (const row& r : rows) {
        std::string line;
        for (const std::string& word : r.words)
            line += word + " ";
        SCOPED_TRACE(line);
        // Starts from empty terms, not from small_loan(), so that nothing is set beyond what the
        // row's words say.
        loan_terms terms;
        r.fill(terms);
        expect_same_loan(judged_loan(terms), request_of(r.words));
    }
}

// The command line judges a journal's words itself, where they always
// stood: after the loan's figures and dates, before its plan.
TEST(judge_loan, a_journals_words_are_told_between_the_figures_and_the_plan)
{
    struct row {
        std::vector<std::string> words;
        std::string message;
    };
    // Shared by the first two rows, whose accounts are faulty in the same way and whose second
    // fault must stay untold.
    const std::string accounts = "--accounts=\"a,b\": \"\" cannot be an account of a journal; use "
                                 "letters, digits, ':', '-', '_', '.' and single spaces";
    // Each row carries at least two faults, and the message shows which is judged first. Bad
    // accounts come before a negative extra or tax, but after a rate that is no number and after a
    // malformed loan date.
    const row rows[] = {
        {{"-f", "ledger", "--start=2025-01-01", "--accounts=a,b", "1000", "5", "1",
          "--extra=-5"},
         accounts},
        {{"-f", "ledger", "--start=2025-01-01", "--accounts=a,b", "1000", "5", "1",
          "--tax=-1"},
         accounts},
        {{"-f", "ledger", "--start=2025-01-01", "--accounts=a,b", "1000", "x", "1",
          "--extra=-5"},
         "\"x\" is not a number; type the yearly rate as a percentage with digits and at most "
         "one decimal point, such as 6.5"},
        {{"-f", "ledger", "--start=2025-01-01", "--accounts=a,b", "1000", "5", "1",
          "--day-count=actual/365", "--loan-date=2024-01-01x"},
         "\"2024-01-01x\" is not a date; type the day the money is lent as YYYY-MM-DD, such as "
         "2027-01-15"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        // Uses read_words and not judge_loan, because the accounts belong to the command line and
        // the order between its checks and the loan's shows only there.
        const auto read = read_words(r.words);
        const command_refusal* refused = std::get_if<command_refusal>(&read);
        // A command line that is accepted stops the test here, before the null pointer is read.
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->status, 1);
        EXPECT_EQ(refused->message, r.message);
    }
}

} // namespace
