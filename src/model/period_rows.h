#pragma once

#include <algorithm>
#include <type_traits>

#include "cents.h"
#include "dates.h"
#include "home_costs.h"
#include "loan_math.h"
#include "loan_periods.h"
#include "plan.h"

// How a loan is booked: in doubles, carried unrounded from period to period as
// the dialogue carries it, or in whole cents, as a lender books it.
enum class booking { unrounded, whole_cents };

// The money of each booking: currency units in a double, or a count of cents.
template <booking books>
using money_of = std::conditional_t<books == booking::unrounded, double, cent_count>;

// One period of a loan: a month, where it pays monthly.
template <typename Money>
struct period_row {
    int period = 0;     // 1 for the loan's first
    int year = 0;       // 1 for its first year of periods
    int month = 0;      // monthly: 1 to 12 within the year; 0 otherwise
    Money opening{};    // the balance owed at the start of the period
    Money payment{};    // what is paid at its end, any prepayment included
    Money interest{};   // what the period adds to the opening balance
    Money principal{};  // payment - interest
    Money closing{};    // the balance after the payment
    Money extra{};      // the prepaid part of the payment
    Money scheduled{};  // the payment due without prepayments
    double rate_percent = 0.0; // the yearly rate in force
    double factor = 0.0;       // the rate by which the balance grew in the period
    long long days = 0;        // by the day: the period's days by the convention
    bool holiday = false;      // a payment holiday: no payment is due
    civil_date date{};  // with a first payment's date: this payment's; year and
                        // month are then the calendar's
    // With a home's costs: what the period pays for them besides the loan,
    // and the payment (as printed) and those together, in whole cents.
    home_charges home{};
    cent_count total = 0;
};

// What a loan's periods are made from, in its booking's money.
template <typename Money>
struct loan_plan {
    Money amount{};
    double rate_percent = 0.0; // the yearly rate as typed: 6.5 for 6.5 %
    int term_periods = 0;      // the last period, unless the loan is repaid sooner
    Money payment{};           // the level payment of period 1
    // What changes period by period; none: the level payment to the end. It
    // must outlive every generator made from the plan.
    const loan_changes<Money>* changes = nullptr;
    rate_basis basis{};        // how often it pays and compounds: monthly by default
    std::optional<civil_date> start{}; // the date of the first payment, if known
    std::optional<day_terms> days{};   // interest by the day: needs `start`
    // Level, equal principal (`payment` is then the principal part), or flat
    // (`payment` the booked payment, `flat_interest` the whole interest).
    repayment method = repayment::level;
    Money flat_interest{};
    // The rate's exact decimal, for whole cents: where it is not given, the
    // shortest decimal of `rate_percent`.
    std::optional<decimal_rate> rate_decimal{};
    // A home's costs, charged with every period (a holiday's too); none:
    // the loan alone. It must outlive every generator made from the plan.
    const home_costs* home = nullptr;
};

// The periods of a loan, in order: the one recurrence of every schedule, in
// either booking.
//
// Period k's interest is its opening balance times its factor in force
// (monthly: the yearly rate times one_twelfth; by the day, the yearly rate
// times its year fraction), unrounded; in whole cents, the exact product of
// the balance and the factor, rounded to the cent, halves away from zero. A
// period pays its scheduled payment (its interest, in an interest-only
// period) plus its prepayment: the extras in range, then the lumps of the
// period, each summed in the order given. Unrounded, the closing balance is
// (opening - paid) + interest, the order the dialogue has always carried it
// in; in cents, opening - principal. The scheduled payment is worked out
// again, as the level payment of the opening balance over the periods left of
// the term (see level_payment_over; recasting by the day, from sums kept from
// the end, see discount_sums_from_end), at the first period after the
// interest-only ones, when the rate changes, and (recasting) after a period
// with a prepayment; in cents it is rounded to the cent. The last period pays
// opening + interest and closes at exactly zero: the last of the term, the
// balloon period, or the first whose opening + interest is no more than what
// it would pay (where the plan has a prepayment; in whole cents always).
//
// What changes in period k is read in one place, enter_changes(), as the
// periods are made: the plan is a list of events by period, never a table the
// length of the term. Dates, by the day, are worked out as the periods are,
// each from the one before (see period_walk); none is stored.
// Unrounded figures that stop being finite are yielded as they come; whole
// cents stop, and say so, where a figure would not fit 64 bits.
//
// With a home's costs, every period (a holiday too) pays its share of each
// yearly cost (yearly_share, by its place in its year of payments) and, while
// the mortgage insurance is charged, its premium: from period 1 until the
// first period whose opening balance, in cents as printed, is at or below
// the threshold; it is never charged again. Its total is the payment, in
// cents as printed, and those. Both books stop where a figure of them would
// not fit 64-bit cents.
template <booking books>
class period_rows {
public:
    using money = money_of<books>;
    using row_type = period_row<money>;

    explicit period_rows(const loan_plan<money>& plan)
        : changes_(plan.changes), balance_(plan.amount), scheduled_(plan.payment),
          term_(plan.term_periods > 0 ? plan.term_periods : 0), last_period_(term_),
          periods_(plan.basis, plan.days), start_(plan.start), method_(plan.method),
          home_(plan.home), pmi_on_(plan.home != nullptr && plan.home->pmi)
    {
        if (!periods_.by_day())
            part_ = periods_.equal_part();
        set_rate(plan.rate_percent, plan.rate_decimal);
        if (method_ == repayment::flat)
            start_flat(plan.flat_interest);
        if (changes_ != nullptr) {
            if (changes_->balloon > 0 && changes_->balloon < last_period_)
                last_period_ = changes_->balloon;
            may_settle_ = changes_->has_prepayment();
            next_change_ = 1;
        }
        if constexpr (books == booking::whole_cents)
            may_settle_ = true;
        level_alone_ = changes_ == nullptr && !periods_.by_day() &&
                       method_ == repayment::level && home_ == nullptr;
        plain_ = level_alone_ && !start_;
    }

    // Fills `row` with the next period and returns true; false once the loan
    // is repaid, or (in whole cents) at a figure that does not fit.
    // Inlined into every walk, which then skips what it does not read.
    [[gnu::always_inline]] bool next(row_type& row)
    {
        if (period_ == last_period_ || settled_ || overflowed_)
            return false;
        ++period_;
        if (++in_year_ > basis().payments_per_year) {
            in_year_ = 1;
            ++year_;
        }
        if (plain_) {
            // Nothing but the level step: the general path below, less
            // what cannot happen without a plan, dates or another method.
            row.period = period_;
            row.year = year_;
            row.month = basis().monthly() ? in_year_ : 0;
            row.opening = balance_;
            row.rate_percent = rate_percent_;
            row.factor = period_rate_;
            row.holiday = false;
            if constexpr (books == booking::unrounded)
                next_unrounded(row);
            else
                next_in_cents(row);
            balance_ = row.closing;
            return !overflowed_;
        }
        if (period_ == next_change_)
            enter_changes();
        row.period = period_;
        if (periods_.by_day())
            enter_days(row);
        if (start_) {
            row.date = periods_.by_day() ? due_ : payment_date(*start_, period_, basis());
            row.year = row.date.year;
            row.month = basis().monthly() ? row.date.month : 0;
        } else {
            // Counted, not divided: a year of payments, and monthly its
            // months (another frequency has periods and years, and no months).
            row.year = year_;
            row.month = basis().monthly() ? in_year_ : 0;
        }
        row.opening = balance_;
        row.rate_percent = rate_percent_;
        row.factor = period_rate_;
        row.holiday = holiday_ && method_ != repayment::flat;
        if (method_ == repayment::flat)
            next_flat(row);
        else if (holiday_)
            next_holiday(row);
        else if constexpr (books == booking::unrounded)
            next_unrounded(row);
        else
            next_in_cents(row);
        if (home_ != nullptr)
            charge_home(row);
        balance_ = row.closing;
        prepaid_before_ = prepaid_ > money{};
        return !overflowed_;
    }

    // Whether every period's figures are the level step's alone: a level
    // loan without a plan, interest by the day, another method or a home's
    // costs (its payments' dates, if any, change no figure). walk_level()
    // may then stand for next() to the end where no row is read.
    bool level_alone() const { return level_alone_; }

    // Where level_alone(): makes every period left as next() would and hands
    // `take` each one's payment, interest and principal, in order, without
    // a row: the same figures, bit for bit, for a walk that only sums them.
    // False where next() would stop at a figure that does not fit 64 bits
    // (whole cents; overflowed() then says so too), that period untaken.
    // The periods are then spent: next() returns false. Defined in
    // level_walk.h, for the sums that take it.
    template <typename Take>
    [[gnu::always_inline]] bool walk_level(Take take);

    // Whether the periods stopped at a figure that does not fit 64 bits.
    bool overflowed() const { return overflowed_; }

    // How often the loan pays and compounds.
    const rate_basis& basis() const { return periods_.basis(); }

private:
    void set_rate(double rate_percent, const std::optional<decimal_rate>& decimal)
    {
        rate_percent_ = rate_percent;
        annual_rate_ = rate_percent * one_hundredth;
        period_rate_ = periods_.by_day() ? annual_rate_ * year_fraction_
                                         : period_rate_of(annual_rate_, basis());
        if constexpr (books == booking::whole_cents) {
            // The rate booked is the decimal's (a solved rate's printed
            // digits), also where doubles work with it: a payment reworked,
            // a rate compounded apart from its payments.
            rate_decimal_ = decimal ? *decimal : decimal_rate::nearest(rate_percent);
            if (!periods_.by_day())
                period_interest_ = rate_decimal_.over(part_);
            annual_rate_ = rate_decimal_.percent() * one_hundredth;
            period_rate_ = periods_.by_day() ? annual_rate_ * year_fraction_
                                             : period_rate_of(annual_rate_, basis());
        }
    }

    // In whole cents, a period's interest on `balance`: exact where the
    // period is an exact part of a year, else the double factor's product.
    std::optional<cent_count> interest_in_cents(cent_count balance) const
    {
        if (periods_.exact_parts()) {
            if (const std::optional<cent_count> interest = period_interest_.of(balance))
                return interest;
            return rate_decimal_.interest(balance, part_);
        }
        return round_product(balance, period_rate_);
    }

    // By the day: the period's dates, days and factor, each worked out once.
    void enter_days(row_type& row)
    {
        if (!walk_)
            walk_.emplace(periods_, 1);
        walk_->next();
        due_ = walk_->due;
        row.days = walk_->span.days;
        year_fraction_ = walk_->span.year_fraction;
        part_ = walk_->span.part;
        period_rate_ = annual_rate_ * year_fraction_;
    }

    void start_flat(money interest);

    bool interest_only() const
    {
        return changes_ != nullptr && period_ <= changes_->interest_only;
    }

    // What the plan prepaid of a last payment: no more than the prepayment
    // due, nor than the payment beyond the one scheduled. The rest of a last
    // payment that differs from the scheduled one is its own rounding, or
    // the balloon, the payment of its period.
    money prepaid_part(money payment, money scheduled) const
    {
        const money beyond = payment > scheduled ? payment - scheduled : money{};
        return std::min(prepaid_, beyond);
    }

    // The scheduled payment of a period that is neither a holiday nor
    // interest only: the level one, or the principal part and the interest.
    money scheduled_payment(money interest) const;

    void next_unrounded(row_type& row);
    void next_in_cents(row_type& row);
    void next_flat(row_type& row);
    void next_holiday(row_type& row);
    void charge_home(row_type& row);
    void enter_changes();
    void rework_payment();

    const loan_changes<money>* changes_;
    money balance_;
    money scheduled_;
    money prepaid_{};      // this period's prepayment: extras, then lumps
    money extras_{};       // the extras in range
    double rate_percent_ = 0.0;
    double annual_rate_ = 0.0;
    double period_rate_ = 0.0;
    decimal_rate rate_decimal_; // whole cents: the rate in force, exactly
    // Whole cents over equal periods: its interest, made ready for them.
    decimal_rate::period_interest period_interest_;
    year_part part_;            // whole cents: this period's part of a year
    int term_;
    int last_period_;
    loan_periods periods_;
    std::optional<civil_date> start_;
    std::optional<period_walk> walk_; // by the day: the periods so far
    // By the day, recasting: the discount sums of the periods left.
    std::optional<discount_sums_from_end> sums_from_end_;
    civil_date due_{};          // by the day: this period's due date
    double year_fraction_ = 0.0; // by the day: this period's
    int period_ = 0;
    int year_ = 1;    // of payments: the first holds periods 1 to payments_per_year
    int in_year_ = 0; // the period within it, from 1
    int next_change_ = 0;  // the next period that reads the plan; 0: none
    std::size_t rate_at_ = 0; // the next rate change
    std::size_t lump_at_ = 0; // the next lump sum
    repayment method_;
    money flat_interest_{};  // flat: the interest fixed when the loan was made
    money flat_part_{};      // flat: the interest part of every payment but the last
    money flat_paid_{};      // flat: the interest parts paid so far
    std::size_t holiday_at_ = 0; // the next holiday
    bool holiday_ = false;   // this period is a holiday: nothing is paid
    bool may_settle_ = false;
    bool prepaid_before_ = false; // the last period had a prepayment
    bool settled_ = false;
    bool overflowed_ = false;
    bool level_alone_ = false; // see level_alone()
    bool plain_ = false; // level alone, and without dates: no period differs
    const home_costs* home_;
    bool pmi_on_; // the mortgage insurance is still charged
};

template <booking books>
inline money_of<books> period_rows<books>::scheduled_payment(money interest) const
{
    if (method_ == repayment::equal_principal)
        return scheduled_ + interest;
    return scheduled_;
}

// Inline: every walk of every schedule makes it, once a period.
template <>
inline void period_rows<booking::unrounded>::next_unrounded(row_type& row)
{
    // balance x (annual x one_twelfth), monthly: the product the dialogue
    // has always taken.
    row.interest = balance_ * period_rate_;
    row.scheduled = interest_only() ? row.interest : scheduled_payment(row.interest);
    const money paid = row.scheduled + prepaid_;
    settled_ = may_settle_ && row.opening + row.interest <= paid;
    if (period_ == last_period_ || settled_) {
        row.payment = row.opening + row.interest;
        row.closing = 0.0;
        row.extra = prepaid_part(row.payment, row.scheduled);
    } else {
        row.payment = paid;
        // Payment first, then interest: the order the balance has always
        // been carried in, so every period's figures stay the same bits.
        row.closing = (row.opening - paid) + row.interest;
        row.extra = prepaid_;
    }
    row.principal = row.payment - row.interest;
}

template <>
void period_rows<booking::whole_cents>::next_in_cents(row_type& row);
