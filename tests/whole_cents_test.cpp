// Whole cents are exact decimals: every figure a lender books is the exact
// rational value rounded once, halves away from zero. The expected figures
// are worked out by hand in exact decimal arithmetic (each comment shows the
// exact value), never read off the program.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_runner.h"

namespace {

using arguments = std::vector<std::string>;

struct csv_rows {
    arguments args;
    const char* why;
    std::vector<std::pair<std::size_t, const char*>> lines; // line number, exact line
};

} // namespace

TEST(whole_cents, exact_halves_round_away_from_zero_in_every_figure)
{
    // The columns from the opening balance on are payment, interest, principal and closing
    // balance, so a row can be checked by hand: 111.11 - 12.51 = 98.60 and 1250.50 - 98.60 =
    // 1151.90. Halves such as 12.505 have no exact binary double, so arithmetic in doubles could
    // fall on either side of them. In the two-month loan the second month is a half too: 656.50 x
    // 1 % = 6.565, booked as 6.57, and 656.50 + 6.57 settles the loan at 663.07.
    const csv_rows cases[] = {
        {{"1250.50", "12", "1"},
         "month 1's interest: 1250.50 x 1 % = 12.505 exactly",
         {{1, "1,1,1,1250.50,111.11,12.51,98.60,1151.90"}}},
        {{"--months=6", "11.61", "0"},
         "at 0 % the payment is 11.61 / 6 = 1.935 exactly; the last settles 11.61 - 5 x 1.94",
         {{1, "1,1,1,11.61,1.94,0.00,1.94,9.67"}, {6, "6,1,6,1.91,1.91,0.00,1.91,0.00"}}},
        {{"--months=1", "127.50", "24.8"},
         "127.50 x 24.8 % / 12 = 2.635 exactly",
         {{1, "1,1,1,127.50,130.14,2.64,127.50,0.00"}}},
        {{"--months=2", "1306.50", "12"},
         "the level payment 1306.50 x 0.01 x 1.0201 / 0.0201 = 663.065 exactly; "
         "month 1's interest 13.065",
         {{1, "1,1,1,1306.50,663.07,13.07,650.00,656.50"},
          {2, "2,1,2,656.50,663.07,6.57,656.50,0.00"}}},
        {{"--months=1", "1250.50", "11.99999999999999999999"},
         "a rate of more digits than a double holds: 1250.50 x 11.99999999999999999999 % "
         "/ 12 = 12.50499...; the double nearest the rate is 12 exactly, whose half rounds up",
         {{1, "1,1,1,1250.50,1263.00,12.50,1250.50,0.00"}}},
        {{"--months=1", "--rate-change=11.99999999999999999999@1", "1250.50", "12"},
         "a rate change books its own digits the same way",
         {{1, "1,1,1,1250.50,1263.00,12.50,1250.50,0.00,12"}}},
        {{"--months=1", "--", "1250.50", "-12"},
         "below zero a half rounds away from zero too: -12.505 is -12.51",
         {{1, "1,1,1,1250.50,1237.99,-12.51,1250.50,0.00"}}},
        {{"--day-count=actual/365", "--start=2025-02-01", "--loan-date=2025-01-01",
          "--months=1", "365", "1.5"},
         "by the day: 365.00 x 1.5 % x 31 / 365 = 0.465 exactly",
         {{1, "1,2025-02-01,2025,2,365.00,365.47,0.47,365.00,0.00,31"}}},
        {{"--day-count=30/360", "--start=2025-02-01", "--loan-date=2025-01-01", "--months=1",
          "4020.60", "15"},
         "by 30/360: 4020.60 x 15 % x 30 / 360 = 50.2575, so 50.26",
         {{1, "1,2025-02-01,2025,2,4020.60,4070.86,50.26,4020.60,0.00,30"}}},
    };
    for (const csv_rows& c : cases) {
        SCOPED_TRACE(c.why);
        // The shared options go first because a case may contain "--", which ends the options so
        // that -12 is read as a rate; options placed after it would be taken as operands.
        arguments args = {"--cents", "-f", "csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const program_result run = run_with_arguments(args);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        for (const auto& [at, line] : c.lines) {
            // Guards the index below; as an ASSERT it ends the whole test, so the cases after a
            // short output are not run.
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at], line);
        }
    }
}

TEST(whole_cents, a_flat_loans_interest_is_exact)
{
    // 26335.45 x 15 % x 2 years = 7900.635 exactly: 7900.64 of interest.
    const program_result run = run_with_arguments(
        {"--cents", "--method=flat", "-s", "-f", "csv", "26335.45", "15", "2"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    // With -s the output is the header and a single line of totals, not a schedule.
    ASSERT_EQ(lines.size(), 2u);
    // Field 6 counts from 0 and is the total interest; at() throws if the line has fewer fields,
    // which fails the test instead of reading past the end.
    EXPECT_EQ(fields_of(lines[1]).at(6), "7900.64");
}

TEST(whole_cents, a_historys_interest_is_exact)
{
    // 250,000 at 29.99 % by 30/360, quarterly from 1999-07-30, so lent on
    // 1999-04-30; 250000 x 0.2999 = 74975 a year. To 1999-09-13 is 133 days:
    // 74975 x 133 / 360 = 27699.097..., 27699.10, of which 5.00 is paid and
    // 27694.10 left unpaid; a day more: 208.263..., 208.26, unpaid 27897.36;
    // 45 days more: 74975 x 45 / 360 = 9371.875 exactly, so 9371.88, and
    // unpaid 27897.36 + 9371.88 - 10196.50 = 27072.74.
    char name[] = "/tmp/amortize-cents-XXXXXX";
    // mkstemp writes the unique name over the Xs, so name must be a writable array. Only the name
    // is needed afterwards, so the descriptor is closed and the file reopened as a stream.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // program reads it.
        std::ofstream file(name);
        file << "date,amount\n1999-09-13,5.00\n1999-09-14,5.00\n1999-10-29,10196.50\n";
    }
    const program_result run = run_with_arguments(
        {"--day-count=30/360", "--start=1999-07-30", "--frequency=quarterly", "--cents",
         std::string("--paid=") + name, "-f", "csv", "250000", "29.99", "2"});
    // Removed before the checks, because a failing ASSERT returns at once and would leave the file
    // behind.
    std::remove(name);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u);
    // Checking the last line is enough for the unpaid interest, as its 27072.74 carries the cents
    // rounded on the two lines before. The whole payment goes to interest, so principal is 0.00
    // and the balance stays at 250000.00.
    EXPECT_EQ(lines[3], "1999-10-29,45,250000.00,10196.50,10196.50,0.00,250000.00,27072.74");
}

TEST(whole_cents, the_rate_booked_is_the_decimal_also_where_doubles_work_with_it)
{
    struct booked_case {
        std::vector<std::string> args;
        std::size_t line;
        const char* expected;
        const char* why;
    };
    // In the first and last cases the rate is solved from --payment and --amount, not typed. In
    // the flat case the payment is a half as well: (302077.38 - 2567.05) / 14 = 21393.595 exactly,
    // booked as 21393.60 although 21393.59 was asked for. The principal follows as 21393.60 +
    // 183.37 = 21576.97.
    const booked_case cases[] = {
        {{"--compounding=biweekly", "--payment=1486.14", "--amount=106452.30", "--months=195"},
         5,
         "5,1,5,105943.88,1486.14,1354.94,131.20,105812.68",
         "a rate solved and printed 15.2946 % compounds as 15.2946 %: month 5 charges what "
         "typing 15.2946 again charges"},
        {{"--compounding=semiannual", "--recast", "--extra=548.36@237", "1291002.85", "0.0",
          "26"},
         297,
         "297,25,9,52315.28,3818.07,0.00,3818.07,48497.21,548.36",
         "at 0 % a compounding takes no power: recast over the 16 periods left, 52315.28 / 16 "
         "= 3269.705 exactly rounds up to 3269.71, with the extra 548.36 3818.07, as without "
         "--compounding"},
        {{"--method=flat", "--payment=21393.59", "--amount=302077.38", "--periods=14"},
         7,
         "7,1,7,172615.62,21393.60,-183.37,21576.97,151038.65",
         "a flat interest of -2567.05: 7/14 of it is -1283.525, rounded away from zero "
         "-1283.53; 6/14 is -1100.16; the step -183.37"},
    };
    for (const booked_case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = {"--cents", "-f", "csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const program_result run = run_with_arguments(args);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_LT(c.line, lines.size());
        EXPECT_EQ(lines[c.line], c.expected);
    }
    // Typed again, the printed rate gives the same month 5.
    const program_result typed = run_with_arguments(
        {"--cents", "-f", "csv", "--compounding=biweekly", "--months=195", "106452.30",
         "15.2946"});
    ASSERT_EQ(typed.exit_status, 0) << typed.err;
    EXPECT_EQ(lines_of(typed.out).at(5), "5,1,5,105943.88,1486.14,1354.94,131.20,105812.68");
}

TEST(whole_cents, a_history_owing_more_than_cents_can_count_is_refused)
{
    // 10^15 at 900 % for ten years with 10.00 paid: the interest unpaid alone
    // is about 9.1 x 10^16 (9.1 x 10^18 cents), and with the balance the sum
    // owed passes 2^63 cents (found by fuzzing: the sum overflowed).
    char name[] = "/tmp/amortize-cents-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(name);
        file << "date,amount\n2035-02-28,10\n";
    }
    // Lent a month before the start, on 2025-01-01, the loan runs 3710 days to the payment: 9 x
    // 10^15 a year x 3710 / 365 is about 9.148 x 10^18 cents. That still fits below 2^63, about
    // 9.223 x 10^18, and so does the balance of 10^17 cents; only their sum does not. A smaller
    // rate or an earlier payment date would no longer reach this case.
    const program_result run = run_with_arguments(
        {"--day-count=actual/365", "--start=2025-02-01", "--cents", "-f", "csv",
         std::string("--paid=") + name, "1000000000000000", "900", "1"});
    std::remove(name);
    EXPECT_EQ(run.exit_status, 1);
    // The refusal must come before the header or a row is written, so a reader of the output never
    // gets part of a schedule.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "amortize: the figures of this loan do not fit whole cents in 64-bit "
                       "integers; nothing is written\n");
}
