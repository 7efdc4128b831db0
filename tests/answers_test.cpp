#include "answers.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "expected_messages.h"

namespace {

const char* name(question asked)
{
    return asked == question::amount ? "amount" : asked == question::rate ? "rate" : "years";
}

const char* expected_hint(question asked)
{
    return asked == question::amount ? amount_hint
           : asked == question::rate ? rate_hint
                                     : years_hint;
}

std::string rest_of(std::istream& in)
{
    in.clear();
    std::string rest;
    std::getline(in, rest, '\0');
    return rest;
}

TEST(answers, accepts_numbers_spelled_in_full)
{
    struct row {
        question asked;
        const char* typed;
        double number;
        int whole;
        const char* left; // what the next read sees
    };
    const double smallest = std::numeric_limits<double>::denorm_min();
    const row rows[] = {
        {question::amount, "1500.00\n", 1500.0, 0, "\n"},
        {question::amount, "\n\n  \t 100 12 30\n", 100.0, 0, " 12 30\n"},
        {question::amount, "+5", 5.0, 0, ""},
        {question::amount, "-100.5", -100.5, 0, ""},
        {question::amount, ".5 ", 0.5, 0, " "},
        {question::amount, "5.\n", 5.0, 0, "\n"},
        {question::amount, "0", 0.0, 0, ""},
        {question::amount, "1E+3\r\n", 1000.0, 0, "\r\n"},
        {question::amount, "2.5e-3", 0.0025, 0, ""},
        {question::amount, "4.9e-324", smallest, 0, ""}, // subnormal, but not zero
        {question::amount, "0e-999", 0.0, 0, ""},        // zero digits are no underflow
        {question::rate, "6.5%\n1\n", 6.5, 0, "\n1\n"},
        {question::rate, "6.5\n", 6.5, 0, "\n"},
        {question::rate, "-12", -12.0, 0, ""},
        {question::rate, "1e-20%", 1e-20, 0, ""},
        {question::years, "30\n", 0.0, 30, "\n"},
        {question::years, "+030 ", 0.0, 30, " "},
        {question::years, "1", 0.0, 1, ""},
        {question::years, "178956970", 0.0, most_years, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << name(r.asked) << " " << testing::PrintToString(r.typed));
        std::istringstream in(r.typed);
        const answer got = read_answer(in, r.asked);
        ASSERT_EQ(got.status, answer_status::accepted) << got.problem;
        if (r.asked == question::years)
            EXPECT_EQ(got.whole, r.whole);
        else
            EXPECT_EQ(got.number, r.number);
        EXPECT_EQ(rest_of(in), r.left);
    }
}

TEST(answers, refuses_what_is_not_a_number_in_full)
{
    struct row {
        question asked;
        std::string typed;
        std::string fault; // the answer as shown and what is wrong with it
    };
    const row rows[] = {
        {question::amount, "1,500", "\"1,500\" is not a number"},
        {question::amount, "$100", "\"$100\" is not a number"},
        {question::amount, "abc", "\"abc\" is not a number"},
        {question::amount, "5e", "\"5e\" is not a number"},
        {question::amount, "5e+", "\"5e+\" is not a number"},
        {question::amount, ".", "\".\" is not a number"},
        {question::amount, "-", "\"-\" is not a number"},
        {question::amount, "1.2.3", "\"1.2.3\" is not a number"},
        {question::amount, "nan", "\"nan\" is not a number"},
        {question::amount, "inf", "\"inf\" is not a number"},
        {question::amount, "-infinity", "\"-infinity\" is not a number"},
        {question::amount, "0x10", "\"0x10\" is not a number"},
        {question::amount, "100%", "\"100%\" is not a number"},
        {question::amount, "1e400", "\"1e400\" is too large"},
        {question::amount, "-1e400", "\"-1e400\" is too large"},
        {question::amount, "1e-400", "\"1e-400\" is too small"},
        {question::amount, "2e-324", "\"2e-324\" is too small"},
        {question::rate, "6.5%%", "\"6.5%%\" is not a number"},
        {question::rate, "%", "\"%\" is not a number"},
        {question::rate, "%6.5", "\"%6.5\" is not a number"},
        {question::rate, "1e999%", "\"1e999%\" is too large"},
        {question::years, "1.5", "\"1.5\" is not a whole number"},
        {question::years, "1e2", "\"1e2\" is not a whole number"},
        {question::years, "30%", "\"30%\" is not a whole number"},
        {question::years, "+", "\"+\" is not a whole number"},
        {question::years, "0", "\"0\" is out of range"},
        {question::years, "-0", "\"-0\" is out of range"},
        {question::years, "-1", "\"-1\" is out of range"},
        {question::years, "178956971", "\"178956971\" is out of range"},
        {question::years, "99999999999", "\"99999999999\" is out of range"},
        {question::years, "99999999999999999999999999", "\"99999999999999999999999999\" is out of range"},
        // What a message shows is quoted, escaped and cut, so no answer can
        // drive the terminal or hide the rest of the line.
        {question::amount, std::string("\0\0" "100", 5), "\"\\x00\\x00100\" is not a number"},
        {question::amount, "\x1b[2J\x7f\xc3\xa9\"\\", "\"\\x1b[2J\\x7f\\xc3\\xa9\\\"\\\\\" is not a number"},
        {question::amount, std::string(41, '7') + "x",
         "\"" + std::string(40, '7') + "\"... is not a number"},
        {question::amount, std::string(40, '7') + "x",
         "\"" + std::string(40, '7') + "\"... is not a number"},
        {question::amount, std::string(39, '7') + "x",
         "\"" + std::string(39, '7') + "x\" is not a number"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << name(r.asked) << " " << testing::PrintToString(r.typed));
        std::istringstream in(r.typed + " next");
        const answer got = read_answer(in, r.asked);
        EXPECT_EQ(got.status, answer_status::refused);
        EXPECT_EQ(got.problem, r.fault + expected_hint(r.asked));
        // The whole word is taken, nothing after it.
        EXPECT_EQ(rest_of(in), " next");
    }
}

TEST(answers, a_word_past_the_limit_is_refused_as_it_stands)
{
    // A number this long would be a valid double; the length alone refuses it.
    const std::string digits(longest_answer + 1000, '1');
    for (question asked : {question::amount, question::rate, question::years}) {
        SCOPED_TRACE(name(asked));
        std::istringstream in(digits + "\n");
        const answer got = read_answer(in, asked);
        EXPECT_EQ(got.status, answer_status::refused);
        EXPECT_EQ(got.problem.rfind("\"" + std::string(40, '1') + "\"... is too long; ", 0), 0u)
            << got.problem;
        // No more of it was taken than one character past the limit.
        EXPECT_EQ(rest_of(in), std::string(999, '1') + "\n");
    }
    // A number written out in full may take every character of the limit.
    std::istringstream in(std::string(longest_answer - 2, '0') + ".5\n");
    EXPECT_EQ(read_answer(in, question::amount).status, answer_status::accepted);
}

TEST(answers, no_word_before_the_end_of_input_is_no_answer)
{
    for (const char* typed : {"", "\n", "  \n\t\n  "}) {
        SCOPED_TRACE(testing::PrintToString(typed));
        std::istringstream in(typed);
        EXPECT_EQ(read_answer(in, question::rate).status, answer_status::no_more_input);
    }
}

TEST(answers, a_pause_takes_one_whole_line)
{
    struct row {
        const char* typed;
        const char* left;
    };
    const row rows[] = {
        {"\nnext\n", "next\n"},
        {"abc\nnext\n", "next\n"},
        {" \n\n", "\n"},
        {"no line break", ""},
        {"", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.typed));
        std::istringstream in(r.typed);
        pause(in);
        EXPECT_EQ(rest_of(in), r.left);
    }
    // At the end of input every pause returns at once.
    std::istringstream ended("");
    for (int page = 0; page < 3; ++page)
        pause(ended);
    EXPECT_TRUE(ended.eof());
}

} // namespace
