// Division by a constant as a multiplication and a shift. Cortex-M0 has no
// divide instruction, and compiling for size GCC calls libgcc's division
// routines (over 700 bytes of flash) even for a constant divisor; a fast
// build gets the same code from the compiler.
#ifndef QR_DIVIDE_H
#define QR_DIVIDE_H

#include <cstdint>

namespace qrenc {

// n / D for 0 <= n < Limit. With m = ceil(2^s / D) = (2^s + e) / D, the
// product n m / 2^s is n / D + n e / (D 2^s), whose integer part is n / D
// while n e < 2^s; the smallest such shift s is chosen at compile time, and
// the product must fit in 32 bits.
template <uint32_t D, uint32_t Limit> struct ConstantDivisor {
    static constexpr uint64_t Multiplier(unsigned s) {
        return ((uint64_t{1} << s) + D - 1) / D;
    }
    static constexpr bool Exact(unsigned s) {
        return (Limit - 1) * (Multiplier(s) * D - (uint64_t{1} << s)) < (uint64_t{1} << s) &&
               (Limit - 1) * Multiplier(s) <= UINT32_MAX;
    }
    static constexpr unsigned FindShift() {
        unsigned s = 0;
        while (s < 32 && !Exact(s)) {
            ++s;
        }
        return s;
    }
    static constexpr unsigned kShift = FindShift();
    static_assert(kShift < 32, "no 32-bit multiplier divides this range exactly");
    static constexpr uint32_t kMultiplier = static_cast<uint32_t>(Multiplier(kShift));

    // The quotient; n below Limit.
    static constexpr int Of(int n) {
        return static_cast<int>(static_cast<uint32_t>(n) * kMultiplier >> kShift);
    }
    // The remainder; n below Limit.
    static constexpr int Mod(int n) {
        return n - static_cast<int>(D) * Of(n);
    }
};

// n / 3 for 0 <= n < 2^21 (the segmentation's lengths), beyond what one
// 32-bit product covers: with n = 256 a + b and 256 = 3 x 85 + 1,
// n / 3 = 85 a + (a + b) / 3.
constexpr int ThirdOf(int n) {
    const int a = n >> 8;
    return 85 * a + ConstantDivisor<3, (1 << 13) + 256>::Of(a + (n & 255));
}

} // namespace qrenc

#endif // QR_DIVIDE_H
