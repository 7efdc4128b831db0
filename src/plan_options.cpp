/*
 * Checks the options that change a loan's plan and turns them into lists of events by payment
 * number. shape_problem looks at the form of one value without knowing the loan; judge_plan then
 * needs the loan's figures and start, and reads amounts, rates and months against them. Each
 * accepted event goes into two plans side by side, one in currency units and one in cents, until
 * judge_plan clears the one that the booking does not use. The first problem found ends the
 * judging, and by then the loan may already hold the events accepted before it.
 */
#include "plan_options.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <variant>

#include "answers.h"
#include "cents.h"
#include "plan_months.h"
#include "dates.h"
#include "frequencies.h"

namespace {

// A value split at its '@': what comes before, and the month part after it.
struct at_parts {
    std::string_view before;
    std::optional<std::string_view> after;
};

// Parts at the first '@'. An empty month part differs from a missing one: 100@ gives an empty text
// after the mark, 100 gives nothing.
at_parts split_at(std::string_view value)
{
    const std::size_t mark = value.find('@');
    if (mark == std::string_view::npos)
        return {value, std::nullopt};
    return {value.substr(0, mark), value.substr(mark + 1)};
}

// Finds a second '@', which split_at would leave inside the month part.
bool has_extra_at(const char* value)
{
    const char* first = std::strchr(value, '@');
    return first != nullptr && std::strchr(first + 1, '@') != nullptr;
}

// The option and its value, as a message names them.
std::string named(const char* option, std::string_view value)
{
    return quoted(std::string("--") + option + "=" + std::string(value));
}

// Quotes the whole option and then the month at fault, since a range holds two. YYYY-MM is offered
// just when the start is known, as month_in_term cannot place a dated month without it.
std::string month_problem(const char* option, const char* value, std::string_view month,
                          const term_context& term)
{
    return named(option, value) + ": " + quoted(month) + " is not a " +
           period_noun(term.basis.monthly()) + " of the term; type a whole number from 1 to " +
           std::to_string(term.periods) + (term.start ? ", or a month as YYYY-MM" : "");
}

// An amount of money that an option pays, in both moneys: currency units as
// judged by the amount's grammar, and cents from the digits typed.
struct judged_amount {
    double units = 0.0;
    // Stays 0 when the loan is booked unrounded.
    cent_count cents = 0;
};

// What an amount is, in its messages: "extra payment", with its article.
struct amount_name {
    const char* article;
    const char* what;
};
constexpr amount_name extra_name = {"an", "extra payment"};
constexpr amount_name lump_name = {"a", "lump sum"};

// `named_as` stands before a message about the amount itself: the option and
// its value, or nothing for `--extra=AMOUNT`, whose messages have always
// been the amount's alone.
std::variant<judged_amount, problem> judge_amount(std::string_view text, amount_name name,
                                                  const std::string& named_as,
                                                  const loan_request& loan)
{
    const judged_answer got = judge_answer(text, figure::amount);
    if (!got.accepted)
        return problem{named_as + got.problem};
    if (got.number < 0.0)
        return problem{named_as + quoted(text) + " is a negative " + name.what +
                       "; type an amount of zero or more, such as 100.00"};
    // Put as "not above zero" so that a NaN is refused too.
    if (!(loan.figures.amount > 0.0))
        return problem{std::string(name.article) + " " + name.what +
                       " needs an amount borrowed above zero"};
    judged_amount amount{got.number, 0};
    // Cents are worked out for whole-cent books alone, so an unrounded loan is not refused an
    // amount for being too large for 64-bit cents. Reading the text again instead of got.number
    // keeps binary rounding out of the cents.
    if (loan.books == booking::whole_cents) {
        const std::optional<cent_count> cents = cents_from_text(text);
        if (!cents)
            return problem{std::string("the ") + name.what + " " + quoted(text) +
                           " does not fit whole cents in 64-bit integers; nothing is written"};
        amount.cents = *cents;
    }
    return amount;
}

std::optional<problem> judge_extra(const char* value, loan_request& loan,
                                   const term_context& term)
{
    const at_parts parts = split_at(value);
    const auto amount = judge_amount(parts.before, extra_name,
                                     parts.after ? named("extra", value) + ": " : "", loan);
    if (const problem* refused = std::get_if<problem>(&amount))
        return *refused;
    // Without a month part the extra runs over the whole term, and with FROM alone it runs from
    // there to the end. In a term of 360, 100@13 pays from 13 to 360 and 100@13-24 pays twelve
    // times.
    int from = 1;
    int to = term.periods;
    if (parts.after) {
        const auto [first, last] = split_range(*parts.after, term.start.has_value());
        const std::optional<int> start = month_in_term(first, term);
        if (!start)
            return problem{month_problem("extra", value, first, term)};
        from = *start;
        if (last) {
            const std::optional<int> end = month_in_term(*last, term);
            if (!end)
                return problem{month_problem("extra", value, *last, term)};
            to = *end;
        }
        // Equal ends are accepted and mean a single payment.
        if (from > to)
            return problem{named("extra", value) + ": " + period_noun(term.basis.monthly()) +
                           " " + std::to_string(from) + " comes after " +
                           period_noun(term.basis.monthly()) + " " + std::to_string(to)};
    }
    const judged_amount& paid = std::get<judged_amount>(amount);
    // Both plans grow together and in the order typed, so one index finds the same option in
    // words.extras and in either plan. judge_after_balloon relies on this.
    loan.changes.extras.push_back({paid.units, from, to});
    loan.changes_in_cents.extras.push_back({paid.cents, from, to});
    return std::nullopt;
}

std::optional<problem> judge_lump(const char* value, loan_request& loan,
                                  const term_context& term)
{
    const at_parts parts = split_at(value);
    const auto amount = judge_amount(parts.before, lump_name, named("lump", value) + ": ", loan);
    if (const problem* refused = std::get_if<problem>(&amount))
        return *refused;
    // The value must hold an '@', because the month part is read here without a test;
    // shape_problem turns away a lump that has none.
    const std::optional<int> month = month_in_term(*parts.after, term);
    if (!month)
        return problem{month_problem("lump", value, *parts.after, term)};
    const judged_amount& paid = std::get<judged_amount>(amount);
    loan.changes.lumps.push_back({paid.units, *month});
    loan.changes_in_cents.lumps.push_back({paid.cents, *month});
    return std::nullopt;
}

std::optional<problem> judge_rate_change(const char* value, loan_request& loan,
                                         const term_context& term)
{
    const at_parts parts = split_at(value);
    const judged_answer got = judge_answer(parts.before, figure::rate);
    if (!got.accepted)
        return problem{named("rate-change", value) + ": " + got.problem};
    // Tries the payment on a copy of the figures, so the loan keeps its opening rate whatever the
    // outcome.
    loan_figures at_new_rate = loan.figures;
    at_new_rate.rate_percent = got.number;
    const auto payment = payment_of(at_new_rate, loan.books);
    // Just a refusal that blames the rate counts against this option; one over another figure
    // passes here.
    if (const payment_refusal* refusal = std::get_if<payment_refusal>(&payment);
        refusal != nullptr && refusal->to_change == figure::rate)
        return problem{named("rate-change", value) + ": " + refusal->problem};
    // As for a lump, the '@' must have been checked before this call.
    const std::optional<int> month = month_in_term(*parts.after, term);
    if (!month)
        return problem{month_problem("rate-change", value, *parts.after, term)};
    // Two rates in one month would leave the result to their order, so the second is refused.
    // Payment numbers are compared, not texts: a number and a YYYY-MM that name the same payment
    // clash. Lumps have no such test, since lumps in one month add up.
    for (const rate_change& earlier : loan.changes.rate_changes) {
        if (earlier.month == *month)
            return problem{named("rate-change", value) + ": the rate already changes in " +
                           period_noun(term.basis.monthly()) + " " + std::to_string(*month)};
    }
    // A rate is a percentage and not money, so both plans take the same number.
    loan.changes.rate_changes.push_back({got.number, *month});
    loan.changes_in_cents.rate_changes.push_back({got.number, *month});
    return std::nullopt;
}

std::optional<problem> judge_months(const plan_words& words, loan_request& loan,
                                    const term_context& term)
{
    if (words.interest_only != nullptr) {
        const std::string_view text = words.interest_only;
        // Zero is let in by hand, as count_in_term starts at 1. It has to be typed as a single 0:
        // 00 is refused.
        const std::optional<int> months = text == "0" ? std::optional<int>(0)
                                                      : count_in_term(text, term.periods);
        // A count, never a month: its message offers no YYYY-MM.
        if (!months)
            return problem{named("interest-only", text) + ": " + quoted(text) +
                           " is not a number of " + period_noun(term.basis.monthly()) +
                           "s of the term; type a whole number from 0 to " +
                           std::to_string(term.periods - 1)};
        // count_in_term accepts the full term, so this test catches it: of 360 months at most 359
        // can be interest-only, which leaves one to repay the principal.
        if (*months >= term.periods)
            return problem{named("interest-only", text) + ": leaves no " +
                           period_noun(term.basis.monthly()) +
                           " to repay the loan; type fewer than " +
                           std::to_string(term.periods) + " " +
                           period_noun(term.basis.monthly()) + "s"};
        loan.changes.interest_only = loan.changes_in_cents.interest_only = *months;
    }
    if (words.balloon != nullptr) {
        const std::string_view text = words.balloon;
        const std::optional<int> month = month_in_term(text, term);
        if (!month)
            return problem{month_problem("balloon", words.balloon, text, term)};
        // month_in_term accepts the last payment too, so it is ruled out here: in a term of 360
        // the latest balloon is 359.
        if (*month >= term.periods)
            return problem{named("balloon", text) +
                           ": the last " + period_noun(term.basis.monthly()) +
                           " pays what is left anyway; type a " +
                           period_noun(term.basis.monthly()) + " before " +
                           std::to_string(term.periods)};
        loan.changes.balloon = loan.changes_in_cents.balloon = *month;
    }
    loan.changes.recast = loan.changes_in_cents.recast = words.recast;
    return std::nullopt;
}

// Every prepayment of a plan could fall in one month: their sum must be a
// figure, in the booking's money, for any month's to be one.
bool prepayments_add_up(const loan_changes<double>& plan)
{
    // judge_amount refuses negative amounts, so this total is at least what any one month prepays.
    // A sum too large for a double becomes infinite and fails the test at the end.
    double sum = 0.0;
    for (const extra_payment<double>& extra : plan.extras)
        sum += extra.amount;
    for (const lump_sum<double>& lump : plan.lumps)
        sum += lump.amount;
    return std::isfinite(sum);
}

bool prepayments_add_up(const loan_changes<cent_count>& plan)
{
    cent_count sum = 0;
    bool fits = true;
    // Once one addition overflows, fits stays false and && skips the additions after it, so a
    // wrapped sum is not built on.
    for (const extra_payment<cent_count>& extra : plan.extras)
        fits = fits && !__builtin_add_overflow(sum, extra.amount, &sum);
    for (const lump_sum<cent_count>& lump : plan.lumps)
        fits = fits && !__builtin_add_overflow(sum, lump.amount, &sum);
    return fits;
}

// Nothing happens after a balloon: an event that starts after it would be
// dropped without a word, so it is refused; an extra's range is cut at it.
std::optional<problem> judge_after_balloon(const plan_words& words, loan_request& loan)
{
    // Payment numbers start at 1, which leaves 0 free to mean no balloon.
    const int balloon = loan.changes.balloon;
    if (balloon == 0)
        return std::nullopt;
    const std::string noun = period_noun(loan.figures.basis.monthly());
    const auto after = [&](const char* option, const char* value, int month) {
        return problem{named(option, value) + ": " + noun + " " + std::to_string(month) +
                       " comes after the balloon in " + noun + " " + std::to_string(balloon)};
    };
    // Pairs the words with the plan by index, so this has to run before sort_by_month reorders the
    // lumps and rate changes. Looking up the words lets a refusal quote the option as typed.
    for (std::size_t at = 0; at < words.extras.size(); ++at) {
        if (loan.changes.extras[at].from > balloon)
            return after("extra", words.extras[at], loan.changes.extras[at].from);
        // With a balloon at 60, an extra from 13 to 360 becomes 13 to 60. One that starts at 60 is
        // kept, for that payment alone. The cents plan takes the same end, so the two stay alike.
        loan.changes.extras[at].to = std::min(loan.changes.extras[at].to, balloon);
        loan.changes_in_cents.extras[at].to = loan.changes.extras[at].to;
    }
    for (std::size_t at = 0; at < words.lumps.size(); ++at) {
        // A lump in the balloon's own month is accepted.
        if (loan.changes.lumps[at].month > balloon)
            return after("lump", words.lumps[at], loan.changes.lumps[at].month);
    }
    for (std::size_t at = 0; at < words.rate_changes.size(); ++at) {
        if (loan.changes.rate_changes[at].month > balloon)
            return after("rate-change", words.rate_changes[at],
                         loan.changes.rate_changes[at].month);
    }
    // Interest-only months may run up to the balloon itself, so that the balloon repays the
    // principal.
    if (loan.changes.interest_only > balloon)
        return problem{named("interest-only", words.interest_only) + ": reaches past the "
                       "balloon in " + noun + " " + std::to_string(balloon)};
    return std::nullopt;
}

template <typename Money>
void sort_by_month(loan_changes<Money>& changes)
{
    // The schedule walks lumps and rate changes with a cursor that moves forward, so an event out
    // of order would be missed or applied late. The stable sort keeps lumps of one month as typed,
    // which fixes the order in which doubles are added.
    std::stable_sort(changes.lumps.begin(), changes.lumps.end(),
                     [](const lump_sum<Money>& a, const lump_sum<Money>& b) {
                         return a.month < b.month;
                     });
    // No stable sort is needed here, because judge_rate_change lets no two changes share a month.
    std::sort(changes.rate_changes.begin(), changes.rate_changes.end(),
              [](const rate_change& a, const rate_change& b) { return a.month < b.month; });
}

} // namespace

// Returns the message for a malformed value, or nothing when its form is right. Whether a month
// lies in the term or an amount is a number is left to judge_plan.
std::optional<std::string> shape_problem(const char* name, const char* value)
{
    const at_parts parts = split_at(value);
    const bool needs_month = std::strcmp(name, "lump") == 0 || std::strcmp(name, "rate-change") == 0;
    const bool takes_month = needs_month || std::strcmp(name, "extra") == 0;
    bool right = !parts.before.empty() && !has_extra_at(value);
    if (parts.after) {
        // Dates are not known yet: a range is parted as if they were, which
        // parts it the same way or at a '-' further on.
        const auto [first, last] = split_range(*parts.after, true);
        // A '-' with nothing after it, as in 100@3-, gives an empty end and is refused. The next
        // test leaves ranges to extra, so a lump at 3-5 is refused as well.
        right = right && takes_month && !first.empty() && !(last && last->empty());
        right = right && (std::strcmp(name, "extra") == 0 || !last);
    } else {
        right = right && !needs_month;
    }
    // A balloon's value has no '@' and is a month as a whole, so it stands in for the month part
    // in the full-date test.
    const std::optional<std::string_view> month_part =
        parts.after || std::strcmp(name, "balloon") != 0 ? parts.after : parts.before;
    // Comes before the general verdict, so a full date gets the message that explains it and not
    // just the grammar.
    if (month_part && holds_full_date(*month_part))
        return "invalid value " + quoted(value) + " for --" + name +
               "; a month is a payment's number or YYYY-MM, not a full date";
    if (right)
        return std::nullopt;
    // A name not listed here is taken to want a count of months.
    const char* grammar = std::strcmp(name, "extra") == 0        ? "AMOUNT[@FROM[-TO]]"
                          : std::strcmp(name, "lump") == 0        ? "AMOUNT@MONTH"
                          : std::strcmp(name, "rate-change") == 0 ? "RATE@MONTH"
                          : std::strcmp(name, "balloon") == 0     ? "MONTH"
                                                                  : "MONTHS";
    return "invalid value " + quoted(value) + " for --" + name + "; expected " + grammar;
}

// Fills both plans of the loan from the words and returns the first problem, or nothing. It
// appends to the lists, so they should be empty on entry: judge_after_balloon matches words and
// events from index 0.
std::optional<problem> judge_plan(const plan_words& words, loan_request& loan)
{
    const term_context term{loan.figures.term_periods(), loan.start, loan.figures.basis};
    for (const char* value : words.extras) {
        if (auto refused = judge_extra(value, loan, term))
            return refused;
    }
    for (const char* value : words.lumps) {
        if (auto refused = judge_lump(value, loan, term))
            return refused;
    }
    for (const char* value : words.rate_changes) {
        if (auto refused = judge_rate_change(value, loan, term))
            return refused;
    }
    if (auto refused = judge_months(words, loan, term))
        return refused;
    if (auto refused = judge_after_balloon(words, loan))
        return refused;
    // Tests the plan in the booking's own money. For an unrounded loan the cents are zeros and
    // would prove nothing.
    if (loan.books == booking::unrounded ? !prepayments_add_up(loan.changes)
                                         : !prepayments_add_up(loan.changes_in_cents))
        return problem{std::string("the extra payments and lump sums add up to more than ") +
                       (loan.books == booking::unrounded
                            ? "any number that can be printed"
                            : "whole cents in 64-bit integers hold") +
                       "; nothing is written"};
    // Taken from the words and not from the amounts, so an extra of zero still counts as given.
    loan.extras_given = !words.extras.empty();
    loan.lumps_given = !words.lumps.empty();
    // Sorting waits until judge_after_balloon no longer needs the order typed.
    sort_by_month(loan.changes);
    sort_by_month(loan.changes_in_cents);
    // Both plans were needed while judging; clearing the other leaves one source for the schedule.
    if (loan.books == booking::unrounded)
        loan.changes_in_cents = {};
    else
        loan.changes = {};
    return std::nullopt;
}
