#include "dialogue.h"

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "expected_messages.h"
#include "full_disk.h"
#include "test_support.h"

namespace {

struct dialogue_run {
    int status;
    std::string out;
    std::string err;
    std::string unread;
};

// What is typed at a terminal: the program gets a line a read, only once it
// asks, so nothing shows as typed ahead of a prompt unless it was on the
// line before.
class typed_lines : public std::streambuf {
public:
    explicit typed_lines(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (given_ == text_.size())
            return traits_type::eof();
        const std::size_t line_end = std::min(text_.find('\n', given_), text_.size() - 1) + 1;
        char* const first = &text_[given_];
        setg(first, first, first + (line_end - given_));
        given_ = line_end;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    std::size_t given_ = 0;
};

dialogue_run run(const std::string& typed, const console& where = console())
{
    typed_lines at_keyboard(typed);
    std::istringstream piped(typed);
    std::istream in(where.input_is_terminal ? static_cast<std::streambuf*>(&at_keyboard)
                                            : piped.rdbuf());
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_dialogue(in, out, err, where);
    in.clear();
    std::string rest;
    std::getline(in, rest, '\0');
    return {status, out.str(), err.str(), rest};
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

constexpr char amount_prompt[] = "Input the total loan amount xxxx.xx:\n $";
constexpr char rate_prompt[] = "\nInput your interest rate x.xx% :\n %";
constexpr char years_prompt[] = "\nInput your number of years:\n";

console at_terminal()
{
    console where;
    where.input_is_terminal = true;
    where.typing_shows = true;
    where.errors_show_with_output = true;
    return where;
}

TEST(dialogue, a_payment_that_cannot_be_computed_asks_again_from_the_answer_to_change)
{
    struct row {
        const char* typed;
        const char* message;
        const char* asked_again; // the first prompt asked a second time
        const char* not_again;   // a prompt asked only once, or none
    };
    const row rows[] = {
        {"100000 6 20000 ignored\n30\n",
         "amortize: no monthly payment can be computed for a term this long at this rate; the "
         "longest is 209 years\n",
         years_prompt, rate_prompt},
        {"1e308 2400 1\n100 12 1\n",
         "amortize: no monthly payment can be computed for an amount this large at this rate "
         "and term; type a smaller amount\n",
         amount_prompt, nullptr},
        {"100 1e300 1\n12 1\n",
         "amortize: no monthly payment can be computed at this rate for any term; type a "
         "smaller rate\n",
         rate_prompt, amount_prompt},
        {"100 -1800 1\n12 1\n",
         "amortize: at a yearly rate of -1200 % or less a month's interest takes the whole "
         "balance or more; type a rate above -1200\n",
         rate_prompt, amount_prompt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        const dialogue_run done = run(r.typed, at_terminal());
        EXPECT_EQ(done.status, 0);
        EXPECT_EQ(done.err, r.message);
        EXPECT_EQ(count(done.out, r.asked_again), 2u);
        if (r.not_again != nullptr) {
            EXPECT_EQ(count(done.out, r.not_again), 1u);
        }
        EXPECT_NE(done.out.find("Your monthly payment is: $"), std::string::npos);
        // From a pipe, the same figures end the run.
        const dialogue_run piped = run(r.typed);
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.err, r.message);
        EXPECT_EQ(piped.out.find("payment"), std::string::npos);
    }
}

TEST(dialogue, a_message_starts_its_own_line_only_where_a_prompt_is_left_open)
{
    struct row {
        const char* name;
        std::string typed;
        console where;
        std::string err;
    };
    console piped_to_screen; // echo 1,500 | amortize
    piped_to_screen.errors_show_with_output = true;
    const std::string refused = std::string("amortize: \"1,500\" is not a number") + amount_hint +
                                "\n";
    const std::string ended = "amortize: the input ended before the interest rate was given\n";
    const row rows[] = {
        {"refused, answers piped, screen shared", "1,500\n", piped_to_screen, "\n" + refused},
        {"refused, all on a pipe", "1,500\n", console(), refused},
        // The ENTER that sent the answer has ended the prompt's line.
        {"refused, typed at the terminal", "1,500\n100 12 1\n", at_terminal(), refused},
        // Typed on the line before, its ENTER echoed before the prompt showed.
        {"refused, typed ahead of its prompt", "100 abc\n", at_terminal(),
         std::string("\namortize: \"abc\" is not a number") + rate_hint + "\n"},
        {"refused, typed ahead with more after it", "100 abc 1\n", at_terminal(),
         std::string("\namortize: \"abc\" is not a number") + rate_hint + "\n"},
        {"input ends at the open prompt", "100\n", at_terminal(), "\n" + ended},
        {"input ends, all on a pipe", "100\n", console(), ended},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const dialogue_run done = run(r.typed, r.where);
        EXPECT_EQ(done.err.substr(0, r.err.size()), r.err);
    }
}

// Input whose every read fails, as reading a folder does.
class failing_input : public std::streambuf {
protected:
    int_type underflow() override
    {
        throw std::system_error(EISDIR, std::generic_category(), "read");
    }
};

TEST(dialogue, a_read_that_fails_is_not_the_end_of_input)
{
    failing_input broken;
    std::istream in(&broken);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_dialogue(in, out, err, console()), 1);
    EXPECT_EQ(err.str(), "amortize: read error: Is a directory\n");
    EXPECT_EQ(out.str(), amount_prompt);
}

TEST(dialogue, a_prompt_that_cannot_be_written_ends_the_run_before_any_read)
{
    full_disk disk;
    std::ostream out(&disk);
    out.exceptions(std::ios::badbit); // the reason comes through, as from a file
    std::istringstream in("100 12 1\n\n\n\n");
    std::ostringstream err;
    EXPECT_EQ(run_dialogue(in, out, err, at_terminal()), 1);
    EXPECT_EQ(err.str(), "amortize: write error: No space left on device\n");
    EXPECT_EQ(in.tellg(), 0);
    // A stream that fails without a reason still fails the run.
    full_disk quiet;
    std::ostream silent(&quiet);
    std::istringstream typed("100 12 1\n");
    std::ostringstream said;
    EXPECT_EQ(run_dialogue(typed, silent, said, at_terminal()), 1);
    EXPECT_EQ(said.str().rfind("amortize: write error: ", 0), 0u);
}

TEST(dialogue, whole_run_from_a_pipe_ends_with_the_closing_line)
{
    const dialogue_run done = run("100\n12\n1\n");
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.err, "");
    EXPECT_EQ(count(done.out, "Year 1/ Month "), 12u);
    const std::string closing = "\n press ENTER to continue\nDone. Press ENTER to quit\n";
    EXPECT_EQ(done.out.substr(done.out.size() - closing.size()), closing);
}

} // namespace
