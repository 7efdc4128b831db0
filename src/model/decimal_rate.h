#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "invariant_divisor.h"
#include "money.h"

// A span of time as an exact fraction of a year: 1/12 for a month, 31/365
// for 31 days by actual/365. A denominator above zero.
struct year_part {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

// A yearly rate in percent, exactly the decimal its digits say: 6.125 is
// 6125/100000 of a hundred, never the double nearest it. Whole cents are
// booked from it, so that a half cent is a half cent.
class decimal_rate {
public:
    decimal_rate(); // 0 %
    ~decimal_rate();
    decimal_rate(const decimal_rate& other);
    decimal_rate& operator=(const decimal_rate& other);
    decimal_rate(decimal_rate&& other) noexcept;
    decimal_rate& operator=(decimal_rate&& other) noexcept;

    // The rate a decimal of the numbers' grammar says, in percent (a
    // trailing '%' allowed, as a rate may be typed); nothing for another form.
    static std::optional<decimal_rate> read(std::string_view percent);

    // The shortest decimal that reads back as `percent`: the rate of a figure
    // known only as a double, whose printed digits are that decimal.
    static decimal_rate nearest(double percent);

    // `percent` rounded to `digits` significant digits, as a solved rate prints.
    static decimal_rate with_digits(double percent, int digits);

    bool is_zero() const { return numerator_ == 0 && small_; }

    // The double nearest the rate in percent: what a rate compounded apart
    // from its payments takes its fractional power of.
    double percent() const { return percent_; }

    // The interest of `balance` cents over `part` of a year: the exact
    // product, rounded to the cent, halves away from zero; nothing where it
    // does not fit 64 bits.
    std::optional<cent_count> interest(cent_count balance, const year_part& part) const;

    // The interest of balances over periods of one `part` of a year, made
    // ready once for the many balances of a schedule: of() is interest()
    // where the product and half the divisor fit 64 bits, without a
    // division; nothing elsewhere, where interest() says.
    class period_interest {
    public:
        period_interest() = default;
        std::optional<cent_count> of(cent_count balance) const
        {
            // p / d rounded halves up is (p + floor(d / 2)) / d, truncated:
            // for d even the rest reaches d / 2 exactly where the sum
            // carries; for d odd no rest is a half, and a rest of at least
            // (d + 1) / 2 carries. One step less on the chain from one
            // balance to the next than taking the rest.
            std::uint64_t product = 0;
            if (!ready_ || __builtin_mul_overflow(magnitude(balance), multiplier_, &product) ||
                __builtin_add_overflow(product, divisor_.divisor() / 2, &product))
                return std::nullopt;
            const std::uint64_t rounded = divisor_.quotient(product);
            if (rounded > static_cast<std::uint64_t>(INT64_MAX))
                return std::nullopt;
            const auto size = static_cast<cent_count>(rounded);
            return (balance < 0) != negative_ ? -size : size;
        }

    private:
        friend class decimal_rate;
        std::uint64_t multiplier_ = 0;
        invariant_divisor divisor_;
        bool negative_ = false;
        bool ready_ = false;
    };
    period_interest over(const year_part& part) const;

    // The interest of `balance` cents over spans at rates of their own,
    // summed exactly and rounded once, halves away from zero.
    struct rated_part {
        const decimal_rate* rate;
        year_part part;
    };
    static std::optional<cent_count> interest_over(cent_count balance,
                                                   const std::vector<rated_part>& spans);

    // The level payment that repays `balance` cents over `periods` equal
    // periods of `part` of a year each, exactly, rounded to the cent, halves
    // away from zero. Nothing where it does not fit, or where the exact
    // figure's digits (which grow with the periods) pass a bound no loan
    // near a half cent needs.
    std::optional<cent_count> level_payment(cent_count balance, const year_part& part,
                                            long long periods) const;

    // The same over periods of the given parts, one after another (by the
    // day). Its work grows with the square of the periods: callers keep to
    // most_parts.
    static constexpr std::size_t most_parts = 8192;
    std::optional<cent_count> level_payment(cent_count balance,
                                            const std::vector<year_part>& parts) const;

    struct big; // the rate as a fraction of one, in big integers

private:
    // The rate as a fraction of one, exactly.
    big fraction() const;

    std::unique_ptr<big> big_;
    // The same fraction in lowest terms where both parts fit 63 bits: the
    // fast path of every period's interest.
    std::int64_t numerator_ = 0;
    std::int64_t denominator_ = 1;
    bool small_ = true;
    double percent_ = 0.0;
};

// Whether `units` x 100 lies so near a half cent that a double worked out
// from powers or sums over `periods` periods cannot tell which way it rounds.
bool near_half_cent(double units, long long periods);
