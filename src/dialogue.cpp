#include "dialogue.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "answers.h"
#include "loan_math.h"
#include "money.h"
#include "schedule.h"

namespace {

const char* prompt(question asked)
{
    switch (asked) {
    case question::amount:
        return "Input the total loan amount xxxx.xx:\n $";
    case question::rate:
        return "\nInput your interest rate x.xx% :\n %";
    case question::years:
        break;
    }
    return "\nInput your number of years:\n";
}

class dialogue {
public:
    dialogue(std::istream& in, std::ostream& out, std::ostream& err, const console& where)
        : in_(in), out_(out), err_(err), where_(where)
    {
    }

    int run();

    // A read that fails (standard input a directory, or closed) is no end of
    // input: the stream's buffer throws, and the stream passes it on.
    int read_error(const std::system_error& failure)
    {
        return fail("read error: " + failure.code().message(), prompt_open_);
    }

private:
    // One line on the error stream. Where it shares the screen with a prompt
    // that nothing typed has ended, it starts on a line of its own.
    int fail(const std::string& why, bool prompt_open = false)
    {
        out_.flush();
        if (prompt_open && where_.errors_show_with_output)
            err_ << '\n';
        err_ << "amortize: " << why << '\n';
        return 1;
    }

    // A full disk, or a terminal gone, must not pass for success.
    int write_error()
    {
        const int error = errno;
        return fail(std::string("write error: ") + std::strerror(error));
    }

    // Asks until the answer can be used. At a terminal a refused answer is
    // explained and asked again; from a pipe or a file it ends the run, since
    // the answers after it would answer the wrong questions.
    int ask(question asked, loan_answers& answers);

    // Asks the questions from `first` on; 0, or the exit status to end with.
    int ask_from(question first, loan_answers& answers);

    int write_payment_and_schedule(const loan_answers& answers, double annual_rate,
                                   double payment);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    const console& where_;
    bool prompt_open_ = false; // a prompt waits on its own line for the answer
};

int dialogue::ask(question asked, loan_answers& answers)
{
    const char* text = prompt(asked);
    // Only the dollar and percent prompts leave their line open for the answer.
    const bool open_line = text[std::strlen(text) - 1] != '\n';
    for (;;) {
        // What was typed before the prompt showed does not end its line.
        const std::streamsize typed_before = std::max<std::streamsize>(in_.rdbuf()->in_avail(), 0);
        out_ << text;
        if (!shown_before_waiting(out_, in_))
            return write_error();
        prompt_open_ = open_line;
        const answer got = read_answer(in_, asked);
        prompt_open_ = false;
        const bool line_typed = where_.typing_shows && got.after_line_break &&
                                static_cast<std::streamsize>(got.blanks) > typed_before;
        switch (got.status) {
        case answer_status::accepted:
            store(got, asked, answers);
            return 0;
        case answer_status::no_more_input:
            // Ctrl-D does not echo a line break; ENTER does.
            return fail(std::string("the input ended before ") + subject(asked) + " was given",
                        open_line && !line_typed);
        case answer_status::refused:
            // At a terminal, the ENTER that sent the answer has ended the line.
            fail(got.problem, open_line && !where_.typing_shows);
            if (!where_.input_is_terminal)
                return 1;
            // The rest of the refused line goes with it, as a pause takes it.
            pause(in_);
            break;
        }
    }
}

int dialogue::ask_from(question first, loan_answers& answers)
{
    for (question asked : {question::amount, question::rate, question::years}) {
        if (asked < first)
            continue;
        if (const int status = ask(asked, answers))
            return status;
    }
    return 0;
}

int dialogue::run()
{
    loan_answers answers;
    question first = question::amount;
    for (;;) {
        if (const int status = ask_from(first, answers))
            return status;
        const double annual_rate = answers.rate_percent * one_hundredth;
        const double payment = monthly_payment(answers.amount, answers.years, annual_rate);
        if (std::isfinite(payment))
            return write_payment_and_schedule(answers, annual_rate, payment);
        const payment_refusal why = refuse_payment(annual_rate, answers.years);
        fail(why.problem);
        if (!where_.input_is_terminal)
            return 1;
        // Whatever else was typed on the line would answer the wrong question.
        pause(in_);
        first = why.to_change;
    }
}

int dialogue::write_payment_and_schedule(const loan_answers& answers, double annual_rate,
                                         double payment)
{
    char figure[money_text_size];
    out_ << "Your monthly payment is: $";
    out_.write(figure, format_money(figure, figure + sizeof figure, payment) - figure);
    out_ << "\n";
    out_ << "\n press ENTER to see the Amortization Schedule\n";
    // The first pause takes what is left of the years' line; the second one
    // waits for the user.
    for (int wait = 0; wait < 2; ++wait) {
        if (!shown_before_waiting(out_, in_))
            return write_error();
        pause(in_);
    }

    const loan_months months(answers.amount, annual_rate, answers.years, payment);
    switch (write_schedule(out_, in_, months)) {
    case pages_end::done:
        break;
    case pages_end::not_finite:
        return fail("the balance grows beyond any number that can be printed; the schedule "
                    "stops here");
    case pages_end::write_failed:
        // No one is to be kept waiting at a closing line that could not be shown.
        return write_error();
    }

    out_ << "Done. Press ENTER to quit\n";
    if (!shown_before_waiting(out_, in_))
        return write_error();
    pause(in_);
    if (!out_.flush())
        return write_error();
    return 0;
}

} // namespace

int run_dialogue(std::istream& in, std::ostream& out, std::ostream& err, const console& where)
{
    const std::ios::iostate thrown = in.exceptions();
    in.exceptions(std::ios::badbit);
    dialogue run(in, out, err, where);
    int status = 1;
    try {
        status = run.run();
    } catch (const std::system_error& failure) {
        status = run.read_error(failure);
    }
    in.exceptions(thrown);
    return status;
}
