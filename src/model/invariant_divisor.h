#pragma once

#include <cstdint>

// Division of 64-bit counts by one divisor, made ready once: a
// multiplication and shifts in place of a division (Granlund and
// Montgomery's method), exact for every count.
class invariant_divisor {
public:
    explicit invariant_divisor(std::uint64_t divisor = 1);

    std::uint64_t divisor() const { return divisor_; }
    std::uint64_t quotient(std::uint64_t count) const
    {
        __extension__ using wide = unsigned __int128;
        const auto high = static_cast<std::uint64_t>((static_cast<wide>(magic_) * count) >> 64);
        return (high + ((count - high) >> first_shift_)) >> second_shift_;
    }

private:
    std::uint64_t divisor_;
    std::uint64_t magic_ = 0;
    unsigned first_shift_ = 0;
    unsigned second_shift_ = 0;
};
