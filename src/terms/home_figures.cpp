#include "home_figures.h"

#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "answers.h"
#include "cents.h"
#include "figures.h"
#include "loan_refusal.h"
#include "money.h"

namespace {

// The most a yearly cost may be: a period pays at most three of them and
// its premium besides, and twelve months' dues are one, all within 64 bits.
constexpr cent_count most_yearly = std::numeric_limits<cent_count>::max() / 64;

// A sum of money an option gives, zero or more, in cents from the digits
// typed; `what` names it in a message.
judged<cent_count, loan_refusal> judge_cents(const std::string& word, const char* what,
                                             cent_count most, loan_term term)
{
    const judged<double, loan_refusal> units = judge_money(word, what, true, term);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&units))
        return *refused;
    const std::optional<cent_count> cents = cents_from_text(word);
    if (!cents || *cents > most)
        return loan_refusal{std::string(what) + " " + quoted(word) +
                                " is too large for whole cents; nothing is written",
                            refusal_kind::beyond_cents, term};
    return *cents;
}

// A percentage as typed: exactly the decimal its digits say, and the double
// it is stated with.
struct percentage {
    decimal_rate exact;
    double stated = 0.0;
};

// A percentage an option gives, by the rate's grammar (a '%' may end it):
// zero or more. With `to_100` it is a share of the price, at most 100, and
// a word that is no number is asked for as one; else it is a yearly rate.
judged<percentage, loan_refusal> judge_percent(const std::string& word, const char* what,
                                               bool to_100, const char* example, loan_term term)
{
    const judged<answer, answer_refusal> judged_word =
        to_100 ? read_percentage(word, "type a percentage of the price with digits and at most "
                                       "one decimal point, such as " +
                                           std::string(example))
               : read_answer(word, figure::rate);
    if (const answer_refusal* refused = std::get_if<answer_refusal>(&judged_word))
        return loan_refusal{std::string(what) + " " + refused->message, refused->kind, term};
    const double percent = std::get<answer>(judged_word).number;
    const std::optional<decimal_rate> exact = decimal_rate::read(word);
    if (!(percent >= 0.0) || (to_100 && percent > 100.0) || !exact)
        return loan_refusal{std::string(what) + " " + quoted(word) + " must be " +
                                (to_100 ? "from 0 to 100 %" : "zero or more") +
                                "; type a percentage such as " + example,
                            percent < 0.0 ? refusal_kind::below_zero : refusal_kind::out_of_range,
                            term};
    return percentage{*exact, percent};
}

// `cents` times the percentage `percent` (over `parts` of it: the payments a
// year), rounded to the cent, halves away from zero: a year's interest over
// a part of a year is the same exact product.
std::optional<cent_count> share_of(cent_count cents, const decimal_rate& percent, int parts)
{
    return percent.interest(cents, year_part{1, parts});
}

} // namespace

std::optional<loan_refusal> judge_price_and_down(const loan_terms& words, loan_request& loan)
{
    if (!words.price)
        return std::nullopt;
    const judged<cent_count, loan_refusal> price =
        judge_cents(*words.price, "the price", most_yearly, loan_term::price);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&price))
        return *refused;
    if (std::get<cent_count>(price) == 0)
        return loan_refusal{"the price " + quoted(*words.price) +
                                " must be above zero; type the home's price, such as 400000",
                            refusal_kind::below_zero, loan_term::price};
    home_request& home = loan.home;
    home.price = std::get<cent_count>(price);
    if (!words.down)
        return std::nullopt;
    const std::string_view typed = *words.down;
    cent_count down = 0;
    if (!typed.empty() && typed.back() == '%') {
        const judged<percentage, loan_refusal> percent =
            judge_percent(*words.down, "the down payment", true, "20%", loan_term::down);
        if (const loan_refusal* refused = std::get_if<loan_refusal>(&percent))
            return *refused;
        // At most the price: within 64 bits.
        down = *share_of(*home.price, std::get<percentage>(percent).exact, 1);
    } else {
        const judged<cent_count, loan_refusal> amount =
            judge_cents(*words.down, "the down payment", std::numeric_limits<cent_count>::max(),
                        loan_term::down);
        if (const loan_refusal* refused = std::get_if<loan_refusal>(&amount))
            return *refused;
        down = std::get<cent_count>(amount);
    }
    if (down >= *home.price)
        return loan_refusal{"the down payment " + quoted(*words.down) + " is " +
                                money_text(units_of(down)) + ", at or above the price " +
                                money_text(units_of(*home.price)) + ": nothing is left to borrow",
                            refusal_kind::conflict, loan_term::down};
    home.down = down;
    loan.amount_cents = *home.price - down;
    loan.figures.amount = units_of(loan.amount_cents);
    return std::nullopt;
}

std::optional<loan_refusal> judge_home_costs(const loan_terms& words, loan_request& loan)
{
    home_request& home = loan.home;
    home_costs& costs = home.costs;
    struct yearly_cost {
        const std::optional<std::string>& word;
        const char* what;
        cent_count& into;
        cent_count most;
        loan_term term;
    };
    const yearly_cost yearly[] = {
        {words.tax, "the property tax", costs.yearly_tax, most_yearly, loan_term::tax},
        {words.insurance, "the home insurance", costs.yearly_insurance, most_yearly,
         loan_term::insurance},
        {words.hoa, "the association dues", costs.yearly_dues, most_yearly / 12, loan_term::hoa},
    };
    for (const yearly_cost& cost : yearly) {
        if (!cost.word)
            continue;
        const judged<cent_count, loan_refusal> cents =
            judge_cents(*cost.word, cost.what, cost.most, cost.term);
        if (const loan_refusal* refused = std::get_if<loan_refusal>(&cents))
            return *refused;
        cost.into = std::get<cent_count>(cents);
    }
    // Dues are monthly: twelve months' are spread over a year's payments.
    costs.yearly_dues *= 12;
    home.tax = words.tax.has_value();
    home.insurance = words.insurance.has_value();
    home.dues = words.hoa.has_value();
    if (!words.pmi)
        return std::nullopt;
    const judged<percentage, loan_refusal> rate =
        judge_percent(*words.pmi, "the mortgage insurance rate", false, "0.5", loan_term::pmi);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&rate))
        return *refused;
    // Insurers stop charging at 78 % of the home's value unless asked sooner.
    const judged<percentage, loan_refusal> until = judge_percent(
        words.pmi_until.value_or("78"), "--pmi-until", true, "80", loan_term::pmi_until);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&until))
        return *refused;
    // The amount borrowed as the loan states it: its booked cents, or the
    // unrounded amount as printed.
    const std::optional<cent_count> amount = loan.books() == booking::whole_cents
                                                 ? std::optional<cent_count>(loan.amount_cents)
                                                 : printed_cents(loan.figures.amount);
    const std::optional<cent_count> premium =
        amount ? share_of(*amount, std::get<percentage>(rate).exact,
                          loan.figures.basis.payments_per_year)
               : std::nullopt;
    if (!premium || *premium > most_yearly)
        return loan_refusal{"the mortgage insurance rate " + quoted(*words.pmi) +
                                " makes a premium too large for whole cents; nothing is written",
                            refusal_kind::beyond_cents, loan_term::pmi};
    costs.pmi = true;
    costs.pmi_premium = *premium;
    // At most the price: within 64 bits.
    costs.pmi_threshold = *share_of(*home.price, std::get<percentage>(until).exact, 1);
    home.pmi_percent = std::get<percentage>(rate).stated;
    home.pmi_until_percent = std::get<percentage>(until).stated;
    return std::nullopt;
}
