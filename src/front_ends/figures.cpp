#include "figures.h"

#include <array>
#include <string_view>
#include <variant>

#include "answers.h"
#include "cents.h"
#include "day_rules.h"
#include "figure_solving.h"
#include "figure_text.h"
#include "frequencies.h"
#include "home_options.h"
#include "journal_rules.h"
#include "loan_math.h"
#include "number_text.h"
#include "paid_rules.h"

namespace {

constexpr std::size_t place_count = 3; // amount, rate, term
constexpr const char* place_names[place_count] = {"AMOUNT", "RATE", "YEARS"};

// The word of each place, named or from the operands; null where none.
struct figure_words {
    std::array<const char*, place_count> words{};
    bool term_in_months = false;
    // A down payment gives the amount: its place holds the down's word.
    bool amount_from_down = false;
    std::optional<std::string_view> left_over; // the first operand with no place
};

figure_words figure_words_of(const parsed_line& line)
{
    figure_words figures;
    figures.amount_from_down = line.amount == nullptr && line.home.down != nullptr;
    figures.words = {figures.amount_from_down ? line.home.down : line.amount, line.rate,
                     line.years != nullptr    ? line.years
                     : line.months != nullptr ? line.months
                                              : line.periods};
    figures.term_in_months = line.months != nullptr || line.periods != nullptr;
    std::size_t next = 0;
    for (const std::string_view operand : line.operands) {
        while (next < place_count && figures.words[next] != nullptr)
            ++next;
        if (next == place_count) {
            figures.left_over = operand;
            break;
        }
        // Operands are words of argv: they end where their views end.
        figures.words[next++] = operand.data();
    }
    return figures;
}

std::string names_of(const figure_words& figures, bool given)
{
    std::string names;
    for (std::size_t at = 0; at < place_count; ++at) {
        if ((figures.words[at] != nullptr) == given)
            names += std::string(names.empty() ? "" : " ") + place_names[at];
    }
    return names;
}

// The figure left out, where a payment is given.
figure missing_figure(const figure_words& figures)
{
    return figures.words[0] == nullptr   ? figure::amount
           : figures.words[1] == nullptr ? figure::rate
                                         : figure::years;
}

// A term in months, or in payments (`noun`): a whole number from 1 to the
// longest.
judged<int> judge_months(std::string_view word, const char* noun)
{
    const std::optional<long long> months = read_whole(word, most_periods);
    if (months && *months >= 1 && *months <= most_periods)
        return static_cast<int>(*months);
    return problem{quoted(word) + (months ? " is out of range" : " is not a whole number") +
                   "; type the term as a whole number of " + noun + " from 1 to " +
                   std::to_string(most_periods) + ", such as 360"};
}


// In whole cents, the amount and the payment are rounded from the digits
// typed, not from the doubles nearest them, and every figure is worked from
// what is booked: the figures hold the doubles nearest the booked cents.
std::optional<problem> book_in_cents(const parsed_line& line, const figure_words& figures,
                                     loan_request& loan)
{
    loan.book_in_whole_cents();
    if (figures.words[0] != nullptr && !figures.amount_from_down) {
        if (std::optional<problem> refused = book_amount(cents_from_text(figures.words[0]), loan))
            return refused;
    }
    if (line.payment != nullptr) {
        const std::optional<cent_count> payment = cents_from_text(line.payment);
        if (!payment || *payment <= 0)
            return problem{"the payment " + quoted(line.payment) +
                           " must be at least a cent, and fit whole cents in 64-bit integers"};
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
// problem, naming the figures as read and, where operands gave both, the
// named form that means a rate and a term.
std::optional<problem> overpaying_problem(const parsed_line& line, const figure_words& figures,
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
                                                      : std::string_view(figures.words[0]));
    std::string why = "the payment " + quoted(line.payment) +
                      " is more than the whole loan as read, an amount of " + amount + " at " +
                      std::string(without_percent(figures.words[1])) +
                      " %, and its first period's interest: " +
                      std::string(money_text(owed_text, owed)) + " in all";
    // A hint only where the words would read as a rate and a term.
    if (line.amount == nullptr && line.rate == nullptr && !figures.amount_from_down &&
        std::holds_alternative<answer>(judge_answer(figures.words[0], figure::rate)) &&
        std::holds_alternative<answer>(judge_answer(figures.words[1], figure::years)))
        why += "; operands fill AMOUNT, then RATE: for a rate and a term, name them, as --rate=" +
               std::string(without_percent(figures.words[0])) + " --years=" +
               std::string(figures.words[1]);
    return problem{why};
}

} // namespace

judged<double> judge_money(const char* word, const char* what, bool zero_too)
{
    const judged<answer> judged_word = judge_answer(word, figure::amount);
    if (const problem* refused = std::get_if<problem>(&judged_word))
        return problem{what + std::string(" ") + refused->message};
    const answer& got = std::get<answer>(judged_word);
    if (got.number < 0.0 || (!zero_too && got.number == 0.0))
        return problem{what + std::string(" ") + quoted(word) + " must be " +
                       (zero_too ? "zero or more" : "above zero") + "; type an amount such as " +
                       (zero_too ? "0 or 1500.00" : "500.00")};
    return got.number;
}

std::optional<usage_error> figures_problem(const parsed_line& line)
{
    const figure_words figures = figure_words_of(line);
    if (figures.left_over)
        return usage_error{"extra operand " + quoted(*figures.left_over) +
                           (figures.amount_from_down
                                ? "; with --down the operands are RATE and YEARS: the amount is the price "
                                  "less the down payment"
                                : "")};
    const std::string missing = names_of(figures, false);
    if (line.payment == nullptr) {
        if (!missing.empty())
            return usage_error{"missing operand " + missing};
        return std::nullopt;
    }
    if (missing.empty())
        return usage_error{std::string("--payment with AMOUNT") +
                           (figures.amount_from_down ? " (from --down)" : "") +
                           ", RATE and YEARS all given leaves nothing to solve; leave one out"};
    if (missing.find(' ') != std::string::npos) {
        const std::string given = names_of(figures, true);
        return usage_error{"--payment needs two of AMOUNT, RATE and YEARS to solve the third; " +
                           (given.empty() ? std::string("none is given")
                                          : "only " + given + " is given")};
    }
    return std::nullopt;
}

std::optional<problem> judge_figures(const parsed_line& line, loan_request& loan)
{
    const figure_words figures = figure_words_of(line);
    loan.figures.basis = line.basis;
    loan.method = line.method;
    const figure order[place_count] = {figure::amount, figure::rate, figure::years};
    for (std::size_t at = 0; at < place_count; ++at) {
        const char* word = figures.words[at];
        if (word == nullptr || (at == 0 && figures.amount_from_down))
            continue;
        if (order[at] == figure::years && figures.term_in_months) {
            const auto months = judge_months(word, line.months != nullptr ? "months" : "payments");
            if (const problem* refused = std::get_if<problem>(&months))
                return *refused;
            set_term(loan.figures, std::get<int>(months));
            continue;
        }
        const judged<answer> judged_word = judge_answer(word, order[at]);
        if (const problem* refused = std::get_if<problem>(&judged_word))
            return *refused;
        const answer& got = std::get<answer>(judged_word);
        set_figure(loan.figures, order[at], got);
        if (order[at] == figure::rate)
            loan.figures.rate_decimal = decimal_rate::read(word);
        // A term in years must count its payments in an int, whatever the frequency.
        const int per_year = loan.figures.basis.payments_per_year;
        if (order[at] == figure::years && got.whole > most_periods / per_year)
            return problem{quoted(word) + " is out of range; with " +
                           payment_frequency_name(per_year) +
                           " payments type the term as a whole number of years from 1 to " +
                           std::to_string(most_periods / per_year) + ", such as 30"};
    }
    if (std::optional<problem> refused = judge_price_and_down(line.home, loan))
        return refused;
    const bool in_cents = books_in_whole_cents(line.layout, line.whole_cents);
    if (line.payment != nullptr) {
        const auto payment = judge_money(line.payment, "the payment", false);
        if (const problem* refused = std::get_if<problem>(&payment))
            return *refused;
        loan.payment = std::get<double>(payment);
    }
    if (in_cents) {
        if (std::optional<problem> refused = book_in_cents(line, figures, loan))
            return refused;
        if (loan.payment)
            loan.payment = units_of(loan.payment_cents);
    }
    if (line.start != nullptr) {
        loan.start = parse_date(line.start);
        if (!loan.start)
            return problem{quoted(line.start) + " is not a date; type the first payment's date "
                                                "as YYYY-MM-DD, such as 2027-01-31"};
    }
    judge_paid(line, loan);
    if (std::optional<problem> refused = judge_days(line, loan))
        return refused;
    // By the day, solving walks the periods: a term is first held to the
    // dates a report can hold, which bound the walks. Any other loan's dates
    // are judged once, after its term is solved and its fees read, whose
    // problems come first.
    const bool dated_before_solving = loan.figures.days && loan.figures.term_periods() > 0;
    if (dated_before_solving) {
        if (std::optional<problem> refused = judge_dates(loan, line.layout))
            return refused;
    }
    if (loan.payment && missing_figure(figures) == figure::years) {
        if (std::optional<problem> refused = overpaying_problem(line, figures, loan))
            return refused;
    }
    if (loan.payment) {
        if (std::optional<problem> refused = solve_missing(missing_figure(figures), *loan.payment, loan))
            return refused;
        if (in_cents) {
            if (std::optional<problem> refused = book_solved(loan))
                return refused;
        }
    }
    if (line.fees != nullptr) {
        const auto fees = judge_money(line.fees, "the fees", true);
        if (const problem* refused = std::get_if<problem>(&fees))
            return *refused;
        if (!(std::get<double>(fees) < loan.figures.amount))
            return problem{"the fees " + quoted(line.fees) +
                           " must be less than the amount borrowed"};
        loan.fees = std::get<double>(fees);
        if (in_cents) {
            const std::optional<cent_count> cents = cents_from_text(line.fees);
            if (!cents)
                return problem{"the fees " + quoted(line.fees) +
                               " do not fit whole cents in 64-bit integers"};
            loan.fees_cents = *cents;
        }
    }
    if (loan.start && !dated_before_solving) {
        if (std::optional<problem> refused = judge_dates(loan, line.layout))
            return refused;
    }
    return judge_payoff(line, loan);
}
