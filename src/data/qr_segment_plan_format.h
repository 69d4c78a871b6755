// The plan's format (qr_segment_plan.h): the records that the shortest
// segmentation (qr_segment_planner.cpp) leaves in the plan bytes and the
// segment writer (qr_segment_writer.cpp) reads.
//
// Each run of L bytes keeps a record in the L plan bytes under it: a head byte
// at its first and its last byte (bits 0-1 how its length is kept, bits 2-3
// its class, bits 4-7 its choices; after planning bits 2-3 of the first hold
// the run's mode), and, for a run of 3 bytes or more, its length next to both
// heads: one byte for L < 256, four (least significant first) for longer runs.
// So the records can be walked both ways.
#ifndef QR_SEGMENT_PLAN_FORMAT_H
#define QR_SEGMENT_PLAN_FORMAT_H

#include <cstdint>

namespace qrenc {

constexpr uint8_t LEN_BYTE = 0, LEN_ONE = 1, LEN_TWO = 2, LEN_WORD = 3;

inline void Store32(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline int Load32(const unsigned char *p) {
    return static_cast<int>(p[0] | static_cast<uint32_t>(p[1]) << 8 |
                            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Writes the record of a run of `length` bytes from `first`.
inline void PutRecord(unsigned char *plan, int first, int length, unsigned cls, unsigned choices) {
    const unsigned body = cls << 2 | choices << 4;
    unsigned char *last = plan + first + length - 1;
    if (length == 1) {
        plan[first] = static_cast<unsigned char>(body | LEN_ONE);
    } else if (length == 2) {
        plan[first] = *last = static_cast<unsigned char>(body | LEN_TWO);
    } else if (length < 256) {
        plan[first] = *last = static_cast<unsigned char>(body | LEN_BYTE);
        plan[first + 1] = last[-1] = static_cast<unsigned char>(length);
    } else {
        plan[first] = *last = static_cast<unsigned char>(body | LEN_WORD);
        Store32(plan + first + 1, static_cast<uint32_t>(length));
        Store32(last - 4, static_cast<uint32_t>(length));
    }
}

// Length of the record that starts at `first`.
inline int LengthFrom(const unsigned char *plan, int first) {
    switch (plan[first] & 3) {
    case LEN_ONE:
        return 1;
    case LEN_TWO:
        return 2;
    case LEN_BYTE:
        return plan[first + 1];
    default:
        return Load32(plan + first + 1);
    }
}

// Length of the record that ends just before `end`.
inline int LengthBefore(const unsigned char *plan, int end) {
    switch (plan[end - 1] & 3) {
    case LEN_ONE:
        return 1;
    case LEN_TWO:
        return 2;
    case LEN_BYTE:
        return plan[end - 2];
    default:
        return Load32(plan + end - 5);
    }
}

// Bits 2-3 of a head byte: the run's class while planning, its mode after.
inline unsigned RecordField(unsigned head) {
    return head >> 2 & 3;
}

} // namespace qrenc

#endif // QR_SEGMENT_PLAN_FORMAT_H
