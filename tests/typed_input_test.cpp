/*
 * Feeds text through string streams to the reader of typed answers and checks its verdict, the
 * message of a refusal and what is left unread. The leftover matters because several answers may
 * share a line: one character too many or too few would spoil the next read. Tables of rows drive
 * most tests, with a trace that names the failing row. read_answer takes one word per call and
 * rest_of then drains the same stream, so the leftover is checked last. The wait for ENTER is
 * tested apart, as it takes lines rather than words.
 */
#include "typed_input.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "expected_messages.h"
#include "test_support.h"

namespace {

// The problem of a refused answer, or nothing where it was accepted.
std::string problem_of(const typed_answer& got)
{
    // get_if gives null when the verdict holds something other than a problem, so an accepted
    // answer yields an empty string rather than an exception.
    const problem* refused = std::get_if<problem>(&got.verdict);
    return refused != nullptr ? refused->message : std::string();
}

const char* name(figure asked)
{
    return asked == figure::amount ? "amount" : asked == figure::rate ? "rate" : "years";
}

// The advice that closes a refusal depends on the figure asked, not on the fault, so the table of
// refusals holds only the fault and this supplies the rest.
const char* expected_hint(figure asked)
{
    return asked == figure::amount ? amount_hint
           : asked == figure::rate ? rate_hint
                                     : years_hint;
}

TEST(typed_input, accepts_numbers_spelled_in_full)
{
    // Amounts and rates are compared through number, years through whole; the field that does not
    // apply is 0 and is not looked at.
    struct row {
        figure asked;
        const char* typed;
        double number;
        int whole;
        const char* left; // what the next read sees
    };
    // About 4.94e-324: the typed 4.9e-324 rounds to it and is accepted, while 2e-324, among the
    // refusals below, is less than half of it and would round to zero.
    const double smallest = std::numeric_limits<double>::denorm_min();
    // Blanks and line ends before a word are skipped, but those after it stay: the second row
    // gives 100 and leaves " 12 30\n" for the next answers. One % is taken as part of a rate. The
    // last row is the longest term: 178956970 x 12 = 2147483640 still fits a 32-bit int, and one
    // year more does not.
    const row rows[] = {
        {figure::amount, "1500.00\n", 1500.0, 0, "\n"},
        {figure::amount, "\n\n  \t 100 12 30\n", 100.0, 0, " 12 30\n"},
        {figure::amount, "+5", 5.0, 0, ""},
        {figure::amount, "-100.5", -100.5, 0, ""},
        {figure::amount, ".5 ", 0.5, 0, " "},
        {figure::amount, "5.\n", 5.0, 0, "\n"},
        {figure::amount, "0", 0.0, 0, ""},
        {figure::amount, "1E+3\r\n", 1000.0, 0, "\r\n"},
        {figure::amount, "2.5e-3", 0.0025, 0, ""},
        {figure::amount, "4.9e-324", smallest, 0, ""}, // subnormal, but not zero
        {figure::amount, "0e-999", 0.0, 0, ""},        // zero digits are no underflow
        {figure::rate, "6.5%\n1\n", 6.5, 0, "\n1\n"},
        {figure::rate, "6.5\n", 6.5, 0, "\n"},
        {figure::rate, "-12", -12.0, 0, ""},
        {figure::rate, "1e-20%", 1e-20, 0, ""},
        {figure::years, "30\n", 0.0, 30, "\n"},
        {figure::years, "+030 ", 0.0, 30, " "},
        {figure::years, "1", 0.0, 1, ""},
        {figure::years, "178956970", 0.0, most_years, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << name(r.asked) << " " << testing::PrintToString(r.typed));
        std::istringstream in(r.typed);
        const typed_answer got = read_answer(in, r.asked);
        // Has to end the test on a refusal, since std::get<answer> below throws when the verdict
        // holds a problem.
        ASSERT_EQ(got.status, typed_answer::accepted) << problem_of(got);
        if (r.asked == figure::years)
            EXPECT_EQ(std::get<answer>(got.verdict).whole, r.whole);
        else
            EXPECT_EQ(std::get<answer>(got.verdict).number, r.number);
        EXPECT_EQ(rest_of(in), r.left);
    }
}

TEST(typed_input, refuses_what_is_not_a_number_in_full)
{
    struct row {
        figure asked;
        // Not a const char*, because one row contains NUL bytes, at which a C string would end.
        std::string typed;
        std::string fault; // the answer as shown and what is wrong with it
    };
    // The cut comes after 40 characters: 39 sevens and an x are shown whole, while 40 sevens and
    // an x lose the x and get "..." after the closing quote.
    const row rows[] = {
        {figure::amount, "1,500", "\"1,500\" is not a number"},
        {figure::amount, "$100", "\"$100\" is not a number"},
        {figure::amount, "abc", "\"abc\" is not a number"},
        {figure::amount, "5e", "\"5e\" is not a number"},
        {figure::amount, "5e+", "\"5e+\" is not a number"},
        {figure::amount, ".", "\".\" is not a number"},
        {figure::amount, "-", "\"-\" is not a number"},
        {figure::amount, "1.2.3", "\"1.2.3\" is not a number"},
        {figure::amount, "nan", "\"nan\" is not a number"},
        {figure::amount, "inf", "\"inf\" is not a number"},
        {figure::amount, "-infinity", "\"-infinity\" is not a number"},
        {figure::amount, "0x10", "\"0x10\" is not a number"},
        {figure::amount, "100%", "\"100%\" is not a number"},
        {figure::amount, "1e400", "\"1e400\" is too large"},
        {figure::amount, "-1e400", "\"-1e400\" is too large"},
        {figure::amount, "1e-400", "\"1e-400\" is too small"},
        {figure::amount, "2e-324", "\"2e-324\" is too small"},
        {figure::rate, "6.5%%", "\"6.5%%\" is not a number"},
        {figure::rate, "%", "\"%\" is not a number"},
        {figure::rate, "%6.5", "\"%6.5\" is not a number"},
        {figure::rate, "1e999%", "\"1e999%\" is too large"},
        {figure::years, "1.5", "\"1.5\" is not a whole number"},
        {figure::years, "1e2", "\"1e2\" is not a whole number"},
        {figure::years, "30%", "\"30%\" is not a whole number"},
        {figure::years, "+", "\"+\" is not a whole number"},
        {figure::years, "0", "\"0\" is out of range"},
        {figure::years, "-0", "\"-0\" is out of range"},
        {figure::years, "-1", "\"-1\" is out of range"},
        {figure::years, "178956971", "\"178956971\" is out of range"},
        {figure::years, "99999999999", "\"99999999999\" is out of range"},
        {figure::years, "99999999999999999999999999", "\"99999999999999999999999999\" is out of range"},
        // What a message shows is quoted, escaped and cut, so no answer can
        // drive the terminal or hide the rest of the line.
        {figure::amount, std::string("\0\0" "100", 5), "\"\\x00\\x00100\" is not a number"},
        {figure::amount, "\x1b[2J\x7f\xc3\xa9\"\\", "\"\\x1b[2J\\x7f\\xc3\\xa9\\\"\\\\\" is not a number"},
        {figure::amount, std::string(41, '7') + "x",
         "\"" + std::string(40, '7') + "\"... is not a number"},
        {figure::amount, std::string(40, '7') + "x",
         "\"" + std::string(40, '7') + "\"... is not a number"},
        {figure::amount, std::string(39, '7') + "x",
         "\"" + std::string(39, '7') + "x\" is not a number"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << name(r.asked) << " " << testing::PrintToString(r.typed));
        // The added word shows that a refusal stops at the blank, even where the fault lies at the
        // first character, as in "$100".
        std::istringstream in(r.typed + " next");
        const typed_answer got = read_answer(in, r.asked);
        EXPECT_EQ(got.status, typed_answer::refused);
        EXPECT_EQ(problem_of(got), r.fault + expected_hint(r.asked));
        // The whole word is taken, nothing after it.
        EXPECT_EQ(rest_of(in), " next");
    }
}

TEST(typed_input, a_word_past_the_limit_is_refused_as_it_stands)
{
    // A number this long would be a valid double; the length alone refuses it.
    const std::string digits(longest_answer + 1000, '1');
    for (figure asked : {figure::amount, figure::rate, figure::years}) {
        SCOPED_TRACE(name(asked));
        std::istringstream in(digits + "\n");
        // Reading stops at longest_answer + 1 characters, so 999 of the 1000 extra digits must
        // remain. All three figures expect the same fault, so length is judged ahead of a figure's
        // own range.
        const typed_answer got = read_answer(in, asked);
        EXPECT_EQ(got.status, typed_answer::refused);
        // rfind from position 0 tests for a prefix, so the wording after "too long; " is left open
        // here.
        EXPECT_EQ(problem_of(got).rfind("\"" + std::string(40, '1') + "\"... is too long; ", 0), 0u)
            << problem_of(got);
        // No more of it was taken than one character past the limit.
        EXPECT_EQ(rest_of(in), std::string(999, '1') + "\n");
    }
    // A number written out in full may take every character of the limit.
    std::istringstream in(std::string(longest_answer - 2, '0') + ".5\n");
    // The two characters of ".5" bring the word to exactly longest_answer, the last length
    // accepted.
    EXPECT_EQ(read_answer(in, figure::amount).status, typed_answer::accepted);
}

TEST(typed_input, no_word_before_the_end_of_input_is_no_answer)
{
    // Blanks alone must not count as an empty answer: the status differs from refused, so a caller
    // can tell the end of input from something worth asking again.
    for (const char* typed : {"", "\n", "  \n\t\n  "}) {
        SCOPED_TRACE(testing::PrintToString(typed));
        std::istringstream in(typed);
        EXPECT_EQ(read_answer(in, figure::rate).status, typed_answer::no_more_input);
    }
}

TEST(typed_input, a_wait_for_enter_takes_one_whole_line)
{
    struct row {
        const char* typed;
        const char* left;
    };
    // Only the first line end is taken. In " \n\n" the second one stays for the next wait;
    // skipping blanks instead would let one ENTER pass two pages.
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
        wait_for_enter(in);
        EXPECT_EQ(rest_of(in), r.left);
    }
    // At the end of input every wait returns at once.
    std::istringstream ended("");
    // The first wait leaves the stream ended, so the later two start on a stream that can give
    // nothing more.
    for (int page = 0; page < 3; ++page)
        wait_for_enter(ended);
    EXPECT_TRUE(ended.eof());
}

} // namespace
