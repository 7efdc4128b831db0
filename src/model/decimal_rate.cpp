#include "decimal_rate.h"

#include <cstdint>

#include <gmpxx.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "decimal_numbers.h"
#include "number_text.h"

namespace {

__extension__ using wide = unsigned __int128;

constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();

// A decimal exponent past this reads as no rate a loan can carry: a double
// holds none so far from 1, and the digits typed are far fewer.
constexpr long long farthest_exponent = 20000;

bool fits(const mpz_class& value)
{
    return mpz_sizeinbase(value.get_mpz_t(), 2) <= 62;
}

std::int64_t small_of(const mpz_class& value)
{
    std::uint64_t bits = 0;
    mpz_export(&bits, nullptr, 1, sizeof bits, 0, 0, value.get_mpz_t());
    const auto size = static_cast<std::int64_t>(bits);
    return sgn(value) < 0 ? -size : size;
}

// A fraction in lowest terms whose parts fit 62 bits.
struct small_fraction {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

// `digits` (no leading zero) x 10^`power` in lowest terms, worked out in 64
// bits where a rate's digits are few and its power a fraction's, as nearly
// every rate typed: nothing for the others, which GMP reads.
std::optional<small_fraction> small_decimal(const std::string& digits, long long power)
{
    constexpr std::size_t most_digits = 18; // below 10^18 < 2^62
    if (digits.size() > most_digits || power > 0 || power < -static_cast<long long>(most_digits))
        return std::nullopt;
    std::int64_t numerator = 0;
    for (const char digit : digits)
        numerator = numerator * 10 + (digit - '0');
    std::int64_t denominator = 1;
    for (long long at = power; at < 0; ++at)
        denominator *= 10;
    const std::int64_t common = std::gcd(numerator, denominator);
    return small_fraction{numerator / common, denominator / common};
}

} // namespace

decimal_rate::big decimal_rate::fraction() const
{
    return big_ ? *big_ : big{mpq_class(big_of(numerator_), big_of(denominator_))};
}

decimal_rate::decimal_rate() = default;
decimal_rate::~decimal_rate() = default;
decimal_rate::decimal_rate(decimal_rate&& other) noexcept = default;
decimal_rate& decimal_rate::operator=(decimal_rate&& other) noexcept = default;

decimal_rate::decimal_rate(const decimal_rate& other)
    : big_(other.big_ ? std::make_unique<big>(*other.big_) : nullptr),
      numerator_(other.numerator_), denominator_(other.denominator_), small_(other.small_),
      percent_(other.percent_)
{
}

decimal_rate& decimal_rate::operator=(const decimal_rate& other)
{
    if (this != &other) {
        big_ = other.big_ ? std::make_unique<big>(*other.big_) : nullptr;
        numerator_ = other.numerator_;
        denominator_ = other.denominator_;
        small_ = other.small_;
        percent_ = other.percent_;
    }
    return *this;
}

std::optional<decimal_rate> decimal_rate::read(std::string_view percent)
{
    if (!percent.empty() && percent.back() == '%')
        percent.remove_suffix(1);
    const std::optional<decimal_text> parts = read_decimal(percent);
    if (!parts)
        return std::nullopt;
    std::string digits = std::string(parts->whole) + std::string(parts->fraction);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    decimal_rate rate;
    std::string_view number = percent;
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    std::from_chars(number.data(), number.data() + number.size(), rate.percent_);
    if (digits.empty())
        return rate;
    // percent = digits x 10^power; a fraction of one is that over 100.
    const long long power =
        parts->exponent - static_cast<long long>(parts->fraction.size()) - 2;
    if (power > farthest_exponent || power < -farthest_exponent)
        return std::nullopt;
    if (const std::optional<small_fraction> small = small_decimal(digits, power)) {
        rate.numerator_ = parts->negative ? -small->numerator : small->numerator;
        rate.denominator_ = small->denominator;
        return rate;
    }
    mpz_class numerator(digits, 10);
    mpz_class denominator = 1;
    mpz_class ten_power;
    mpz_ui_pow_ui(ten_power.get_mpz_t(), 10, static_cast<unsigned long>(power < 0 ? -power : power));
    if (power >= 0)
        numerator *= ten_power;
    else
        denominator = ten_power;
    if (parts->negative)
        numerator = -numerator;
    rate.big_ = std::make_unique<big>();
    rate.big_->fraction = mpq_class(numerator, denominator);
    rate.big_->fraction.canonicalize();
    const mpz_class& top = rate.big_->fraction.get_num();
    const mpz_class& bottom = rate.big_->fraction.get_den();
    rate.small_ = fits(top) && fits(bottom);
    if (rate.small_) {
        rate.numerator_ = small_of(top);
        rate.denominator_ = small_of(bottom);
        rate.big_.reset(); // fraction() makes it again from these
    }
    return rate;
}

decimal_rate decimal_rate::nearest(double percent)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, percent);
    if (error != std::errc() || !std::isfinite(percent))
        return decimal_rate();
    return read(std::string_view(text, static_cast<std::size_t>(end - text))).value_or(decimal_rate());
}

decimal_rate decimal_rate::with_digits(double percent, int digits)
{
    if (digits <= 0 || !std::isfinite(percent))
        return nearest(percent);
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, percent,
                                            std::chars_format::scientific, digits - 1);
    if (error != std::errc())
        return nearest(percent);
    return read(std::string_view(text, static_cast<std::size_t>(end - text))).value_or(decimal_rate());
}

decimal_rate::period_interest decimal_rate::over(const year_part& part) const
{
    period_interest ready;
    std::uint64_t multiplier = 0;
    std::uint64_t divisor = 0;
    if (!small_ || part.numerator == 0 ||
        __builtin_mul_overflow(magnitude(numerator_), magnitude(part.numerator), &multiplier) ||
        __builtin_mul_overflow(static_cast<std::uint64_t>(denominator_),
                               magnitude(part.denominator), &divisor) ||
        divisor < 2)
        return ready;
    ready.multiplier_ = multiplier;
    ready.divisor_ = invariant_divisor(divisor);
    ready.negative_ = (numerator_ < 0) != (part.numerator < 0);
    ready.ready_ = true;
    return ready;
}

std::optional<cent_count> decimal_rate::interest(cent_count balance, const year_part& part) const
{
    if (balance == 0 || part.numerator == 0 || is_zero())
        return cent_count{0};
    const bool negative =
        ((balance < 0) != (numerator_ < 0)) != (part.numerator < 0);
    if (small_) {
        // balance x numerator x part / (denominator x part's): in 64 bits,
        // whose products and division are single instructions, nearly
        // always; else in 128 bits where it fits.
        const auto halves_up = [](auto top, auto bottom) {
            const auto rest = top % bottom;
            return top / bottom + (rest >= bottom - rest ? 1 : 0);
        };
        std::uint64_t narrow_top = 0;
        std::uint64_t narrow_bottom = 0;
        wide top = 0;
        wide bottom = 0;
        std::optional<wide> rounded;
        if (!__builtin_mul_overflow(magnitude(balance), magnitude(numerator_), &narrow_top) &&
            !__builtin_mul_overflow(narrow_top, magnitude(part.numerator), &narrow_top) &&
            !__builtin_mul_overflow(static_cast<std::uint64_t>(denominator_),
                                    magnitude(part.denominator), &narrow_bottom)) {
            rounded = halves_up(narrow_top, narrow_bottom);
        } else if (!__builtin_mul_overflow(static_cast<wide>(magnitude(balance)),
                                           static_cast<wide>(magnitude(numerator_)), &top) &&
                   !__builtin_mul_overflow(top, static_cast<wide>(magnitude(part.numerator)),
                                           &top) &&
                   !__builtin_mul_overflow(static_cast<wide>(denominator_),
                                           static_cast<wide>(magnitude(part.denominator)),
                                           &bottom)) {
            rounded = halves_up(top, bottom);
        }
        if (rounded) {
            if (*rounded > largest)
                return std::nullopt;
            const auto size = static_cast<cent_count>(*rounded);
            return negative ? -size : size;
        }
    }
    const mpq_class fraction = this->fraction().fraction;
    const mpq_class product = fraction * part_of(part) * mpq_class(big_of(balance));
    return rounded_quotient(product.get_num(), product.get_den());
}

std::optional<cent_count> decimal_rate::interest_over(cent_count balance,
                                                      const std::vector<rated_part>& spans)
{
    if (spans.size() == 1)
        return spans.front().rate->interest(balance, spans.front().part);
    mpq_class sum = 0;
    for (const rated_part& span : spans)
        sum += span.rate->fraction().fraction * part_of(span.part);
    sum *= mpq_class(big_of(balance));
    sum.canonicalize();
    return rounded_quotient(sum.get_num(), sum.get_den());
}
