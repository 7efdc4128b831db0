#include "line_terms.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "journal_rules.h"
#include "paid_rules.h"

namespace {

constexpr std::size_t place_count = 3; // amount, rate, term
constexpr const char* place_names[place_count] = {"AMOUNT", "RATE", "YEARS"};

// The word of each place, named or from the operands; null where none.
struct figure_words {
    std::array<const char*, place_count> words{};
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

std::optional<std::string> text_of(const char* word)
{
    return word != nullptr ? std::optional<std::string>(word) : std::nullopt;
}

std::vector<std::string> texts_of(const std::vector<const char*>& words)
{
    return std::vector<std::string>(words.begin(), words.end());
}

} // namespace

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

loan_terms terms_of(const parsed_line& line)
{
    const figure_words figures = figure_words_of(line);
    loan_terms terms;
    if (!figures.amount_from_down)
        terms.amount = text_of(figures.words[0]);
    terms.rate = text_of(figures.words[1]);
    // Each term as given, so that one given twice is seen; an operand in
    // the term's place is a number of years.
    terms.months = text_of(line.months);
    terms.periods = text_of(line.periods);
    terms.years = line.months == nullptr && line.periods == nullptr ? text_of(figures.words[2])
                                                                    : text_of(line.years);
    terms.payment = text_of(line.payment);
    terms.fees = text_of(line.fees);
    terms.frequency = line.basis.payments_per_year;
    terms.compounding = line.basis.compounds_per_year;
    terms.method = line.method;
    terms.cents = books_in_whole_cents(line.layout, line.whole_cents);
    terms.start = text_of(line.start);
    terms.loan_date = text_of(line.loan_date);
    terms.day_count = line.convention;
    terms.payoff = text_of(line.payoff);
    terms.extra = texts_of(line.plan.extras);
    terms.lump = texts_of(line.plan.lumps);
    terms.rate_change = texts_of(line.plan.rate_changes);
    terms.interest_only = text_of(line.plan.interest_only);
    terms.balloon = text_of(line.plan.balloon);
    terms.holiday = texts_of(line.plan.holidays);
    terms.recast = line.plan.recast;
    terms.refinance = text_of(line.refinance);
    terms.price = text_of(line.home.price);
    terms.down = text_of(line.home.down);
    terms.tax = text_of(line.home.tax);
    terms.insurance = text_of(line.home.insurance);
    terms.hoa = text_of(line.home.hoa);
    terms.pmi = text_of(line.home.pmi);
    terms.pmi_until = text_of(line.home.pmi_until);
    terms.paid = history_of(line);
    terms.figures_from_operands = line.amount == nullptr && line.rate == nullptr;
    terms.ledger_dates = line.layout.format == report_format::ledger;
    return terms;
}
