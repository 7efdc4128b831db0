#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program_runner.h"

namespace {

using arguments = std::vector<std::string>;

nlohmann::json json_of(arguments args)
{
    args.insert(args.begin(), {"-f", "json"});
    const program_result run = run_with_arguments(args);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return nlohmann::json::parse(run.out, nullptr, false);
}

TEST(solve_options, published_figures_and_their_round_trips)
{
    // 20,000 at 10 %, 500 a month: 49 payments, the last what is left.
    const nlohmann::json term = json_of({"-p", "500", "20000", "10"});
    EXPECT_EQ(term["solved"], "term");
    EXPECT_EQ(term["months"], 49);
    EXPECT_FALSE(term.contains("years"));
    EXPECT_EQ(term["schedule"].size(), 49u);
    EXPECT_EQ(term["schedule"].back()["closing_balance"], 0.0);
    EXPECT_EQ(term["totals"]["principal"], 20000.0);

    // 35,000 at 10.5 %, 325 a month: 328 payments, the last 143.11.
    const nlohmann::json last = json_of({"-p", "325", "--amount=35000", "--rate=10.5"});
    EXPECT_EQ(last["months"], 328);
    EXPECT_EQ(last["schedule"].back()["payment"], 143.11);

    // 150 a month at 15 % over 48 months repays 5,389.72; fed back, that
    // amount's payment is 150.00.
    const nlohmann::json amount = json_of({"-p", "150", "--rate=15", "--months=48"});
    EXPECT_EQ(amount["solved"], "amount");
    EXPECT_EQ(amount["amount"], 5389.72);
    EXPECT_EQ(amount["years"], 4);
    EXPECT_EQ(json_of({"5389.72", "15", "4"})["monthly_payment"], 150.0);

    // 8,000 over 48 months at 200: 9.24 % a year, 0.77 % a month; shown
    // with the digits that give back 200.00, and fed back, it does.
    const nlohmann::json rate = json_of({"-p", "200", "8000", "--months", "48"});
    EXPECT_EQ(rate["solved"], "rate");
    const double percent = rate["rate_percent"].get<double>();
    EXPECT_NEAR(percent / 12.0, 0.77, 0.005);
    const program_result table = run_with_arguments({"-s", "-p", "200", "8000", "--years=4"});
    EXPECT_EQ(table.out.rfind("Loan 8000.00 at 9.242 % a year over 4 years, monthly payment "
                              "200.00 (the rate worked out from the payment)\n",
                              0),
              0u)
        << table.out;
    EXPECT_EQ(json_of({"8000", "9.242", "4"})["monthly_payment"], 200.0);

    // 250 over 10, 20 and 50 months at 35 a month.
    const struct {
        const char* months;
        double monthly_percent;
    } hard[] = {{"10", 6.637326}, {"20", 12.724192}, {"50", 13.979829}};
    for (const auto& r : hard) {
        SCOPED_TRACE(r.months);
        const nlohmann::json solved = json_of({"-p", "35", "250", "-m", r.months});
        EXPECT_NEAR(solved["rate_percent"].get<double>() / 12.0, r.monthly_percent, 5e-7);
    }

    // 8,000 at 7 %, 150 a month: 64.07 months, so 65.
    EXPECT_EQ(json_of({"-p", "150", "8000", "7"})["months"], 65);
    // And the payment of today's mode: 100,000 at 4 % over 30 years.
    EXPECT_EQ(json_of({"100000", "4", "30"})["monthly_payment"], 477.42);
}

TEST(solve_options, figures_by_name_fill_their_places_and_operands_the_rest)
{
    const std::string by_position = run_with_arguments({"-f", "csv", "200000", "6", "30"}).out;
    EXPECT_EQ(run_with_arguments({"-f", "csv", "--rate=6", "200000", "30"}).out, by_position);
    EXPECT_EQ(run_with_arguments({"-f", "csv", "--years=30", "--amount=200000", "6"}).out,
              by_position);
    EXPECT_EQ(run_with_arguments({"-f", "csv", "-m", "360", "200000", "6"}).out, by_position);
}

TEST(solve_options, what_cannot_be_solved_or_parsed_says_why)
{
    struct row {
        arguments args;
        int status;
        std::string error;
    };
    const row rows[] = {
        {{"-p", "500", "20000", "10", "5"}, 2,
         "amortize: --payment with AMOUNT, RATE and YEARS all given leaves nothing to solve; "
         "leave one out"},
        {{"-p", "500", "20000"}, 2,
         "amortize: --payment needs two of AMOUNT, RATE and YEARS to solve the third; only "
         "AMOUNT is given"},
        {{"-p", "500"}, 2,
         "amortize: --payment needs two of AMOUNT, RATE and YEARS to solve the third; none is "
         "given"},
        {{"--years=3", "--months=36", "100", "5"}, 2,
         "amortize: --years with --months: both give the term; give one of them"},
        {{"--rate=5", "100", "5", "3"}, 2, "amortize: extra operand \"3\""},
        {{"-p", "0", "20000", "10"}, 1,
         "amortize: the payment \"0\" must be above zero; type an amount such as 500.00"},
        {{"-p", "-5", "20000", "10"}, 1,
         "amortize: the payment \"-5\" must be above zero; type an amount such as 500.00"},
        {{"-p", "abc", "20000", "10"}, 1,
         "amortize: the payment \"abc\" is not a number; type the amount with digits and at "
         "most one decimal point, such as 1500.00"},
        {{"-p", "100", "20000", "10"}, 1,
         "amortize: the payment must be more than the first month's interest, 166.67, or the "
         "loan is never repaid"},
        {{"-m", "0", "100", "5"}, 1,
         "amortize: \"0\" is out of range; type the term as a whole number of months from 1 "
         "to 2147483640, such as 360"},
        // A change at payment 1 is the rate every payment is charged: a
        // figure solved at the loan's rate would not be the loan's (215
        // payments of 20.18 borrow 2862.20 at 5 %, far more than at 13.3 %).
        {{"--rate-change=13.3@1", "-p", "20.18", "--amount=1650.39", "--periods=215"}, 1,
         "amortize: --rate-change at payment 1 sets the rate of every payment, so the payment "
         "cannot work out the rate; give the rate, or no payment"},
        {{"--rate-change=13.3@1", "-p", "20.18", "--rate=5", "--periods=215"}, 1,
         "amortize: --rate-change at payment 1 replaces the loan's rate from the first payment, "
         "so the payment cannot work out the amount at it; give the changed rate as the loan's"},
        {{"--start=2025-03-01", "--rate-change=13.3@2025-03", "-p", "20.18", "--cents",
          "--amount=1650.39", "--rate=5"},
         1,
         "amortize: --rate-change at payment 1 replaces the loan's rate from the first payment, "
         "so the payment cannot work out the term at it; give the changed rate as the loan's"},
        {{"--fees=-1", "100", "5", "1"}, 1,
         "amortize: the fees \"-1\" must be zero or more; type an amount such as 0 or 1500.00"},
        {{"--fees=100", "100", "5", "1"}, 1,
         "amortize: the fees \"100\" must be less than the amount borrowed"},
        {{"-p", "100", "--years=1", "--", "-5"}, 1,
         "amortize: solving from a payment needs an amount borrowed above zero"},
        {{"-p", "0.004", "--cents", "--rate=5", "--years=1"}, 1,
         "amortize: the payment \"0.004\" must be at least a cent, and fit whole cents in "
         "64-bit integers"},
        // Words of the loan's own frequency.
        {{"-p", "1", "--frequency=weekly", "--amount=1000", "--rate=10"}, 1,
         "amortize: the payment must be more than the first payment's interest, 1.92, or the "
         "loan is never repaid"},
        {{"--frequency=weekly", "1000", "1e4", "30"}, 1,
         "amortize: the figures of a loan at this rate could be off by half a cent or more for "
         "any term; type a smaller rate"},
        {{"-c", "--frequency=weekly", "1000", "1e4", "30"}, 1,
         "amortize: no payment can be computed for a term this long at this rate; the longest "
         "is 12 years"},
        {{"-s", "-c", "--compounding=annually", "500000", "1e300", "25"}, 1,
         "amortize: no monthly payment can be computed at this rate for any term of a year or "
         "more; type a smaller rate"},
        {{"--frequency=weekly", "-r", "5@53", "1000", "5", "1"}, 1,
         "amortize: \"--rate-change=5@53\": \"53\" is not a payment of the term; type a whole "
         "number from 1 to 52"},
        // A payment that would repay more than the whole loan and its first
        // period's interest is a misreading: the manual's "-p 1800 6.75 30"
        // is 6.75 at 30 %, 6.75 + 6.75 x 2.5 % = 6.92 in all; by name, no
        // hint; 1000 at 1 % a month is 1010.00, which a payment may be.
        {{"-p", "1800", "6.75", "30"}, 1,
         "amortize: the payment \"1800\" is more than the whole loan as read, an amount of 6.75 "
         "at 30 %, and its first period's interest: 6.92 in all; operands fill AMOUNT, then "
         "RATE: for a rate and a term, name them, as --rate=6.75 --years=30"},
        {{"-p", "1800", "--amount=6.75", "30%"}, 1,
         "amortize: the payment \"1800\" is more than the whole loan as read, an amount of 6.75 "
         "at 30 %, and its first period's interest: 6.92 in all"},
        {{"-p", "1010.01", "1000", "12"}, 1,
         "amortize: the payment \"1010.01\" is more than the whole loan as read, an amount of "
         "1000 at 12 %, and its first period's interest: 1010.00 in all; operands fill AMOUNT, "
         "then RATE: for a rate and a term, name them, as --rate=1000 --years=12"},
        {{"-s", "-p", "1010", "1000", "12"}, 0, ""},
        // By the day the first period is its days: 59 at 12 % on 1000 are
        // 19.40 (1000 x 0.12 x 59 / 365 = 19.397).
        {{"--day-count=actual/365", "--start=2025-03-01", "--loan-date=2025-01-01", "-p", "1020",
          "--amount=1000", "--rate=12"},
         1,
         "amortize: the payment \"1020\" is more than the whole loan as read, an amount of 1000 "
         "at 12 %, and its first period's interest: 1019.40 in all"},
        {{"-s", "--day-count=actual/365", "--start=2025-03-01", "--loan-date=2025-01-01", "-p",
          "1019", "--amount=1000", "--rate=12"},
         0, ""},
        // A term in years refused where as many months would be taken says
        // so; --cents takes it as years.
        {{"200000", "6.5", "360"}, 1,
         "amortize: the figures of this loan cannot be carried to the cent without rounding: "
         "they could be off by half a cent or more; book it in whole cents with --cents; for a "
         "term of 360 months, type --months=360"},
        {{"-s", "--months=360", "200000", "6.5"}, 0, ""},
        // Not where months cannot be given, nor where a plan's months were
        // judged against the term in years.
        {{"--frequency=quarterly", "200000", "6.5", "360"}, 1,
         "amortize: the figures of this loan cannot be carried to the cent without rounding: "
         "they could be off by half a cent or more; book it in whole cents with --cents"},
        {{"--extra=10", "200000", "6.5", "360"}, 1,
         "amortize: the figures of this loan cannot be carried to the cent without rounding: "
         "they could be off by half a cent or more; book it in whole cents with --cents"},
        // A limit never names a limit that is itself refused: no year works.
        {{"-s", "--compounding=annually", "500000", "1e300", "25"}, 1,
         "amortize: the figures of a loan at this rate could be off by half a cent or more for "
         "any term; type a smaller rate"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args));
        const program_result run = run_with_arguments(r.args);
        EXPECT_EQ(run.exit_status, r.status);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), r.error);
        EXPECT_EQ(run.out.empty(), r.status != 0);
    }
    // Whole cents carry the loan the years ask for.
    EXPECT_EQ(lines_of(run_with_arguments({"-s", "--cents", "200000", "6.5", "360"}).out).at(0),
              "Loan 200000.00 at 6.5 % a year over 360 years, monthly payment 1083.33, booked in "
              "whole cents");
}

TEST(solve_options, a_summary_states_the_loan_without_its_rows_in_every_format)
{
    const program_result csv =
        run_with_arguments({"-s", "-f", "csv", "--fees=2000", "200000", "6.5", "30"});
    std::istringstream lines(csv.out);
    std::string header, figures, more;
    std::getline(lines, header);
    std::getline(lines, figures);
    EXPECT_FALSE(std::getline(lines, more));
    EXPECT_EQ(header, "amount,rate_percent,months,payment,payments,paid,interest,principal,"
                      "apr_percent");
    EXPECT_EQ(figures.rfind("200000.00,6.5,360,1264.14,360,455088.98,255088.98,200000.00,6.59", 0),
              0u)
        << figures;

    const nlohmann::json json = json_of({"-s", "200000", "6.5", "30"});
    EXPECT_FALSE(json.contains("schedule"));
    EXPECT_FALSE(json.contains("apr_percent"));
    EXPECT_EQ(json["totals"]["interest"], 255088.98);

    const std::string table = run_with_arguments({"-s", "200000", "6.5", "30"}).out;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4);
    EXPECT_NE(table.find("\nTotal "), std::string::npos);
}

TEST(solve_options, the_apr_is_the_rate_of_the_loans_own_payments)
{
    // Without fees the APR of a level loan is its own rate; fees raise it.
    const nlohmann::json plain = json_of({"-s", "--fees=0", "200000", "6.5", "30"});
    EXPECT_NEAR(plain["apr_percent"].get<double>(), 6.5, 1e-9);
    EXPECT_NEAR(plain["effective_annual_percent"].get<double>(),
                (std::pow(1.0 + 0.065 / 12.0, 12.0) - 1.0) * 100.0, 1e-9);
    const nlohmann::json fees = json_of({"-s", "--fees=4000", "200000", "6.5", "30"});
    const double apr = fees["apr_percent"].get<double>();
    EXPECT_GT(apr, 6.5);
    // The payments, discounted at the APR, are worth the amount less the fees.
    const double monthly = apr / 1200.0;
    const double payment = 1264.136046985;
    const double worth = payment * (1.0 - std::pow(1.0 + monthly, -360.0)) / monthly;
    EXPECT_NEAR(worth, 196000.0, 0.5);
    // In the table, with three decimals.
    const std::string table = run_with_arguments({"-s", "--fees=0", "200000", "6.5", "30"}).out;
    EXPECT_NE(table.find("\nAPR 6.500 %, effective annual rate 6.697 %, with fees of 0.00.\n"),
              std::string::npos)
        << table;
}

TEST(solve_options, a_solved_rate_is_written_in_fixed_notation)
{
    // The digits that give back the payment, in fixed notation: a payment
    // of nearly nothing needs a rate of about -1100 %, one digit of which
    // reads -1000; payments that add up to the amount are 0 %, not -3e-14.
    const struct {
        arguments args;
        const char* title;
    } rows[] = {
        {{"-s", "-p", "1e-10", "--amount=1000", "--months=12"}, "Loan 1000.00 at -1000 % a year"},
        {{"-s", "-p", "1000", "--amount=12000", "--months=12"}, "Loan 12000.00 at 0 % a year"},
        {{"-s", "-p", "200", "--amount=8000", "--months=48"}, "Loan 8000.00 at 9.242 % a year"},
        {{"-s", "-p", "1000.01", "--amount=12000", "--months=12"},
         "Loan 12000.00 at 0.002 % a year"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args));
        const program_result run = run_with_arguments(r.args);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(r.title, 0), 0u) << run.out;
    }
}

TEST(solve_options, whole_cents_work_every_figure_from_what_is_booked)
{
    // 246.772 books 246.77, whose level payment at 7.7256 % over 12 months is
    // 246.77 x r / (1 - (1 + r)^-12) = 21.4349..., so 21.43 (from 246.772 it
    // was 21.44); 135394.005 books 135394.01: 12606.48.
    EXPECT_EQ(json_of({"--cents", "246.772", "7.7256", "1"})["monthly_payment"], 21.43);
    EXPECT_EQ(json_of({"--cents", "135394.005", "20.9912", "1"})["monthly_payment"], 12606.48);
    // A payment typed with more digits is booked first: 12461.80 repays
    // 12461.80 x (1 - (1 + r)^-12) / r = 144155.05 at 6.8274 %.
    const nlohmann::json amount =
        json_of({"-p", "12461.7958068023", "--cents", "--rate=6.8274", "--months=12"});
    EXPECT_EQ(amount["amount"], 144155.05);
    // The rate is solved for the amount booked, 435.04: three payments of
    // 164.82 then repay it to the cent.
    const nlohmann::json rate = json_of({"-p", "164.82", "--cents", "--months=3", "--", "435.037"});
    EXPECT_EQ(rate["amount"], 435.04);
    EXPECT_EQ(rate["totals"]["principal"], 435.04);
    EXPECT_EQ(rate["totals"]["paid"], 494.46);
    // The term stated is the payments made: 105.24 + 0.23 of interest is
    // 105.47, one payment; 192.33 at 10.1 % takes twelve of 16.92.
    const struct {
        arguments args;
        int months;
    } terms[] = {
        {{"-p", "105.47", "--cents", "--amount=105.24", "--rate=2.647"}, 1},
        {{"-p", "16.917808998612955", "--cents", "--", "192.331", "10.1"}, 12},
        // Where no period's interest reaches half a cent, 0.03 repays 100.00
        // in 10000 / 3 payments, rounded up: 3334, the last of 0.01; at a
        // rate just below 0 too, and by the day.
        {{"-p", "0.03", "--cents", "--amount=100", "--rate=0"}, 3334},
        {{"-p", "0.03", "--cents", "--amount=100", "--rate=-0.0000001"}, 3334},
        {{"-p", "0.03", "--cents", "--amount=100", "--rate=0", "--day-count=actual/365",
          "--start=2025-01-31"},
         3334},
    };
    for (const auto& t : terms) {
        SCOPED_TRACE(testing::PrintToString(t.args));
        const nlohmann::json loan = json_of(t.args);
        EXPECT_EQ(loan["months"], t.months);
        EXPECT_EQ(loan["totals"]["payments"], t.months);
    }
}

TEST(solve_options, the_apr_of_every_frequency_and_booking_against_exact_arithmetic)
{
    // Each expected rate was found by bisection in exact rationals on the
    // payments the loan makes (worked in a short script, not by this program):
    // 100.00 at 5 % over 2 months books 50.31 and 50.32, whose rate is
    // 5.0363170057107 % a year; 24 payments of 230 on 5,000 (published:
    // 9.69 %); a biweekly loan without fees costs its own rate, compounded
    // 26 times: (1 + 0.065 / 26)^26 - 1.
    const struct {
        arguments args;
        double apr;
        double effective;
    } rows[] = {
        {{"-c", "100", "5", "-m", "2"}, 5.0363170057107, 5.1542127404727},
        {{"-p", "230", "--amount=5000", "--months=24"}, 9.6857080622808, 10.127465263273},
        {{"--frequency=biweekly", "200000", "6.5", "30"}, 6.5, 6.7072465464814},
        // Paid back exactly what was lent costs exactly nothing.
        {{"-p", "97434.01", "--cents", "--rate=-4.51e-07", "--months=1"}, 0.0, 0.0},
    };
    for (const auto& r : rows) {
        arguments args = r.args;
        args.push_back("--fees=0");
        SCOPED_TRACE(testing::PrintToString(args));
        const nlohmann::json loan = json_of(args);
        EXPECT_NEAR(loan["apr_percent"].get<double>(), r.apr, 1e-9);
        EXPECT_NEAR(loan["effective_annual_percent"].get<double>(), r.effective, 1e-9);
    }
}

TEST(solve_options, an_apr_past_what_a_short_text_holds_is_written_in_full)
{
    // Found by fuzzing: 15 borrowed, 500 prepaid with the first payment and
    // the rest recast, at 90,500,000 %: the effective annual rate has 61
    // digits, which once overflowed the line's text and showed the stack.
    const program_result run = run_with_arguments(
        {"--fees=1", "--lump=500@1", "--recast", "-s", "-c", "15", "905.e5", "3"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::string last = run.out.substr(run.out.rfind("\nAPR ") + 1);
    EXPECT_EQ(last.rfind("APR 96964371.429 %, effective annual rate 77488237208013", 0), 0u)
        << last;
    const std::string tail = ".000 %, with fees of 1.00.\n";
    ASSERT_GT(last.size(), tail.size());
    EXPECT_EQ(last.substr(last.size() - tail.size()), tail);
    for (const char c : last)
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
}

} // namespace
