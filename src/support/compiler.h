// The compiler's attributes and built-ins that the engine uses, in one place.
// The built-ins stand behind QR_BUILTINS: 1 with GCC or Clang, 0 with any
// other compiler or with QR_PORTABLE=1 (the CMake option), where the engine
// compiles the plain C++ forms below instead, with the same results
// (tests/engine_support/compiler_forms_test.cpp compares them).
#ifndef QR_COMPILER_H
#define QR_COMPILER_H

#include <cstdint>
#include <cstring>

// QR_NOINLINE keeps a function out of its callers: so that their frames do
// not add up, or so that a helper called from two places is compiled once;
// QR_ALWAYS_INLINE keeps a small helper inside its caller at every
// optimisation level (-Os too), so that the deepest frame of the mask search
// does not call one more frame of its own. Attributes change no result, so
// the portable build keeps them.
#if defined(__GNUC__) || defined(__clang__)
#define QR_NOINLINE __attribute__((noinline))
#define QR_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QR_NOINLINE
#define QR_ALWAYS_INLINE
#endif

#if (defined(__GNUC__) || defined(__clang__)) && !(defined(QR_PORTABLE) && QR_PORTABLE)
#define QR_BUILTINS 1
#else
#define QR_BUILTINS 0
#endif

// The bit counts' built-ins only where the target counts in an instruction:
// an ARM core without CLZ (ARMv6-M: Cortex-M0) would call libgcc's __clzdi2,
// __ctzdi2 and their 32-bit routines (about 200 bytes of flash).
#if QR_BUILTINS && !(defined(__arm__) && !defined(__ARM_FEATURE_CLZ))
#define QR_COUNT_BUILTINS 1
#else
#define QR_COUNT_BUILTINS 0
#endif

// QR_TABLES_AT_LOAD=1 (defined by the WebAssembly build only, where the
// stored bytes cost more than the code that computes them): a few tables
// that a rule derives are writable, and the program calls their fill
// functions (qr_ecc_tables_fill(), qr_char_classes_fill(),
// qr_rmqr_tables_fill()) once before any other call. Otherwise they are
// constant data computed at compile time, by the same constexpr functions.
#ifndef QR_TABLES_AT_LOAD
#define QR_TABLES_AT_LOAD 0
#endif

namespace qrenc {

// The plain forms, compiled in every build (the tests compare them with the
// built-ins).
namespace plain {

// The 8 bytes of v in reverse order.
constexpr uint64_t ByteSwap64(uint64_t v) {
    v = ((v >> 8) & 0x00FF00FF00FF00FFULL) | ((v & 0x00FF00FF00FF00FFULL) << 8);
    v = ((v >> 16) & 0x0000FFFF0000FFFFULL) | ((v & 0x0000FFFF0000FFFFULL) << 16);
    return (v >> 32) | (v << 32);
}

// Number of 0 bits of v below its lowest 1 bit; v is not 0. On 32-bit
// halves, which a 32-bit core shifts without a call.
constexpr int TrailingZeros64(uint64_t v) {
    int n = 0;
    uint32_t half = static_cast<uint32_t>(v);
    if (half == 0) {
        half = static_cast<uint32_t>(v >> 32);
        n = 32;
    }
    for (; (half & 1) == 0; half >>= 1) {
        ++n;
    }
    return n;
}

// Number of 0 bits of v above its highest 1 bit; v is not 0.
constexpr int LeadingZeros64(uint64_t v) {
    int n = 0;
    uint32_t half = static_cast<uint32_t>(v >> 32);
    if (half == 0) {
        half = static_cast<uint32_t>(v);
        n = 32;
    }
    for (; (half >> 31) == 0; half <<= 1) {
        ++n;
    }
    return n;
}

} // namespace plain

inline uint64_t ByteSwap64(uint64_t v) {
#if QR_BUILTINS
    return __builtin_bswap64(v);
#else
    return plain::ByteSwap64(v);
#endif
}

inline int TrailingZeros64(uint64_t v) {
#if QR_COUNT_BUILTINS
    return __builtin_ctzll(v);
#else
    return plain::TrailingZeros64(v);
#endif
}

inline int LeadingZeros64(uint64_t v) {
#if QR_COUNT_BUILTINS
    return __builtin_clzll(v);
#else
    return plain::LeadingZeros64(v);
#endif
}

// The 8 bytes at p as a number, the first the most significant, and the
// number stored so: one load and a byte swap where the byte order is known
// (the plain forms, byte by byte, otherwise).
namespace plain {
inline uint64_t LoadBigEndian64(const unsigned char *p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}
inline void StoreBigEndian64(unsigned char *p, uint64_t v) {
    for (int i = 7; i >= 0; --i, v >>= 8) {
        p[i] = static_cast<unsigned char>(v);
    }
}
} // namespace plain

#if QR_BUILTINS && defined(__BYTE_ORDER__) &&                                                      \
    (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ || __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
#define QR_KNOWN_BYTE_ORDER 1
#else
#define QR_KNOWN_BYTE_ORDER 0
#endif

inline uint64_t LoadBigEndian64(const unsigned char *p) {
#if QR_KNOWN_BYTE_ORDER
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ByteSwap64(v) : v;
#else
    return plain::LoadBigEndian64(p);
#endif
}

inline void StoreBigEndian64(unsigned char *p, uint64_t v) {
#if QR_KNOWN_BYTE_ORDER
    v = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ByteSwap64(v) : v;
    memcpy(p, &v, sizeof v);
#else
    plain::StoreBigEndian64(p, v);
#endif
}

// The 64 bits of v in reverse order.
inline uint64_t Reverse64(uint64_t v) {
    v = ((v >> 1) & 0x5555555555555555ULL) | ((v & 0x5555555555555555ULL) << 1);
    v = ((v >> 2) & 0x3333333333333333ULL) | ((v & 0x3333333333333333ULL) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((v & 0x0F0F0F0F0F0F0F0FULL) << 4);
    return ByteSwap64(v);
}

// Number of consecutive set bits of v from bit 0 up.
inline int OnesFromBottom(uint64_t v) {
    return ~v == 0 ? 64 : TrailingZeros64(~v);
}

// Number of consecutive set bits of v from bit 63 down.
inline int OnesFromTop(uint64_t v) {
    return ~v == 0 ? 64 : LeadingZeros64(~v);
}

} // namespace qrenc

#endif // QR_COMPILER_H
