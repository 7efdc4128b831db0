/*
 * Turns the plan options as typed into the loan's changes, or into the first problem found.
 * judge_plan picks the money from the loan's booking, and one plan_judge of that money does the
 * rest. The judge reads each value into a plan of its own, then checks the entries against each
 * other, since a balloon or a rate change can rule out what looked right alone. Only a plan that
 * passes is moved into the loan, so a refusal leaves the loan as it was. The loan's figures, start
 * and booking have to be settled first: months and amounts are judged against them.
 */
#include "plan_options.h"

#include <algorithm>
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
    // The article serves the one message that opens with the name, "an extra payment needs an
    // amount borrowed above zero"; the others put words of their own before `what`.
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
judged<Money> judge_amount(std::string_view text, amount_name name,
                           const std::string& named_as, const loan_request& loan)
{
    const judged<answer> judged_word = judge_answer(text, figure::amount);
    if (const problem* refused = std::get_if<problem>(&judged_word))
        return problem{named_as + refused->message};
    const answer& got = std::get<answer>(judged_word);
    if (got.number < 0.0)
        return problem{named_as + quoted(text) + " is a negative " + name.what +
                       "; type an amount of zero or more, such as 100.00"};
    // Written as a negation so that a figure that is not a number is refused along with zero and
    // less.
    if (!(loan.figures.amount > 0.0))
        return problem{std::string(name.article) + " " + name.what +
                       " needs an amount borrowed above zero"};
    if constexpr (std::is_same_v<Money, double>) {
        return got.number;
    } else {
        // The typed digits are read again instead of converting got.number: a double may lie a
        // hair off the amount typed, as 1.005 is stored just below itself, and a half cent could
        // then round the wrong way.
        const std::optional<cent_count> cents = cents_from_text(text);
        if (!cents)
            return problem{std::string("the ") + name.what + " " + quoted(text) +
                           " does not fit whole cents in 64-bit integers; nothing is written"};
        return *cents;
    }
}

// The plan being judged, in one money: what each option adds to it.
template <typename Money>
class plan_judge {
public:
    // The term is copied here, once: a later change to the loan's figures or start would not reach
    // the months judged with it.
    plan_judge(loan_request& loan)
        : loan_(loan), term_{loan.figures.term_periods(), loan.start, loan.figures.basis}
    {
    }

    std::optional<problem> judge(const plan_words& words);

private:
    std::optional<problem> judge_extra(const char* value);
    std::optional<problem> judge_lump(const char* value);
    std::optional<problem> judge_rate_change(const char* value);
    std::optional<problem> judge_interest_only_balloon_recast(const plan_words& words);
    std::optional<problem> after_balloon(const plan_words& words);
    std::optional<problem> interest_only_paid(const plan_words& words) const;
    const char* noun() const { return period_noun(term_.basis.monthly()); }

    // Read throughout, but written only in the last lines of judge, once no refusal is possible
    // any more.
    loan_request& loan_;
    term_context term_;
    // Lists grow in the order typed, so entry N belongs to word N of the same option.
    // after_balloon relies on that pairing, and the sorting in judge ends it.
    loan_changes<Money> plan_;
};

// Reads AMOUNT[@FROM[-TO]] into an amount and an inclusive range of payments. "500@3-14" pays 500
// with payments 3 to 14, and "500@3-" from payment 3 through the term.
template <typename Money>
std::optional<problem> plan_judge<Money>::judge_extra(const char* value)
{
    const at_parts parts = split_at(value);
    const auto amount = judge_amount<Money>(parts.before, extra_name,
                                            parts.after ? named("extra", value) + ": " : "", loan_);
    if (const problem* refused = std::get_if<problem>(&amount))
        return *refused;
    // Without an '@' these bounds stand, and the extra is paid with every payment of the term.
    int from = 1;
    int to = term_.periods;
    if (parts.after) {
        // Only with a start date may FROM be YYYY-MM. Without one, "2025-03" parts into "2025" and
        // "03", and month_problem looks at the whole value to explain that --start is needed.
        const auto [first, last] = split_range(*parts.after, term_.start.has_value());
        const std::optional<int> start = month_in_term(first, term_);
        if (!start)
            return problem{month_problem("extra", value, first, term_)};
        from = *start;
        // An empty TO, as in "3-", leaves `to` at the term's last payment.
        if (last && !last->empty()) {
            const std::optional<int> end = month_in_term(*last, term_);
            if (!end)
                return problem{month_problem("extra", value, *last, term_)};
            to = *end;
        }
        // Compared as payment numbers, after any dates are resolved. Equal ends pass: "500@5-5" is
        // one payment.
        if (from > to)
            return problem{named("extra", value) + ": " + noun() + " " + std::to_string(from) +
                           " comes after " + noun() + " " + std::to_string(to)};
    }
    plan_.extras.push_back({std::get<Money>(amount), from, to});
    return std::nullopt;
}

// Reads AMOUNT@MONTH. The month part is dereferenced unchecked, so the value must have passed
// shape_problem, which refuses a lump without an '@'. Several lumps may fall on one payment.
template <typename Money>
std::optional<problem> plan_judge<Money>::judge_lump(const char* value)
{
    const at_parts parts = split_at(value);
    const auto amount =
        judge_amount<Money>(parts.before, lump_name, named("lump", value) + ": ", loan_);
    if (const problem* refused = std::get_if<problem>(&amount))
        return *refused;
    const std::optional<int> month = month_in_term(*parts.after, term_);
    if (!month)
        return problem{month_problem("lump", value, *parts.after, term_)};
    plan_.lumps.push_back({std::get<Money>(amount), *month});
    return std::nullopt;
}

// Reads RATE@MONTH, which like a lump must have its '@' by now. The rate is tested before the
// month, so a value wrong in both is refused for its rate.
template <typename Money>
std::optional<problem> plan_judge<Money>::judge_rate_change(const char* value)
{
    const at_parts parts = split_at(value);
    const judged<answer> judged_word = judge_answer(parts.before, figure::rate);
    if (const problem* refused = std::get_if<problem>(&judged_word))
        return problem{named("rate-change", value) + ": " + refused->message};
    const answer& got = std::get<answer>(judged_word);
    // A copy of the figures carries the new rate through the refusal test, so the loan's own rate
    // stays untouched.
    loan_figures at_new_rate = loan_.figures;
    at_new_rate.rate_percent = got.number;
    if (const std::optional<payment_refusal> refusal =
            refuse_rate_for_any_term(at_new_rate, loan_.books()))
        return problem{named("rate-change", value) + ": " + refusal->problem};
    const std::optional<int> month = month_in_term(*parts.after, term_);
    if (!month)
        return problem{month_problem("rate-change", value, *parts.after, term_)};
    // Payment numbers are compared, not the texts: with monthly payments from January 2025,
    // "5@2025-03" and "6@3" both mean payment 3, and the second is refused. Two rates for one
    // payment would leave no rule for which applies.
    for (const rate_change& earlier : plan_.rate_changes) {
        if (earlier.period == *month)
            return problem{named("rate-change", value) + ": the rate already changes in " +
                           noun() + " " + std::to_string(*month)};
    }
    plan_.rate_changes.push_back({got.number, *month, decimal_rate::read(parts.before)});
    return std::nullopt;
}

// Judges the options that are given at most once; a null word means the option was not given, and
// its field keeps its default.
template <typename Money>
std::optional<problem>
plan_judge<Money>::judge_interest_only_balloon_recast(const plan_words& words)
{
    if (words.interest_only != nullptr) {
        const std::string_view text = words.interest_only;
        // Zero is let in by its exact text, because count_in_term takes nothing below 1.
        const std::optional<int> months = text == "0" ? std::optional<int>(0)
                                                      : count_in_term(text, term_.periods);
        // A count, never a month: its message offers no YYYY-MM.
        if (!months)
            return problem{named("interest-only", text) + ": " + quoted(text) +
                           " is not a number of " + noun() +
                           "s of the term; type a whole number from 0 to " +
                           std::to_string(term_.periods - 1)};
        // count_in_term lets the full term through, so that case is caught here: of 360 payments
        // at most 359 may be interest only.
        if (*months >= term_.periods)
            return problem{named("interest-only", text) + ": leaves no " + noun() +
                           " to repay the loan; type fewer than " +
                           std::to_string(term_.periods) + " " + noun() + "s"};
        plan_.interest_only = *months;
    }
    if (words.balloon != nullptr) {
        const std::string_view text = words.balloon;
        const std::optional<int> month = month_in_term(text, term_);
        if (!month)
            return problem{month_problem("balloon", words.balloon, text, term_)};
        // Of 360 payments the latest balloon is 359. A month read here is at least 1, which leaves
        // 0 free to mean that there is no balloon.
        if (*month >= term_.periods)
            return problem{named("balloon", text) + ": the last " + noun() +
                           " pays what is left anyway; type a " + noun() + " before " +
                           std::to_string(term_.periods)};
        plan_.balloon = *month;
    }
    plan_.recast = words.recast;
    return std::nullopt;
}

// Nothing happens after a balloon: an event that starts after it would be
// dropped without a word, so it is refused; an extra's range is cut at it.
template <typename Money>
std::optional<problem> plan_judge<Money>::after_balloon(const plan_words& words)
{
    const int balloon = plan_.balloon;
    if (balloon == 0)
        return std::nullopt;
    const auto after = [&](const char* option, const char* value, int month) {
        return problem{named(option, value) + ": " + noun() + " " + std::to_string(month) +
                       " comes after the balloon in " + noun() + " " + std::to_string(balloon)};
    };
    // Words and plan entries are matched by index, so this has to run before judge sorts the lumps
    // and rate changes; otherwise a message could quote the wrong value.
    for (std::size_t at = 0; at < words.extras.size(); ++at) {
        if (plan_.extras[at].from > balloon)
            return after("extra", words.extras[at], plan_.extras[at].from);
        // With a balloon at 60, an extra over 1 to 360 is cut to 1 to 60, while one that starts at
        // 61 was refused just above. One that starts at 60 stays.
        plan_.extras[at].to = std::min(plan_.extras[at].to, balloon);
    }
    for (std::size_t at = 0; at < words.lumps.size(); ++at) {
        if (plan_.lumps[at].period > balloon)
            return after("lump", words.lumps[at], plan_.lumps[at].period);
    }
    for (std::size_t at = 0; at < words.rate_changes.size(); ++at) {
        if (plan_.rate_changes[at].period > balloon)
            return after("rate-change", words.rate_changes[at], plan_.rate_changes[at].period);
    }
    // Ending on the balloon's own payment is allowed. The word cannot be null here, as a count
    // above zero comes only from a given option.
    if (plan_.interest_only > balloon)
        return problem{named("interest-only", words.interest_only) +
                       ": reaches past the balloon in " + noun() + " " + std::to_string(balloon)};
    return std::nullopt;
}

// An interest-only period pays its interest: at a rate below zero that would
// be a payment below zero, money the lender pays the borrower, which no
// report can book as a payment. Such a rate in those periods is refused.
template <typename Money>
std::optional<problem> plan_judge<Money>::interest_only_paid(const plan_words& words) const
{
    if (plan_.interest_only == 0)
        return std::nullopt;
    // The rates in force in those periods: the first period's (the loan's,
    // or a change in it), and every change within them.
    bool below_zero = loan_.figures.rate_percent < 0.0;
    // A change at payment 1 replaces the loan's rate outright: a loan at -0.5 with "2@1" is not
    // below zero. This needs a pass of its own, because the changes are still unsorted and in a
    // single loop it could wipe out a later negative rate already found.
    for (const rate_change& change : plan_.rate_changes) {
        if (change.period == 1)
            below_zero = change.rate_percent < 0.0;
    }
    for (const rate_change& change : plan_.rate_changes) {
        // A change after the last interest-only payment does not count.
        if (change.period > 1 && change.period <= plan_.interest_only)
            below_zero = below_zero || change.rate_percent < 0.0;
    }
    if (!below_zero)
        return std::nullopt;
    return problem{named("interest-only", words.interest_only) +
                   ": at a rate below zero a payment of interest only would be below zero"};
}

// Reads single values first, then checks the whole plan, and stops at the first problem. Since it
// moves the plan out at the end, a judge is good for one call.
template <typename Money>
std::optional<problem> plan_judge<Money>::judge(const plan_words& words)
{
    using judge_one = std::optional<problem> (plan_judge::*)(const char*);
    // Judged by kind, then in the order typed within a kind: a bad extra is reported before a bad
    // lump, wherever they stand on the command line.
    const std::pair<const std::vector<const char*>*, judge_one> options[] = {
        {&words.extras, &plan_judge::judge_extra},
        {&words.lumps, &plan_judge::judge_lump},
        {&words.rate_changes, &plan_judge::judge_rate_change}};
    for (const auto& [values, judge_value] : options) {
        for (const char* value : *values) {
            if (auto refused = (this->*judge_value)(value))
                return refused;
        }
    }
    if (auto refused = judge_interest_only_balloon_recast(words))
        return refused;
    // Needs the balloon and all dated events, so it follows both steps above. It also cuts the
    // extras' ranges before their sum is checked below.
    if (auto refused = after_balloon(words))
        return refused;
    if (auto refused = interest_only_paid(words))
        return refused;
    if (!plan_.prepayments_add_up())
        return problem{std::string("the extra payments and lump sums add up to more than ") +
                       (std::is_same_v<Money, double> ? "any number that can be printed"
                                                      : "whole cents in 64-bit integers hold") +
                       "; nothing is written"};
    // Lumps of one period keep the order given: they are summed in it.
    const auto by_period = [](const auto& a, const auto& b) { return a.period < b.period; };
    std::stable_sort(plan_.lumps.begin(), plan_.lumps.end(), by_period);
    // Periods differ between rate changes, so a plain sort has no ties to keep in order. The check
    // below needs it: front() must be the earliest change.
    std::sort(plan_.rate_changes.begin(), plan_.rate_changes.end(), by_period);
    // A change at payment 1 replaces the loan's rate before any payment is
    // charged it: a figure worked out from the payment at that rate would
    // not be the loan's, and a rate worked out would never apply.
    if (loan_.solved != solved_figure::none && !plan_.rate_changes.empty() &&
        plan_.rate_changes.front().period == 1)
        return problem{
            loan_.solved == solved_figure::rate
                ? std::string("--rate-change at payment 1 sets the rate of every payment, so the "
                              "payment cannot work out the rate; give the rate, or no payment")
                : std::string("--rate-change at payment 1 replaces the loan's rate from the first "
                              "payment, so the payment cannot work out the ") +
                      (loan_.solved == solved_figure::amount ? "amount" : "term") +
                      " at it; give the changed rate as the loan's"};
    // These flags tell that the options were typed, even with an amount of zero.
    loan_.extras_given = !words.extras.empty();
    loan_.lumps_given = !words.lumps.empty();
    loan_.changes = std::move(plan_);
    return std::nullopt;
}

} // namespace

// Goes before judge_refinance, which looks through the changes stored here for events that fall
// after the refinancing.
std::optional<problem> judge_plan(const plan_words& words, loan_request& loan)
{
    // The booking decides the type of money the whole plan is held in, and so which kind of
    // loan_changes the loan ends up with.
    if (loan.books() == booking::unrounded)
        return plan_judge<double>(loan).judge(words);
    return plan_judge<cent_count>(loan).judge(words);
}
