#include "figures.h"

#include <array>
#include <string_view>
#include <variant>

#include "answers.h"
#include "cents.h"
#include "figure_solving.h"
#include "figure_text.h"
#include "frequencies.h"
#include "home_figures.h"
#include "loan_dates.h"
#include "loan_math.h"
#include "number_text.h"

namespace {

constexpr std::size_t place_count = 3; // amount, rate, term

// The text of each of the three figures; null where not given.
struct figure_words {
    std::array<const std::string*, place_count> words{};
    bool term_in_months = false;
    // A down payment gives the amount: its place holds the down's text.
    bool amount_from_down = false;
};

const std::string* text_of(const std::optional<std::string>& given)
{
    return given ? &*given : nullptr;
}

figure_words figure_words_of(const loan_terms& terms)
{
    figure_words figures;
    figures.amount_from_down = !terms.amount && terms.down;
    figures.words = {text_of(figures.amount_from_down ? terms.down : terms.amount),
                     text_of(terms.rate),
                     text_of(terms.years     ? terms.years
                             : terms.months ? terms.months
                                            : terms.periods)};
    figures.term_in_months = !terms.years && (terms.months || terms.periods);
    return figures;
}

// The figure left out, where a payment is given.
figure missing_figure(const figure_words& figures)
{
    return figures.words[0] == nullptr   ? figure::amount
           : figures.words[1] == nullptr ? figure::rate
                                         : figure::years;
}

// The field of the terms that gave the term.
loan_term term_given(const loan_terms& terms)
{
    return terms.years ? loan_term::years : terms.months ? loan_term::months : loan_term::periods;
}

// A term in months, or in payments (`noun`): a whole number from 1 to the
// longest.
judged<int, loan_refusal> judge_months(std::string_view word, const char* noun, loan_term term)
{
    const std::optional<long long> months = read_whole(word, most_periods);
    if (months && *months >= 1 && *months <= most_periods)
        return static_cast<int>(*months);
    return loan_refusal{quoted(word) + (months ? " is out of range" : " is not a whole number") +
                            "; type the term as a whole number of " + noun + " from 1 to " +
                            std::to_string(most_periods) + ", such as 360",
                        months ? refusal_kind::out_of_range : refusal_kind::not_whole, term};
}

// In whole cents, the amount and the payment are rounded from the digits
// typed, not from the doubles nearest them, and every figure is worked from
// what is booked: the figures hold the doubles nearest the booked cents.
std::optional<loan_refusal> book_in_cents(const loan_terms& terms, const figure_words& figures,
                                          loan_request& loan)
{
    loan.book_in_whole_cents();
    if (figures.words[0] != nullptr && !figures.amount_from_down) {
        if (std::optional<loan_refusal> refused =
                book_amount(cents_from_text(*figures.words[0]), loan))
            return refused;
    }
    if (terms.payment) {
        const std::optional<cent_count> payment = cents_from_text(*terms.payment);
        if (!payment || *payment <= 0)
            return loan_refusal{"the payment " + quoted(*terms.payment) +
                                    " must be at least a cent, and fit whole cents in 64-bit "
                                    "integers",
                                payment ? refusal_kind::below_zero : refusal_kind::beyond_cents,
                                loan_term::payment};
        loan.payment_cents = *payment;
    }
    return std::nullopt;
}

// A word as a message repeats it: a rate without its own '%'.
std::string_view without_percent(std::string_view word)
{
    return !word.empty() && word.back() == '%' ? word.substr(0, word.size() - 1) : word;
}

// A term is solved from a payment that must not repay more than the whole
// loan and its first period's interest: such a payment is a misreading, most
// often of "-p 1800 6.75 30", whose operands fill AMOUNT and RATE. The
// refusal, naming the figures as read and, where operands gave both, the
// named form that means a rate and a term.
std::optional<loan_refusal> overpaying_problem(const loan_terms& terms,
                                               const figure_words& figures,
                                               const loan_request& loan)
{
    const loan_figures& given = loan.figures;
    const double owed =
        given.amount + given.amount * given.periods().factor(given.annual_rate(), 1);
    if (!(*loan.payment > owed))
        return std::nullopt;
    char owed_text[money_text_size];
    char amount_text[money_text_size];
    const std::string amount(figures.amount_from_down ? money_text(amount_text, given.amount)
                                                      : std::string_view(*figures.words[0]));
    std::string why = "the payment " + quoted(*terms.payment) +
                      " is more than the whole loan as read, an amount of " + amount + " at " +
                      std::string(without_percent(*figures.words[1])) +
                      " %, and its first period's interest: " +
                      std::string(money_text(owed_text, owed)) + " in all";
    // A hint only where the words would read as a rate and a term.
    if (terms.figures_from_operands && !figures.amount_from_down &&
        std::holds_alternative<answer>(read_answer(*figures.words[0], figure::rate)) &&
        std::holds_alternative<answer>(read_answer(*figures.words[1], figure::years)))
        why += "; operands fill AMOUNT, then RATE: for a rate and a term, name them, as --rate=" +
               std::string(without_percent(*figures.words[0])) + " --years=" +
               *figures.words[1];
    return loan_refusal{why, refusal_kind::no_payment, loan_term::payment};
}

} // namespace

judged<double, loan_refusal> judge_money(const std::string& word, const char* what, bool zero_too,
                                         loan_term term)
{
    const judged<answer, answer_refusal> judged_word = read_answer(word, figure::amount);
    if (const answer_refusal* refused = std::get_if<answer_refusal>(&judged_word))
        return loan_refusal{what + std::string(" ") + refused->message, refused->kind, term};
    const answer& got = std::get<answer>(judged_word);
    if (got.number < 0.0 || (!zero_too && got.number == 0.0))
        return loan_refusal{what + std::string(" ") + quoted(word) + " must be " +
                                (zero_too ? "zero or more" : "above zero") +
                                "; type an amount such as " + (zero_too ? "0 or 1500.00" : "500.00"),
                            refusal_kind::below_zero, term};
    return got.number;
}

std::optional<loan_refusal> judge_figures(const loan_terms& terms, loan_request& loan)
{
    const figure_words figures = figure_words_of(terms);
    loan.figures.basis = rate_basis{terms.frequency, terms.compounding};
    loan.method = terms.method;
    const figure order[place_count] = {figure::amount, figure::rate, figure::years};
    const loan_term fields[place_count] = {loan_term::amount, loan_term::rate, term_given(terms)};
    for (std::size_t at = 0; at < place_count; ++at) {
        if (figures.words[at] == nullptr || (at == 0 && figures.amount_from_down))
            continue;
        const std::string& word = *figures.words[at];
        if (order[at] == figure::years && figures.term_in_months) {
            const auto months =
                judge_months(word, terms.months ? "months" : "payments", fields[at]);
            if (const loan_refusal* refused = std::get_if<loan_refusal>(&months))
                return *refused;
            set_term(loan.figures, std::get<int>(months));
            continue;
        }
        const judged<answer, answer_refusal> judged_word = read_answer(word, order[at]);
        if (const answer_refusal* refused = std::get_if<answer_refusal>(&judged_word))
            return loan_refusal{refused->message, refused->kind, fields[at]};
        const answer& got = std::get<answer>(judged_word);
        set_figure(loan.figures, order[at], got);
        if (order[at] == figure::rate)
            loan.figures.rate_decimal = decimal_rate::read(word);
        // A term in years must count its payments in an int, whatever the frequency.
        const int per_year = loan.figures.basis.payments_per_year;
        if (order[at] == figure::years && got.whole > most_periods / per_year)
            return loan_refusal{quoted(word) + " is out of range; with " +
                                    payment_frequency_name(per_year) +
                                    " payments type the term as a whole number of years from 1 "
                                    "to " +
                                    std::to_string(most_periods / per_year) + ", such as 30",
                                refusal_kind::out_of_range, fields[at]};
    }
    if (std::optional<loan_refusal> refused = judge_price_and_down(terms, loan))
        return refused;
    const bool in_cents = terms.cents;
    if (terms.payment) {
        const auto payment = judge_money(*terms.payment, "the payment", false, loan_term::payment);
        if (const loan_refusal* refused = std::get_if<loan_refusal>(&payment))
            return *refused;
        loan.payment = std::get<double>(payment);
    }
    if (in_cents) {
        if (std::optional<loan_refusal> refused = book_in_cents(terms, figures, loan))
            return refused;
        if (loan.payment)
            loan.payment = units_of(loan.payment_cents);
    }
    if (terms.start) {
        loan.start = parse_date(*terms.start);
        if (!loan.start)
            return loan_refusal{quoted(*terms.start) +
                                    " is not a date; type the first payment's date as "
                                    "YYYY-MM-DD, such as 2027-01-31",
                                refusal_kind::not_a_date, loan_term::start};
    }
    loan.paid_history = terms.paid;
    if (std::optional<loan_refusal> refused = judge_days(terms, loan))
        return refused;
    // By the day, solving walks the periods: a term is first held to the
    // dates a report can hold, which bound the walks. Any other loan's dates
    // are judged once, after its term is solved and its fees read, whose
    // problems come first.
    const bool dated_before_solving = loan.figures.days && loan.figures.term_periods() > 0;
    if (dated_before_solving) {
        if (std::optional<loan_refusal> refused = judge_dates(loan, terms.ledger_dates))
            return refused;
    }
    if (loan.payment && missing_figure(figures) == figure::years) {
        if (std::optional<loan_refusal> refused = overpaying_problem(terms, figures, loan))
            return refused;
    }
    if (loan.payment) {
        if (std::optional<loan_refusal> refused =
                solve_missing(missing_figure(figures), *loan.payment, loan))
            return refused;
        if (in_cents) {
            if (std::optional<loan_refusal> refused = book_solved(loan))
                return refused;
        }
    }
    if (terms.fees) {
        const auto fees = judge_money(*terms.fees, "the fees", true, loan_term::fees);
        if (const loan_refusal* refused = std::get_if<loan_refusal>(&fees))
            return *refused;
        if (!(std::get<double>(fees) < loan.figures.amount))
            return loan_refusal{"the fees " + quoted(*terms.fees) +
                                    " must be less than the amount borrowed",
                                refusal_kind::conflict, loan_term::fees};
        loan.fees = std::get<double>(fees);
        if (in_cents) {
            const std::optional<cent_count> cents = cents_from_text(*terms.fees);
            if (!cents)
                return loan_refusal{"the fees " + quoted(*terms.fees) +
                                        " do not fit whole cents in 64-bit integers",
                                    refusal_kind::beyond_cents, loan_term::fees};
            loan.fees_cents = *cents;
        }
    }
    if (loan.start && !dated_before_solving) {
        if (std::optional<loan_refusal> refused = judge_dates(loan, terms.ledger_dates))
            return refused;
    }
    return judge_payoff(terms, loan);
}
