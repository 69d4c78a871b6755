// Bits of a segment's data by mode (ISO/IEC 18004 7.4.3 to 7.4.6), and
// whether a count fits its indicator: what the shortest segmentation counts
// and the segment writer checks.
#ifndef QR_SEGMENT_BITS_H
#define QR_SEGMENT_BITS_H

#include "compiler.h"
#include "qr_data.h"
#include "qr_divide.h"

namespace qrenc {

// Data bits of n characters in one segment: numeric 10 per 3 digits and 4
// or 7 for a last 1 or 2; alphanumeric 11 per pair and 6 for a last single;
// byte 8; Kanji 13.
inline constexpr int kNumericTail[3] = {0, 4, 7};
static_assert(kMaxPlanLength < (1 << 21), "ThirdOf covers every length the planner takes");
inline int NumericBits(int n) {
    const int triples = ThirdOf(n);
    return 10 * triples + kNumericTail[n - 3 * triples];
}
inline int AlnumBits(int n) {
    return 11 * (n / 2) + 6 * (n % 2);
}
constexpr int BYTE_BITS = 8;
constexpr int KANJI_BITS = 13;

// Data bits of `count` characters of a mode. Built for size, one copy that
// the planner and the writer call (qr_segment_writer.cpp); else inline in
// the planner's steps.
QR_ALWAYS_INLINE inline int DataBitsInline(unsigned mode, int count) {
    switch (mode) {
    case MODE_NUMERAL:
        return NumericBits(count);
    case MODE_ALPHABET:
        return AlnumBits(count);
    case MODE_8BIT:
        return BYTE_BITS * count;
    default:
        return KANJI_BITS * count;
    }
}
#if QR_FOR_SIZE
int DataBits(unsigned mode, int count);
#else
inline int DataBits(unsigned mode, int count) {
    return DataBitsInline(mode, count);
}
#endif

// True when `count` characters fit a count indicator of `bits` bits.
inline bool CountHolds(int count, int bits) {
    return bits >= 31 || count <= static_cast<int>((1u << bits) - 1);
}

} // namespace qrenc

#endif // QR_SEGMENT_BITS_H
