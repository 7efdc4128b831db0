#include "dialogue.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <variant>

#include "loan.h"
#include "messages.h"
#include "output_buffer.h"
#include "pages.h"
#include "typed_input.h"

namespace {

const char* prompt(figure asked)
{
    switch (asked) {
    case figure::amount:
        return "Input the total loan amount xxxx.xx:\n $";
    case figure::rate:
        return "\nInput your interest rate x.xx% :\n %";
    case figure::years:
        break;
    }
    return "\nInput your number of years:\n";
}

constexpr figure questions[] = {figure::amount, figure::rate, figure::years};

class dialogue {
public:
    dialogue(std::istream& in, std::ostream& out, std::ostream& err, const console& where)
        : in_(in), out_(out), err_(err), where_(where)
    {
    }

    // The whole run; its exit status.
    int run();

    // One line on the error stream; the exit status 1. Where the line would
    // share the screen with a prompt that nothing typed has ended, it starts
    // on a line of its own.
    int fail(const std::string& why, bool prompt_open);

    bool prompt_open() const { return prompt_open_; }

private:
    // Asks until the answer can be used; 0, or the exit status to end with.
    // At a terminal a refused answer is explained and asked again; from a
    // pipe or a file it ends the run, since the answers after it would answer
    // the wrong questions.
    int ask(figure asked, loan_figures& loan);

    // Asks the questions from `first` on, then works out the payment, until
    // there is one; 0, or the exit status to end with.
    int ask_loan(loan_figures& loan, double& payment);

    // The payment line and its waits; the pages and the closing line.
    void show_payment(double payment);
    int show_pages(const loan_figures& loan, double payment);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    const console& where_;
    output_buffer text_{out_};
    bool prompt_open_ = false; // a prompt waits on its own line for the answer
};

int dialogue::fail(const std::string& why, bool prompt_open)
{
    try {
        text_.flush_all();
    } catch (const output_failure&) {
        // The message below says what went wrong first; this is only its echo.
    }
    if (prompt_open && where_.errors_show_with_output)
        err_ << '\n';
    tell(err_, why);
    return 1;
}

int dialogue::ask(figure asked, loan_figures& loan)
{
    const char* text = prompt(asked);
    // Only the dollar and percent prompts leave their line open for the answer.
    const bool open_line = text[std::strlen(text) - 1] != '\n';
    for (;;) {
        // What was typed before the prompt showed does not end its line.
        const std::size_t typed_before =
            static_cast<std::size_t>(std::max<std::streamsize>(in_.rdbuf()->in_avail(), 0));
        text_.put(text);
        text_.show_before_waiting(in_);
        prompt_open_ = open_line;
        const typed_answer got = read_answer(in_, asked);
        prompt_open_ = false;
        // Whether the line break that ended the blanks, or the word, echoed
        // after the prompt, and so ended the prompt's line on the screen.
        const bool blanks_typed_after = where_.typing_shows && got.after_line_break &&
                                        got.blanks > typed_before;
        const bool word_typed_after =
            where_.typing_shows && got.blanks + got.word_length >= typed_before;
        switch (got.status) {
        case typed_answer::accepted:
            set_figure(loan, asked, std::get<answer>(got.verdict));
            return 0;
        case typed_answer::no_more_input:
            // Ctrl-D does not echo a line break; ENTER does.
            return fail(std::string("the input ended before ") + figure_name(asked) +
                            " was given",
                        open_line && !blanks_typed_after);
        case typed_answer::refused:
            // At a terminal, the ENTER that sent the answer has ended the
            // line, unless it was typed before the prompt showed.
            fail(std::get<problem>(got.verdict).message, open_line && !word_typed_after);
            if (!where_.input_is_terminal)
                return 1;
            // The rest of the refused line goes with it.
            wait_for_enter(in_);
            break;
        }
    }
}

int dialogue::ask_loan(loan_figures& loan, double& payment)
{
    figure first = figure::amount;
    for (;;) {
        for (const figure asked : questions) {
            if (asked < first)
                continue;
            if (const int status = ask(asked, loan))
                return status;
        }
        const auto worked_out = payment_of(loan);
        std::optional<payment_refusal> refused;
        if (const double* level = std::get_if<double>(&worked_out)) {
            payment = *level;
            refused = refuse_imprecise(loan);
            if (!refused)
                return 0;
        }
        const payment_refusal& why =
            refused ? *refused : std::get<payment_refusal>(worked_out);
        fail(why.problem, false);
        if (!where_.input_is_terminal)
            return 1;
        // Whatever else was typed on the line would answer the wrong question.
        wait_for_enter(in_);
        first = why.to_change;
    }
}

void dialogue::show_payment(double payment)
{
    char figure_text[money_text_size];
    text_.put("Your monthly payment is: $");
    text_.put(std::string_view(
        figure_text,
        static_cast<std::size_t>(
            format_money(figure_text, figure_text + sizeof figure_text, payment) -
            figure_text)));
    text_.put("\n\n press ENTER to see the Amortization Schedule\n");
    // The first wait takes what is left of the years' line; the second one
    // waits for the user.
    for (int wait = 0; wait < 2; ++wait) {
        text_.show_before_waiting(in_);
        wait_for_enter(in_);
    }
}

int dialogue::show_pages(const loan_figures& loan, double payment)
{
    loan_plan<double> plan;
    plan.amount = loan.amount;
    plan.rate_percent = loan.rate_percent;
    plan.term_periods = loan.years * months_per_year;
    plan.payment = payment;
    if (write_pages(text_, in_, period_rows<booking::unrounded>(plan)) == pages_end::not_finite)
        return fail("the balance grows beyond any number that can be printed; the schedule "
                    "stops here",
                    false);
    text_.put("Done. Press ENTER to quit\n");
    text_.show_before_waiting(in_);
    wait_for_enter(in_);
    text_.flush_all();
    return 0;
}

int dialogue::run()
{
    loan_figures loan;
    double payment = 0.0;
    if (const int status = ask_loan(loan, payment))
        return status;
    show_payment(payment);
    return show_pages(loan, payment);
}

} // namespace

int run_dialogue(std::istream& in, std::ostream& out, std::ostream& err, const console& where)
{
    // A read that fails (standard input a folder, or closed) is no end of
    // input: the stream's buffer throws, and the stream passes it on.
    const std::ios::iostate thrown = in.exceptions();
    in.exceptions(std::ios::badbit);
    dialogue run(in, out, err, where);
    int status = 1;
    try {
        status = run.run();
    } catch (const output_failure& failure) {
        // A full disk, or a terminal gone, must not pass for success; no one
        // is kept waiting for a page that could not be shown.
        status = run.fail(write_error(failure.reason), false);
    } catch (const std::system_error& failure) {
        status = run.fail(read_error(failure.code()), run.prompt_open());
    }
    in.exceptions(thrown);
    return status;
}
