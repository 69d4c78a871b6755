// The compiler built-ins of support/compiler.h against their plain forms,
// which a build with QR_PORTABLE=ON (or another compiler) compiles instead:
// both must give the same result on every value the engine can pass them.
#include "compiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace qrenc;

// A few edge values, then every single bit and its complement, then random
// words (seeded: the same every run).
std::vector<uint64_t> Values() {
    std::vector<uint64_t> v = {1,
                               2,
                               3,
                               0x8000000000000000ULL,
                               0xFFFFFFFFFFFFFFFFULL,
                               0x0123456789ABCDEFULL,
                               0xFFFFFFFF00000000ULL};
    for (int b = 0; b < 64; ++b) {
        v.push_back(1ULL << b);
        v.push_back(~(1ULL << b));
        v.push_back((1ULL << b) - 1 + (b == 0));
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 10000; ++i) {
        v.push_back(random() | 1ULL << (i & 63)); // never 0
    }
    return v;
}

TEST(CompilerForms, BuiltInsGiveThePlainForms) {
    for (const uint64_t v : Values()) {
        ASSERT_EQ(ByteSwap64(v), plain::ByteSwap64(v)) << std::hex << v;
        ASSERT_EQ(TrailingZeros64(v), plain::TrailingZeros64(v)) << std::hex << v;
        ASSERT_EQ(LeadingZeros64(v), plain::LeadingZeros64(v)) << std::hex << v;
    }
}

// The big-endian load and store against their plain forms, at every offset
// of a buffer (unaligned too), and the first byte the most significant.
TEST(CompilerForms, BigEndianLoadAndStoreGiveThePlainForms) {
    unsigned char bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                               0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    ASSERT_EQ(LoadBigEndian64(bytes), 0x0123456789ABCDEFULL);
    for (int at = 0; at + 8 <= 16; ++at) {
        ASSERT_EQ(LoadBigEndian64(bytes + at), plain::LoadBigEndian64(bytes + at)) << at;
    }
    for (const uint64_t v : Values()) {
        unsigned char fast[9] = {}, plainBytes[9] = {};
        StoreBigEndian64(fast + (v & 1), v);
        plain::StoreBigEndian64(plainBytes + (v & 1), v);
        ASSERT_EQ(memcmp(fast, plainBytes, sizeof fast), 0) << std::hex << v;
        ASSERT_EQ(LoadBigEndian64(fast + (v & 1)), v) << std::hex << v;
    }
}

// The forms the layout uses, against their definitions bit by bit.
TEST(CompilerForms, ReverseAndRunsOfOnesFollowTheirDefinitions) {
    for (const uint64_t v : Values()) {
        uint64_t reversed = 0;
        for (int b = 0; b < 64; ++b) {
            reversed |= (v >> b & 1) << (63 - b);
        }
        ASSERT_EQ(Reverse64(v), reversed) << std::hex << v;
        int bottom = 0;
        while (bottom < 64 && (v >> bottom & 1) != 0) {
            ++bottom;
        }
        int top = 0;
        while (top < 64 && (v >> (63 - top) & 1) != 0) {
            ++top;
        }
        ASSERT_EQ(OnesFromBottom(v), bottom) << std::hex << v;
        ASSERT_EQ(OnesFromTop(v), top) << std::hex << v;
    }
}

// Which forms this build compiled: the portable build must not use the
// built-ins, or it would test nothing the native build does not.
TEST(CompilerForms, PortableBuildCompilesThePlainForms) {
#if (defined(QR_PORTABLE) && QR_PORTABLE) || !(defined(__GNUC__) || defined(__clang__))
    EXPECT_EQ(QR_BUILTINS, 0);
#else
    EXPECT_EQ(QR_BUILTINS, 1);
#endif
}

} // namespace
