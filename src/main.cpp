#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "answers.h"
#include "loan_math.h"
#include "money.h"
#include "schedule.h"

namespace {

// Standard output's buffer: a long schedule on a pipe goes out in writes of
// this size. Before a read that may wait, the tie flushes it whatever it holds.
// Static, as it must outlive main: stdio flushes it at exit. (Given no buffer,
// glibc would ignore the size and take the file's block size.)
char output_buffer[std::size_t{1} << 16];

// One line on standard error; std::cerr is tied to std::cout, so what the
// program printed before stands above it.
int fail(const std::string& why)
{
    std::cerr << "amortize: " << why << '\n';
    return 1;
}

// A full disk must not pass for success.
int write_error()
{
    return fail(std::string("write error: ") + std::strerror(errno));
}

// Asks until the answer can be used. At a terminal a refused answer is
// explained and asked again; from a pipe or a file it ends the run, since the
// answers after it would answer the wrong questions.
bool ask(const char* prompt, question asked, bool at_terminal, answer& got)
{
    for (;;) {
        // std::cin is tied to std::cout: the prompt is flushed before a read waits.
        std::cout << prompt;
        got = read_answer(std::cin, asked);
        switch (got.status) {
        case answer_status::accepted:
            return true;
        case answer_status::no_more_input:
            fail(std::string("the input ended before ") + subject(asked) + " was given");
            return false;
        case answer_status::refused:
            fail(got.problem);
            if (!at_terminal)
                return false;
            // The rest of the refused line goes with it, as a pause takes it.
            pause(std::cin);
            break;
        }
    }
}

} // namespace

int main()
{
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const bool at_terminal = isatty(STDIN_FILENO) == 1;
    answer got;

    if (!ask("Input the total loan amount xxxx.xx:\n $", question::amount, at_terminal, got))
        return 1;
    double balance = got.number;
    if (!ask("\nInput your interest rate x.xx% :\n %", question::rate, at_terminal, got))
        return 1;
    double annual_rate = got.number;
    if (!ask("\nInput your number of years:\n", question::years, at_terminal, got))
        return 1;
    const int years = got.whole;

    annual_rate = annual_rate * one_hundredth;
    const double payment = monthly_payment(balance, years, annual_rate);
    if (!std::isfinite(payment))
        return fail("no monthly payment can be computed for these figures");

    char figure[money_text_size];
    std::cout << "Your monthly payment is: $";
    std::cout.write(figure, format_money(figure, figure + sizeof figure, payment) - figure);
    std::cout << "\n";
    std::cout << "\n press ENTER to see the Amortization Schedule\n";
    // The first pause takes what is left of the years' line; the second one
    // waits for the user.
    pause(std::cin);
    pause(std::cin);

    if (!write_schedule(std::cout, std::cin, balance, annual_rate, years, payment))
        return fail("the balance grows beyond any number that can be printed; the schedule "
                    "stops here");
    // No one is to be kept waiting at a closing line that could not be shown.
    if (!std::cout)
        return write_error();

    std::cout << "Done. Press ENTER to quit\n";
    pause(std::cin);

    if (!std::cout.flush())
        return write_error();
    return 0;
}
