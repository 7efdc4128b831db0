/*
 * Turns the typed plan options of a loan into its list of changes, or into the first refusal met.
 * judge_plan picks the money from the loan's booking and runs one plan_judge, which reads extras,
 * lumps and rate changes value by value, then interest-only, balloon and recast. Checks across
 * options come next, since they need the whole plan, and sorting follows them. The loan is written
 * at the very end, so a refusal leaves it as it was. Values must already have passed
 * shape_problem, because the month after an '@' is taken here without asking whether it is there.
 */
#include "plan_options.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "answers.h"
#include "cents.h"
#include "plan_months.h"
#include "frequencies.h"

namespace {

// What an amount is, in its messages: "extra payment", with its article.
struct amount_name {
    // Kept apart from `what` because some messages need the noun alone, as in "is a negative extra
    // payment", and one opens with both, as in "an extra payment needs an amount borrowed above
    // zero".
    const char* article;
    const char* what;
};
constexpr amount_name extra_name = {"an", "extra payment"};
constexpr amount_name lump_name = {"a", "lump sum"};

// An amount of money that an option pays, in the money of the loan's
// booking: currency units as judged by the amount's grammar, or cents from
// the digits typed. `named_as` stands before a message about the amount
// itself: the option and its value, or nothing for `--extra=AMOUNT`, whose
// messages have always been the amount's alone.
template <typename Money>
judged<Money, loan_refusal> judge_amount(std::string_view text, amount_name name,
                                         const std::string& named_as, loan_term term,
                                         const loan_request& loan)
{
    // The checks run from the text outward: can it be read, is it below zero, is there a loan to
    // pay off, does it fit the money. The first that fails decides the message and its kind.
    const judged<answer, answer_refusal> judged_word = read_answer(text, figure::amount);
    if (const answer_refusal* refused = std::get_if<answer_refusal>(&judged_word))
        return loan_refusal{named_as + refused->message, refused->kind, term};
    const answer& got = std::get<answer>(judged_word);
    if (got.number < 0.0)
        return loan_refusal{named_as + quoted(text) + " is a negative " + name.what +
                                "; type an amount of zero or more, such as 100.00",
                            refusal_kind::below_zero, term};
    // Written as "not above zero" so that a NaN amount is refused along with zero and negative
    // ones.
    if (!(loan.figures.amount > 0.0))
        return loan_refusal{std::string(name.article) + " " + name.what +
                                " needs an amount borrowed above zero",
                            refusal_kind::conflict, term};
    if constexpr (std::is_same_v<Money, double>) {
        return got.number;
    } else {
        // The cents come from the text and not from got.number, because a double holds a value
        // such as 0.10 only approximately. In this branch the double has served for the sign check
        // alone.
        const std::optional<cent_count> cents = cents_from_text(text);
        if (!cents)
            return loan_refusal{std::string("the ") + name.what + " " + quoted(text) +
                                    " does not fit whole cents in 64-bit integers; nothing is "
                                    "written",
                                refusal_kind::beyond_cents, term};
        return *cents;
    }
}

// A refusal of a plan's value, which concerns `term`.
loan_refusal refusal(std::string message, refusal_kind kind, loan_term term)
{
    return loan_refusal{std::move(message), kind, term};
}

// The plan being judged, in one money: what each option adds to it.
template <typename Money>
class plan_judge {
public:
    // The term is copied from the loan's figures here, once, so those figures must be settled
    // before a judge is made. The loan itself is held by reference and must outlive the judge.
    plan_judge(loan_request& loan)
        : loan_(loan), term_{loan.figures.term_periods(), loan.start, loan.figures.basis}
    {
    }

    std::optional<loan_refusal> judge(const loan_terms& words);

private:
    std::optional<loan_refusal> judge_extra(const std::string& value);
    std::optional<loan_refusal> judge_lump(const std::string& value);
    std::optional<loan_refusal> judge_rate_change(const std::string& value);
    std::optional<loan_refusal> judge_interest_only_balloon_recast(const loan_terms& words);
    std::optional<loan_refusal> after_balloon(const loan_terms& words);
    std::optional<loan_refusal> interest_only_paid(const loan_terms& words) const;
    const char* noun() const { return period_noun(term_.basis.monthly()); }

    // Read by the checks all along, but written in the last lines of judge alone.
    loan_request& loan_;
    term_context term_;
    // Until judge sorts it, each list holds one entry per typed value in the order typed, so entry
    // `at` of plan_.lumps belongs to words.lump[at]. after_balloon counts on this to quote the
    // right value.
    loan_changes<Money> plan_;
};

template <typename Money>
std::optional<loan_refusal> plan_judge<Money>::judge_extra(const std::string& value)
{
    const at_parts parts = split_at(value);
    const auto amount =
        judge_amount<Money>(parts.before, extra_name,
                            parts.after ? named("extra", value) + ": " : "", loan_term::extra, loan_);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&amount))
        return *refused;
    // These defaults stand wherever the value leaves a bound out. In a term of 360, "100" runs
    // from 1 to 360, "100@12" and "100@12-" from 12 to 360, and "100@12-24" from 12 to 24.
    int from = 1;
    int to = term_.periods;
    if (parts.after) {
        // Whether dates are known decides where the range parts. With a start date,
        // "2026-01-2026-06" parts into 2026-01 and 2026-06; without one it parts at the first '-',
        // and FROM is the plain count 2026, which a term of 360 refuses.
        const auto [first, last] = split_range(*parts.after, term_.start.has_value());
        const std::optional<int> start = month_in_term(first, term_);
        if (!start)
            return refusal(month_problem("extra", value, first, term_), refusal_kind::out_of_range,
                           loan_term::extra);
        from = *start;
        // An empty TO, left by a '-' at the end, is treated like a missing one and keeps the end
        // of the term.
        if (last && !last->empty()) {
            const std::optional<int> end = month_in_term(*last, term_);
            if (!end)
                return refusal(month_problem("extra", value, *last, term_),
                               refusal_kind::out_of_range, loan_term::extra);
            to = *end;
        }
        // Equal bounds pass and give an extra paid once: 12-12 is accepted, 24-12 is refused.
        if (from > to)
            return refusal(named("extra", value) + ": " + noun() + " " + std::to_string(from) +
                               " comes after " + noun() + " " + std::to_string(to),
                           refusal_kind::conflict, loan_term::extra);
    }
    plan_.extras.push_back({std::get<Money>(amount), from, to});
    return std::nullopt;
}

template <typename Money>
std::optional<loan_refusal> plan_judge<Money>::judge_lump(const std::string& value)
{
    const at_parts parts = split_at(value);
    const auto amount = judge_amount<Money>(parts.before, lump_name, named("lump", value) + ": ",
                                            loan_term::lump, loan_);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&amount))
        return *refused;
    // Relies on shape_problem, which turns away a lump without '@'. Without that check, reading an
    // empty optional here would be undefined behaviour.
    const std::optional<int> month = month_in_term(*parts.after, term_);
    if (!month)
        return refusal(month_problem("lump", value, *parts.after, term_),
                       refusal_kind::out_of_range, loan_term::lump);
    plan_.lumps.push_back({std::get<Money>(amount), *month});
    return std::nullopt;
}

template <typename Money>
std::optional<loan_refusal> plan_judge<Money>::judge_rate_change(const std::string& value)
{
    const at_parts parts = split_at(value);
    const judged<answer, answer_refusal> judged_word = read_answer(parts.before, figure::rate);
    if (const answer_refusal* refused = std::get_if<answer_refusal>(&judged_word))
        return refusal(named("rate-change", value) + ": " + refused->message, refused->kind,
                       loan_term::rate_change);
    const answer& got = std::get<answer>(judged_word);
    // A copy of the figures carries the new rate into the check, so the loan's own rate stays in
    // place for the values judged after this one.
    loan_figures at_new_rate = loan_.figures;
    at_new_rate.rate_percent = got.number;
    if (const std::optional<payment_refusal> refused =
            refuse_rate_for_any_term(at_new_rate, loan_.books()))
        return refusal(named("rate-change", value) + ": " + refused->problem,
                       refusal_kind::no_payment, loan_term::rate_change);
    const std::optional<int> month = month_in_term(*parts.after, term_);
    if (!month)
        return refusal(month_problem("rate-change", value, *parts.after, term_),
                       refusal_kind::out_of_range, loan_term::rate_change);
    // The entries are still in typed order, so the whole list is searched. After "5@12", a later
    // "6@12" is refused, even at the same rate. This leaves at most one change per period, on
    // which the sort in judge and the rate check in interest_only_paid both depend.
    for (const rate_change& earlier : plan_.rate_changes) {
        if (earlier.period == *month)
            return refusal(named("rate-change", value) + ": the rate already changes in " +
                               noun() + " " + std::to_string(*month),
                           refusal_kind::conflict, loan_term::rate_change);
    }
    // The rate is stored twice: as the double that was checked above, and as what decimal_rate
    // makes of the typed digits.
    plan_.rate_changes.push_back({got.number, *month, decimal_rate::read(parts.before)});
    return std::nullopt;
}

template <typename Money>
std::optional<loan_refusal>
plan_judge<Money>::judge_interest_only_balloon_recast(const loan_terms& words)
{
    if (words.interest_only) {
        const std::string_view text = *words.interest_only;
        // count_in_term starts at 1, so zero has to be let in by hand, and just as the single
        // character "0". In a term of 360, "361" fails here, while "360" is read and then refused
        // by the next check, which leaves 359 as the highest count.
        const std::optional<int> months = text == "0" ? std::optional<int>(0)
                                                      : count_in_term(text, term_.periods);
        // A count, never a month: its message offers no YYYY-MM.
        if (!months)
            return refusal(named("interest-only", text) + ": " + quoted(text) +
                               " is not a number of " + noun() +
                               "s of the term; type a whole number from 0 to " +
                               std::to_string(term_.periods - 1),
                           refusal_kind::out_of_range, loan_term::interest_only);
        if (*months >= term_.periods)
            return refusal(named("interest-only", text) + ": leaves no " + noun() +
                               " to repay the loan; type fewer than " +
                               std::to_string(term_.periods) + " " + noun() + "s",
                           refusal_kind::out_of_range, loan_term::interest_only);
        plan_.interest_only = *months;
    }
    if (words.balloon) {
        const std::string_view text = *words.balloon;
        const std::optional<int> month = month_in_term(text, term_);
        if (!month)
            return refusal(month_problem("balloon", text, text, term_),
                           refusal_kind::out_of_range, loan_term::balloon);
        // In a term of 360, payment 359 is the latest balloon accepted.
        if (*month >= term_.periods)
            return refusal(named("balloon", text) + ": the last " + noun() +
                               " pays what is left anyway; type a " + noun() + " before " +
                               std::to_string(term_.periods),
                           refusal_kind::out_of_range, loan_term::balloon);
        // month_in_term gives nothing below 1, which leaves 0 free to mean that there is no
        // balloon, as after_balloon reads it.
        plan_.balloon = *month;
    }
    plan_.recast = words.recast;
    return std::nullopt;
}

// Nothing happens after a balloon: an event that starts after it would be
// dropped without a word, so it is refused; an extra's range is cut at it.
template <typename Money>
std::optional<loan_refusal> plan_judge<Money>::after_balloon(const loan_terms& words)
{
    // The balloon is set by judge_interest_only_balloon_recast, so that step has to come first;
    // otherwise every event would pass here unchecked.
    const int balloon = plan_.balloon;
    if (balloon == 0)
        return std::nullopt;
    const auto after = [&](const char* option, const std::string& value, int month,
                           loan_term term) {
        return refusal(named(option, value) + ": " + noun() + " " + std::to_string(month) +
                           " comes after the balloon in " + noun() + " " +
                           std::to_string(balloon),
                       refusal_kind::conflict, term);
    };
    // Typed values and plan entries are walked by one index, which holds as long as the lists have
    // not been sorted. An event in the balloon's own period is kept: with a balloon at 60, a lump
    // at 60 passes and one at 61 is refused.
    for (std::size_t at = 0; at < words.extra.size(); ++at) {
        if (plan_.extras[at].from > balloon)
            return after("extra", words.extra[at], plan_.extras[at].from, loan_term::extra);
        // With a balloon at 60, an extra for 12 to 360 becomes 12 to 60. The start was checked
        // just above, so the cut range still holds at least one payment.
        plan_.extras[at].to = std::min(plan_.extras[at].to, balloon);
    }
    for (std::size_t at = 0; at < words.lump.size(); ++at) {
        if (plan_.lumps[at].period > balloon)
            return after("lump", words.lump[at], plan_.lumps[at].period, loan_term::lump);
    }
    for (std::size_t at = 0; at < words.rate_change.size(); ++at) {
        if (plan_.rate_changes[at].period > balloon)
            return after("rate-change", words.rate_change[at], plan_.rate_changes[at].period,
                         loan_term::rate_change);
    }
    // A count equal to the balloon's period is accepted: 60 interest-only payments with a balloon
    // at 60 pass, 61 do not.
    if (plan_.interest_only > balloon)
        return refusal(named("interest-only", *words.interest_only) +
                           ": reaches past the balloon in " + noun() + " " +
                           std::to_string(balloon),
                       refusal_kind::conflict, loan_term::interest_only);
    return std::nullopt;
}

// An interest-only period pays its interest: at a rate below zero that would
// be a payment below zero, money the lender pays the borrower, which no
// report can book as a payment. Such a rate in those periods is refused.
template <typename Money>
std::optional<loan_refusal> plan_judge<Money>::interest_only_paid(const loan_terms& words) const
{
    if (plan_.interest_only == 0)
        return std::nullopt;
    // The rates in force in those periods: the first period's (the loan's,
    // or a change in it), and every change within them.
    bool below_zero = loan_.figures.rate_percent < 0.0;
    // A change at payment 1 takes the place of the loan's rate here, in both directions. A loan at
    // -1 with "2@1" starts above zero, and a loan at 3 with "-1@1" starts below it.
    for (const rate_change& change : plan_.rate_changes) {
        if (change.period == 1)
            below_zero = change.rate_percent < 0.0;
    }
    // A second pass is needed because the changes are in typed order. With 12 interest-only
    // payments, "-1@6" typed before "2@1" would be forgotten in a single pass, since the change at
    // 1 overwrites the result. Here the first rate is settled before the later ones are added to
    // it, and a change at 13 is left out.
    for (const rate_change& change : plan_.rate_changes) {
        if (change.period > 1 && change.period <= plan_.interest_only)
            below_zero = below_zero || change.rate_percent < 0.0;
    }
    if (!below_zero)
        return std::nullopt;
    return refusal(named("interest-only", *words.interest_only) +
                       ": at a rate below zero a payment of interest only would be below zero",
                   refusal_kind::below_zero, loan_term::interest_only);
}

template <typename Money>
std::optional<loan_refusal> plan_judge<Money>::judge(const loan_terms& words)
{
    using judge_one = std::optional<loan_refusal> (plan_judge::*)(const std::string&);
    // The order of this table decides which refusal is reported when several values are bad:
    // extras before lumps, lumps before rate changes, and within one option the value typed first.
    const std::pair<const std::vector<std::string>*, judge_one> options[] = {
        {&words.extra, &plan_judge::judge_extra},
        {&words.lump, &plan_judge::judge_lump},
        {&words.rate_change, &plan_judge::judge_rate_change}};
    for (const auto& [values, judge_value] : options) {
        for (const std::string& value : *values) {
            if (auto refused = (this->*judge_value)(value))
                return refused;
        }
    }
    // The balloon and the interest-only count are stored here, and the two checks that follow read
    // them from the plan, so the order of these three calls matters.
    if (auto refused = judge_interest_only_balloon_recast(words))
        return refused;
    if (auto refused = after_balloon(words))
        return refused;
    if (auto refused = interest_only_paid(words))
        return refused;
    // Asked once after_balloon has shortened the extras, so the plan is tested with the ranges it
    // will really have. The refusal is laid to the extras if any were typed, and to the lumps
    // otherwise.
    if (!plan_.prepayments_add_up())
        return refusal(std::string("the extra payments and lump sums add up to more than ") +
                           (std::is_same_v<Money, double> ? "any number that can be printed"
                                                          : "whole cents in 64-bit integers hold") +
                           "; nothing is written",
                       refusal_kind::beyond_cents,
                       words.extra.empty() ? loan_term::lump : loan_term::extra);
    // Lumps of one period keep the order given: they are summed in it.
    const auto by_period = [](const auto& a, const auto& b) { return a.period < b.period; };
    // Sorting breaks the match between plan entries and typed values, so it must stay behind
    // after_balloon.
    std::stable_sort(plan_.lumps.begin(), plan_.lumps.end(), by_period);
    // A plain sort is enough because no two changes share a period. It puts the earliest change in
    // front, where the next check looks for one at payment 1.
    std::sort(plan_.rate_changes.begin(), plan_.rate_changes.end(), by_period);
    // A change at payment 1 replaces the loan's rate before any payment is
    // charged it: a figure worked out from the payment at that rate would
    // not be the loan's, and a rate worked out would never apply.
    if (loan_.solved != solved_figure::none && !plan_.rate_changes.empty() &&
        plan_.rate_changes.front().period == 1)
        return refusal(
            loan_.solved == solved_figure::rate
                ? std::string("--rate-change at payment 1 sets the rate of every payment, so the "
                              "payment cannot work out the rate; give the rate, or no payment")
                : std::string("--rate-change at payment 1 replaces the loan's rate from the first "
                              "payment, so the payment cannot work out the ") +
                      (loan_.solved == solved_figure::amount ? "amount" : "term") +
                      " at it; give the changed rate as the loan's",
            refusal_kind::conflict, loan_term::rate_change);
    // These record that the option was typed, whatever its amount: an accepted extra of zero sets
    // the flag as well.
    loan_.extras_given = !words.extra.empty();
    loan_.lumps_given = !words.lump.empty();
    // The plan is moved out, and the lists grow with each value judged, so a plan_judge serves for
    // one call of judge.
    loan_.changes = std::move(plan_);
    return std::nullopt;
}

} // namespace

std::optional<loan_refusal> judge_plan(const loan_terms& words, loan_request& loan)
{
    // Unrounded booking keeps amounts as doubles; any other booking gets whole cents. The choice
    // also fixes which kind of loan_changes is stored in the loan, which later readers have to
    // visit as a variant.
    if (loan.books() == booking::unrounded)
        return plan_judge<double>(loan).judge(words);
    return plan_judge<cent_count>(loan).judge(words);
}
