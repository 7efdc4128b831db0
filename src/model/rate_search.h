#pragma once

// The search for the rate at which a loan's payments are worth what was
// received: the APR's and the effective rate's, in a few walks of the
// schedule each.

#include <cmath>
#include <cstdint>
#include <limits>

#include "solve.h"

// Payments summed in doubles miss `received` by rounding alone within this
// share of it: a loan whose payments add up to it so nearly costs nothing.
constexpr double rounding_share = 0x1p-30;

// The most walks that step by the slope or halve the bracket's width; the
// search then halves the doubles between its ends alone.
constexpr int most_fast_walks = 12;

// What a loan's payments are worth at a rate, summed in one walk, and how
// fast that falls as the rate grows: the derivative of each discount, taken
// in the same loop, costs no walk of its own.
struct worth_at {
    double value = 0.0;
    double slope = 0.0;
};

// The rate, from just above -100 %, at which `worth` (falling as the rate
// grows, and convex: a sum of discounts) comes down to `received`.
//
// A bracket of doubles always holds it: `below`, where the worth is above
// `received` (or the start), and `above`, where it is not (or the end).
// Each walk takes the Newton step from the point walked last, from `guess`
// on: on a convex worth a step from below the root stays below it and
// nears it ever faster, and one from above lands below it (far below the
// root, where a step does not take three quarters off how far the worth
// is from `received` and no rate above it has been walked, four steps are
// taken at once, to cross it). Where a step is
// already within half the tolerance, it goes half the tolerance further,
// across the root, so that the next walk closes the bracket from the other
// side. A step outside the bracket, or a second in a row that does not
// halve how far the worth is from `received` (where both ends have been
// walked), gives way to halving the bracket. Of these walks there are at
// most most_fast_walks; after them the search only halves the doubles
// between the bracket's ends, counted as integers (64 halvings part any
// two). It stops when the bracket is no wider than `tolerance` and `shown`
// states both its ends alike, or when its ends are neighbouring doubles;
// the rate returned lies in the bracket. At most most_fast_walks + 64 walks
// and two more (the start, and 0 %), in theory; a few for an ordinary loan.
//
// 0 where the payments add up to `received` but for rounding (a search
// would state a rate such as -7e-14 %). `worth` skips payments of zero,
// whose discount can be infinite near -100 %: a payment holiday must not
// make it NaN, which no comparison brackets; a worth that is NaN is taken
// as past the root.
template <typename Worth, typename Shown>
double rate_where_worth(double received, double guess, double tolerance, Worth worth,
                        Shown shown, int* walks)
{
    const auto walk = [&](double rate) {
        if (walks != nullptr)
            ++*walks;
        return worth(rate);
    };
    const auto costs_nothing = [&](const worth_at& at) {
        return std::fabs(at.value - received) <= received * rounding_share;
    };
    const double low = std::nextafter(-1.0, 0.0);
    std::int64_t below = ordered_key(low);
    std::int64_t above = ordered_key(std::numeric_limits<double>::max());
    bool walked_below = false;
    bool walked_above = false;
    bool walked_zero = false;
    bool walked_low = false;
    int fast_walks = 0;
    int no_nearer = 0; // Newton steps in a row that did not halve the miss
    double last_miss = std::numeric_limits<double>::infinity();
    double next = guess;
    double estimate = std::numeric_limits<double>::quiet_NaN();
    for (;;) {
        const double from = of_ordered_key(below);
        const double to = of_ordered_key(above);
        const auto inside = [&](double rate) {
            return std::isfinite(rate) && ordered_key(rate) > below && ordered_key(rate) < above;
        };
        const bool both = walked_below && walked_above;
        const bool fast = fast_walks < most_fast_walks;
        const bool sloped = fast && inside(next) && !(both && no_nearer >= 2);
        const double middle = from * 0.5 + to * 0.5;
        const bool halved = !sloped && fast && both && inside(middle);
        const double rate =
            sloped ? next : halved ? middle : of_ordered_key(key_between(below, above));
        fast_walks += sloped || halved ? 1 : 0;
        const worth_at at = walk(rate);
        walked_zero = walked_zero || rate == 0.0;
        walked_low = walked_low || rate == low;
        if (rate == 0.0 && costs_nothing(at))
            return 0.0;
        const bool past = !(at.value > received);
        (past ? above : below) = ordered_key(rate);
        (past ? walked_above : walked_below) = true;
        const double miss = std::fabs(at.value - received);
        no_nearer = !sloped ? 0 : miss <= last_miss * 0.5 ? 0 : no_nearer + 1;
        const bool slow = sloped && !(miss <= last_miss * 0.25);
        last_miss = miss;
        const double step = (at.value - received) / -at.slope;
        estimate = rate + step;
        next = std::fabs(step) <= tolerance * 0.5
                   ? estimate + (past ? -tolerance : tolerance) * 0.5
                   : estimate;
        // Far below the root the steps near it slowly, each one about
        // doubling the rate: with no end above walked, four steps at once
        // cross it.
        if (!past && !walked_above && slow)
            next = rate + 4.0 * step;
        const std::uint64_t apart =
            static_cast<std::uint64_t>(above) - static_cast<std::uint64_t>(below);
        if (apart <= 1 ||
            (of_ordered_key(above) - of_ordered_key(below) <= tolerance &&
             shown(of_ordered_key(below), of_ordered_key(above))))
            break;
    }
    const double from = of_ordered_key(below);
    const double to = of_ordered_key(above);
    if (below == ordered_key(low) && !walked_low && !(walk(low).value > received))
        return low;
    const double rate = estimate > from && estimate <= to ? estimate : to;
    // Payments that add up to `received` cost nothing, not a rate that
    // rounding alone would state. Such a rate lies within 2^-20 of 0 (no
    // payment falls nearer the loan date than a day): there 0 % is walked.
    if (!walked_zero && std::fabs(rate) <= 0x1p-20 && costs_nothing(walk(0.0)))
        return 0.0;
    return rate;
}
