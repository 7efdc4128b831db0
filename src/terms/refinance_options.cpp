/*
 * Checks and reads the refinance option, whose value is RATE,YEARS,COSTS@N, and stores the new
 * loan's terms in the request. refinance_shape_problem looks at the form of the value alone and
 * must have accepted it before judge_refinance runs, because the latter indexes the three parts
 * and the month directly. judge_refinance then reads each figure, places N within the old loan's
 * term and refuses a plan with events after N. It therefore needs the old loan's figures and
 * changes to be filled in already, and it writes to the loan once nothing is left to refuse.
 */
#include "refinance_options.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "answers.h"
#include "cents.h"
#include "figures.h"
#include "frequencies.h"
#include "number_text.h"
#include "plan_months.h"

namespace {

// A refinance states a few lines and walks both loans a few times to write
// them: each loan is held to a term that takes a fraction of a second at the
// most frequent payments, where a schedule's time grows with its lines.
constexpr int longest_refinanced_years = 10000;

// RATE, YEARS and COSTS, parted at their commas.
std::vector<std::string_view> parts_of(std::string_view figures)
{
    // Empty parts are kept, so that the caller can see them: "5,,900" gives three parts with an
    // empty one in the middle, and an empty text gives one empty part.
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t comma = figures.find(',', from);
        // With no comma left, `comma - from` is a huge count, which substr cuts down to the rest
        // of the text.
        parts.push_back(figures.substr(from, comma - from));
        if (comma == std::string_view::npos)
            return parts;
        from = comma + 1;
    }
}

// Why a plan event after payment `after` is refused, naming it; nothing if
// none is.
template <typename Money>
std::optional<std::string> event_after(const loan_changes<Money>& plan, int after, const char* noun)
{
    const std::string past = std::string(" after ") + noun + " " + std::to_string(after);
    for (const extra_payment<Money>& extra : plan.extras) {
        // An extra or lump of zero changes nothing and may lie anywhere. For the others the end of
        // the range counts: with `after` at 60, an extra for 1 to 60 passes and one for 1 to 61 is
        // refused.
        if (extra.to > after && extra.amount > Money{})
            return "an extra payment runs" + past;
    }
    for (const lump_sum<Money>& lump : plan.lumps) {
        if (lump.period > after && lump.amount > Money{})
            return "a lump sum falls" + past;
    }
    for (const rate_change& change : plan.rate_changes) {
        if (change.period > after)
            return "a rate change falls" + past;
    }
    // Zero stands for none here and for the balloon, and passes because `after` is at least 1.
    if (plan.interest_only > after)
        return "interest-only payments run" + past;
    if (plan.balloon > after)
        return "the balloon falls" + past;
    for (const payment_holiday& holiday : plan.holidays) {
        if (holiday.to > after)
            return "a holiday runs" + past;
    }
    return std::nullopt;
}

} // namespace

std::optional<usage_error> refinance_shape_problem(const char* value)
{
    const at_parts parts = split_at(value);
    // split_at parts at the first '@', so a second one would turn up in the month part and is
    // looked for there.
    bool right = parts.after && !parts.after->empty() &&
                 parts.after->find('@') == std::string_view::npos;
    const std::vector<std::string_view> figures = parts_of(parts.before);
    right = right && figures.size() == 3;
    for (const std::string_view figure : figures)
        right = right && !figure.empty();
    // Comes before the acceptance below, because a full date is a month part that is not empty and
    // would otherwise pass as well formed.
    if (parts.after && holds_full_date(*parts.after))
        return usage_error{"invalid value " + quoted(value) +
                           " for --refinance; a month is a payment's number or YYYY-MM, not a "
                           "full date"};
    if (right)
        return std::nullopt;
    return usage_error{"invalid value " + quoted(value) +
                       " for --refinance; expected RATE,YEARS,COSTS@N"};
}

std::optional<loan_refusal> judge_refinance(const std::optional<std::string>& value,
                                            loan_request& loan)
{
    if (!value)
        return std::nullopt;
    const std::string name = named("refinance", *value) + ": ";
    const auto refuse = [&name](const std::string& why, refusal_kind kind) {
        return loan_refusal{name + why, kind, loan_term::refinance};
    };
    const at_parts parts = split_at(*value);
    const std::vector<std::string_view> figures = parts_of(parts.before);
    refinance_terms terms;
    const judged<answer, answer_refusal> rate = read_answer(figures[0], figure::rate);
    if (const answer_refusal* refused = std::get_if<answer_refusal>(&rate))
        return refuse(refused->message, refused->kind);
    terms.rate_percent = std::get<answer>(rate).number;
    // The typed digits are preferred; where decimal_rate cannot read them, the decimal nearest to
    // the double stands in, so rate_decimal is set either way.
    if (const std::optional<decimal_rate> digits = decimal_rate::read(figures[0]))
        terms.rate_decimal = *digits;
    else
        terms.rate_decimal = decimal_rate::nearest(terms.rate_percent);
    // The years' grammar is the operand's; their range the refinance's own.
    const std::string_view years_word = figures[1];
    // The sign is skipped just to word a refusal: a refused "-5" is called out of range, while
    // "5.5" is not a whole number. Whether the years are accepted rests on read_answer and the
    // upper limit.
    const std::size_t sign = years_word[0] == '+' || years_word[0] == '-' ? 1 : 0;
    const bool whole = read_whole(years_word.substr(sign), longest_refinanced_years).has_value();
    const judged<answer, answer_refusal> years = read_answer(years_word, figure::years);
    const answer* got = std::get_if<answer>(&years);
    if (got == nullptr || got->whole > longest_refinanced_years)
        return refuse(quoted(years_word) + (whole ? " is out of range" : " is not a whole number") +
                          "; type the new loan's term as a whole number of years from 1 to " +
                          std::to_string(longest_refinanced_years) + ", such as 30",
                      whole ? refusal_kind::out_of_range : refusal_kind::not_whole);
    terms.years = got->whole;
    const loan_figures& old = loan.figures;
    // The limit is compared in payments: at 12 a year it is 10000 * 12 = 120000. The message names
    // it in payments where the old term was given so, and in years otherwise.
    if (old.term_periods() > longest_refinanced_years * old.basis.payments_per_year)
        return refuse("a loan this long is not refinanced; the longest is " +
                          (old.given_periods > 0
                               ? std::to_string(longest_refinanced_years *
                                                old.basis.payments_per_year) +
                                     " " + period_noun(old.basis.monthly()) + "s"
                               : std::to_string(longest_refinanced_years) + " years"),
                      refusal_kind::out_of_range);
    const std::string costs_word(figures[2]);
    const judged<double, loan_refusal> costs =
        judge_money(costs_word, "the costs", true, loan_term::refinance);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&costs))
        return refuse(refused->message, refused->kind);
    terms.costs = std::get<double>(costs);
    const std::optional<cent_count> cents = cents_from_text(costs_word);
    terms.costs_fit_cents = cents.has_value();
    // Costs too large for cents are refused just where the loan is booked in cents. Unrounded
    // loans go on with the double.
    if (loan.books() == booking::whole_cents && !cents)
        return refuse("the costs " + quoted(costs_word) +
                          " do not fit whole cents in 64-bit integers",
                      refusal_kind::beyond_cents);
    // The 0 is also what costs that do not fit leave behind, so costs_fit_cents has to be asked
    // before this figure is used.
    terms.costs_cents = cents.value_or(0);
    // After the last payment nothing is owed: N lies before it.
    const term_context term{loan.figures.term_periods() - 1, loan.start, loan.figures.basis};
    // For a loan of 360 payments the term here is 359, so 359 is the latest N. A month typed as
    // YYYY-MM means its last payment, which matters where several fall in one month.
    const std::optional<int> after = term.periods > 0 ? last_in_term(*parts.after, term)
                                                       : std::nullopt;
    const char* noun = period_noun(loan.figures.basis.monthly());
    // Asked before the general refusal, so that a well-formed month typed without a start date is
    // answered with the option it lacks.
    if (!after && !loan.start && parse_month(*parts.after))
        return refuse("a month as YYYY-MM needs --start, the first payment's date; or type a "
                      "whole number from 1 to " +
                          std::to_string(term.periods),
                      refusal_kind::conflict);
    if (!after)
        return refuse(quoted(*parts.after) + " is not a " + noun +
                          " before the last; type a whole number from 1 to " +
                          std::to_string(term.periods) +
                          (loan.start ? ", or a month as YYYY-MM" : ""),
                      refusal_kind::out_of_range);
    terms.after = *after;
    // The changes hold either doubles or cents, and the generic lambda lets event_after compare
    // amounts in whichever it finds.
    const std::optional<std::string> dropped = std::visit(
        [&](const auto& plan) { return event_after(plan, terms.after, noun); }, loan.changes);
    if (dropped)
        return refuse(*dropped + "; the new loan has no plan: refinance after it",
                      refusal_kind::conflict);
    loan.refinance = terms;
    return std::nullopt;
}
