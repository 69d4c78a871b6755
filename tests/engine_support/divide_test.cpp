// Divisions by a constant as a multiplication and a shift (qr_divide.h):
// every quotient and remainder over the whole range each user of the library
// asks for, against the compiler's division.
#include "qr_divide.h"

#include <gtest/gtest.h>

namespace {

template <uint32_t D, uint32_t Limit> void ExpectExact() {
    using Div = qrenc::ConstantDivisor<D, Limit>;
    for (int n = 0; n < static_cast<int>(Limit); ++n) {
        ASSERT_EQ(Div::Of(n), n / static_cast<int>(D)) << n << " / " << D;
        ASSERT_EQ(Div::Mod(n), n % static_cast<int>(D)) << n << " % " << D;
    }
}

TEST(ConstantDivisor, EveryRangeInUseIsExact) {
    ExpectExact<5, 51>();              // the balance penalty's 5 % steps
    ExpectExact<50, 256>();            // the mask search's row bands
    ExpectExact<6, 256>();             // the mask words' column phases
    ExpectExact<10, 65536>();          // numeric digits in a capacity
    ExpectExact<5, 12 * 3001 + 1>();   // the workspace's plan part
    ExpectExact<3, (1 << 13) + 256>(); // the step of ThirdOf
}

TEST(ConstantDivisor, ThirdOfCoversThePlannersLengths) {
    for (int n = 0; n < (1 << 21); ++n) {
        ASSERT_EQ(qrenc::ThirdOf(n), n / 3) << n;
    }
}

} // namespace
