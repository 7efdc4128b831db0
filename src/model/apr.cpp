#include "apr.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cents.h"
#include "solve.h"

namespace {

constexpr double percent = 100.0;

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

// The text a figure is stated in, to its decimals: room for every digit of
// the largest double.
struct stated_text {
    char text[400];
    explicit stated_text(double figure)
    {
        std::snprintf(text, sizeof text, "%.*f", apr_decimals, figure);
    }
    bool operator==(const stated_text& other) const
    {
        return std::strcmp(text, other.text) == 0;
    }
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

// Where a search for the rate a period starts: the loan's own rate a
// period, raised by its fees spread over its payments. The worth of n level
// payments falls, as the rate rises, by their mean time (their duration, in
// periods) times the worth over 1 + the rate: one step of the slope from the
// own rate, worked out without a walk. A flat rate is charged on the whole
// amount for the whole term: the rate on the balance owed, which falls, is
// nearly 2n / (n + 1) times it.
template <typename Money>
double first_guess(const loan_plan<Money>& plan, double own_rate, double received)
{
    const double n = plan.term_periods > 0 ? plan.term_periods : 1;
    const double rate = plan.method == repayment::flat ? own_rate * (2.0 * n / (n + 1.0)) : own_rate;
    double duration = (n + 1.0) / 2.0;
    if (std::fabs(rate) > 1e-6 && rate > -0.5) {
        const double gone = std::expm1(-n * std::log1p(rate)); // v^n - 1
        duration = (1.0 + rate) / rate + n * (1.0 + gone) / gone;
    }
    const double amount = units_of(plan.amount);
    const double raised = rate + (amount - received) * (1.0 + rate) / (amount * duration);
    return std::isfinite(raised) ? raised : rate;
}

// The APR and effective rate of a rate a period, as stated.
yearly_cost cost_of_period_rate(double rate, int per_year)
{
    return yearly_cost{rate * per_year * percent,
                       std::expm1(per_year * std::log1p(rate)) * percent};
}

// Whether a rate a period anywhere from `from` to `to` states the same APR
// and effective rate.
auto states_alike(int per_year)
{
    return [per_year](double from, double to) {
        const yearly_cost low = cost_of_period_rate(from, per_year);
        const yearly_cost high = cost_of_period_rate(to, per_year);
        return stated_text(low.percent) == stated_text(high.percent) &&
               stated_text(low.effective_percent) == stated_text(high.effective_percent);
    };
}

template <booking books>
std::optional<yearly_cost> cost_of_equal_periods(const loan_plan<money_of<books>>& plan,
                                                 const loan_figures& figures, double received,
                                                 int* walks)
{
    const int per_year = figures.basis.payments_per_year;
    const double guess =
        first_guess(plan, period_rate_of(plan.rate_percent * one_hundredth, figures.basis),
                    received);
    const double rate = rate_where_worth(
        received, guess, promised_percent / (per_year * percent),
        [&plan](double rate) {
            const double discount = 1.0 / (1.0 + rate);
            double factor = 1.0;
            worth_at sum;
            double period = 0.0;
            period_rows<books> months(plan);
            period_row<money_of<books>> row;
            while (months.next(row)) {
                factor *= discount;
                period += 1.0;
                if (row.payment != money_of<books>{}) {
                    const double worth = units_of(row.payment) * factor;
                    sum.value += worth;
                    sum.slope -= worth * period * discount;
                }
            }
            return sum;
        },
        states_alike(per_year), walks);
    return cost_of_period_rate(rate, per_year);
}

template <booking books>
std::optional<yearly_cost> cost_by_day(const loan_plan<money_of<books>>& plan,
                                       const loan_figures& figures, double received, int* walks)
{
    const day_terms& terms = *figures.days;
    const int per_year = figures.basis.payments_per_year;
    const unit_periods_back back = periods_back(terms.loan_date, terms.first_due, figures.basis);
    const double guess =
        first_guess(plan, plan.rate_percent * one_hundredth / per_year, received);
    const double rate = rate_where_worth(
        received, guess, promised_percent / (per_year * percent),
        [&](double rate) {
            const double discount = 1.0 / (1.0 + rate);
            const double odd = 1.0 + back.fraction * rate;
            // The share by which each discount falls as the rate grows: a
            // unit period's discount, t times, and the odd days' once.
            const double odd_share = back.fraction / odd;
            double factor = std::pow(discount, back.whole) / odd;
            double periods = back.whole;
            worth_at sum;
            period_rows<books> months(plan);
            period_row<money_of<books>> row;
            while (months.next(row)) {
                if (row.payment != money_of<books>{}) {
                    const double worth = units_of(row.payment) * factor;
                    sum.value += worth;
                    sum.slope -= worth * (periods * discount + odd_share);
                }
                factor *= discount;
                periods += 1.0;
            }
            return sum;
        },
        states_alike(per_year), walks);
    const double effective = rate_where_worth(
        received, std::expm1(per_year * std::log1p(rate)), promised_percent / percent,
        [&](double rate) {
            const double growth = std::log1p(rate);
            const double share = 1.0 / (1.0 + rate);
            worth_at sum;
            period_rows<books> months(plan);
            period_row<money_of<books>> row;
            while (months.next(row)) {
                if (row.payment != money_of<books>{}) {
                    const double years = years_between(terms.loan_date, row.date);
                    const double worth = units_of(row.payment) * std::exp(-years * growth);
                    sum.value += worth;
                    sum.slope -= worth * years * share;
                }
            }
            return sum;
        },
        [](double from, double to) {
            return stated_text(from * percent) == stated_text(to * percent);
        },
        walks);
    return yearly_cost{cost_of_period_rate(rate, per_year).percent, effective * percent};
}

bool on_or_after(const civil_date& a, const civil_date& b)
{
    return day_number(a) >= day_number(b);
}

} // namespace

namespace {

// The months counted back from `due` (each step from its own day, clamped
// to the month's end) while not before `lent`, and the date reached.
struct months_back {
    int months = 0;
    civil_date reached{};
};

months_back count_months_back(const civil_date& lent, const civil_date& due)
{
    const rate_basis monthly;
    months_back back;
    // A first guess from the fields, then a step back where the day clamps.
    back.months = std::max(0, (due.year - lent.year) * months_per_year + (due.month - lent.month));
    while (back.months > 0 && !on_or_after(payment_date(due, 1 - back.months, monthly), lent))
        --back.months;
    back.reached = payment_date(due, 1 - back.months, monthly);
    return back;
}

// Whether 29 February lies in the days from `from` (counted) to `to` (not).
bool holds_leap_day(const civil_date& from, const civil_date& to)
{
    for (int year = from.year; year <= to.year; ++year) {
        if (!is_leap_year(year))
            continue;
        const civil_date leap_day{year, 2, 29};
        if (on_or_after(leap_day, from) && !on_or_after(leap_day, to))
            return true;
    }
    return false;
}

} // namespace

unit_periods_back periods_back(const civil_date& lent, const civil_date& first_due,
                               const rate_basis& basis)
{
    unit_periods_back back;
    const payment_frequency& frequency = basis.frequency();
    if (frequency.unit == apr_unit::days) {
        // Weeks or fortnights: whole ones first, the days left a fraction.
        const long long unit = frequency.unit_days;
        const long long days = std::max(0LL, day_number(first_due) - day_number(lent));
        back.whole = static_cast<int>(days / unit);
        back.fraction = static_cast<double>(days % unit) / static_cast<double>(unit);
        return back;
    }
    const months_back months = count_months_back(lent, first_due);
    const long long left = day_number(months.reached) - day_number(lent);
    if (frequency.unit == apr_unit::years) {
        // Whole years of twelve months; the months and days left a fraction.
        back.whole = months.months / months_per_year;
        back.fraction = static_cast<double>(months.months % months_per_year) / months_per_year +
                        static_cast<double>(left) / 365.0;
        return back;
    }
    // A month counts 30 days: the days are split into whole periods of 30
    // days a month of the period (15 for half a month) and a fraction, so
    // that a fraction of exactly one is a whole period.
    const long long unit = frequency.unit_days;
    const long long days = 30LL * months.months + left;
    back.whole = static_cast<int>(days / unit);
    back.fraction = static_cast<double>(days % unit) / static_cast<double>(unit);
    return back;
}

double years_between(const civil_date& lent, const civil_date& paid)
{
    const months_back months = count_months_back(lent, paid);
    const double year_days = holds_leap_day(lent, months.reached) ? 366.0 : 365.0;
    return months.months / 12.0 +
           static_cast<double>(day_number(months.reached) - day_number(lent)) / year_days;
}

template <booking books>
std::optional<yearly_cost> yearly_cost_of(const loan_plan<money_of<books>>& plan,
                                          const loan_figures& figures, double received,
                                          int* walks)
{
    const std::optional<yearly_cost> cost =
        figures.days ? cost_by_day<books>(plan, figures, received, walks)
                     : cost_of_equal_periods<books>(plan, figures, received, walks);
    if (!std::isfinite(cost->percent) || !std::isfinite(cost->effective_percent))
        return std::nullopt;
    return cost;
}

template std::optional<yearly_cost> yearly_cost_of<booking::unrounded>(const loan_plan<double>&,
                                                                       const loan_figures&, double,
                                                                       int*);
template std::optional<yearly_cost> yearly_cost_of<booking::whole_cents>(
    const loan_plan<cent_count>&, const loan_figures&, double, int*);
