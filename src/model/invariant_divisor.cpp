#include "invariant_divisor.h"

namespace {

__extension__ using wide = unsigned __int128;

} // namespace

invariant_divisor::invariant_divisor(std::uint64_t divisor) : divisor_(divisor)
{
    if (divisor <= 1)
        return; // over one, a count is itself: no high half, no shifts
    // l = ceil(log2 d); m' = floor(2^64 (2^l - d) / d) + 1; the quotient is
    // (t + ((n - t) >> 1)) >> (l - 1), t the high half of m' n.
    const unsigned l = 64 - static_cast<unsigned>(__builtin_clzll(divisor - 1));
    const wide above = (static_cast<wide>(1) << l) - divisor;
    magic_ = static_cast<std::uint64_t>((above << 64) / divisor + 1);
    first_shift_ = 1;
    second_shift_ = l - 1;
}
