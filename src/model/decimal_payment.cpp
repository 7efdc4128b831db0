#include "decimal_rate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <gmpxx.h>

#include "decimal_numbers.h"

std::optional<cent_count> decimal_rate::level_payment(cent_count balance, const year_part& part,
                                                      long long periods) const
{
    if (periods <= 0)
        return std::nullopt;
    if (is_zero())
        return rounded_quotient(big_of(balance), mpz_class(static_cast<long>(periods)));
    // r = rn / rd a period; growth a / b = (rd + rn) / rd; the payment is
    // balance x rn x a^n / (rd x (a^n - rd^n)).
    const mpq_class fraction = this->fraction().fraction;
    mpq_class rate = fraction * part_of(part);
    rate.canonicalize();
    const mpz_class rn = rate.get_num();
    const mpz_class rd = rate.get_den();
    const mpz_class a = rd + rn;
    if (sgn(a) <= 0)
        return std::nullopt;
    const std::size_t bits = std::max(mpz_sizeinbase(a.get_mpz_t(), 2), mpz_sizeinbase(rd.get_mpz_t(), 2));
    if (static_cast<double>(bits) * static_cast<double>(periods) > static_cast<double>(most_bits))
        return std::nullopt;
    mpz_class grown;
    mpz_class kept;
    mpz_pow_ui(grown.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(periods));
    mpz_pow_ui(kept.get_mpz_t(), rd.get_mpz_t(), static_cast<unsigned long>(periods));
    mpz_class numerator = big_of(balance) * rn * grown;
    mpz_class denominator = rd * (grown - kept);
    if (sgn(denominator) == 0)
        return std::nullopt;
    if (sgn(denominator) < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return rounded_quotient(numerator, denominator);
}

std::optional<cent_count> decimal_rate::level_payment(cent_count balance,
                                                      const std::vector<year_part>& parts) const
{
    if (parts.empty() || parts.size() > most_parts)
        return std::nullopt;
    const mpq_class fraction = this->fraction().fraction;
    // The discounts' sum N / M, from the last period back: each period
    // discounts one more payment and all after it, (M + N) b / (M a).
    mpz_class sum = 0;
    mpz_class scale = 1;
    for (auto at = parts.rbegin(); at != parts.rend(); ++at) {
        mpq_class rate = fraction * part_of(*at);
        rate.canonicalize();
        const mpz_class& rd = rate.get_den();
        const mpz_class a = rd + rate.get_num();
        if (sgn(a) <= 0)
            return std::nullopt;
        sum = (scale + sum) * rd;
        scale *= a;
    }
    if (sgn(sum) <= 0)
        return std::nullopt;
    return rounded_quotient(big_of(balance) * scale, sum);
}

bool near_half_cent(double units, long long periods)
{
    const double cents = units * static_cast<double>(cents_per_unit);
    if (!std::isfinite(cents))
        return false;
    const double rest = std::fabs(cents - std::floor(cents) - 0.5);
    // A power or a sum over n periods carries about n rounding errors of the
    // double's last place; a margin well beyond them.
    const double margin = std::fabs(cents) * static_cast<double>(periods + 64) * 0x1p-48;
    return rest <= margin;
}
