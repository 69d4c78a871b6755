// Shortest segmentation of qr_encode (qr_segment_planner.cpp): the split of
// a text into numeric, alphanumeric, byte and Kanji segments with the fewest
// bits for the data-mode parameters of one version, and the writer of those
// segments into the data bit stream (qr_segment_writer.cpp); the plan's
// format: qr_segment_plan_format.h.
//
// The plan is the caller's scratch of SegmentPlanBytes(length) bytes (at most
// one byte per text byte): PlanSegments leaves the chosen segmentation in it,
// WritePlannedSegments reads it. It aliases neither the text nor the stream.
#ifndef QR_SEGMENT_PLAN_H
#define QR_SEGMENT_PLAN_H

#include "qr_bit_writer.h"
#include "qr_data_modes.h"

#include <cstddef>

namespace qrenc {

// Longest text the planner takes; far beyond any symbol.
constexpr int kMaxPlanLength = 1 << 20;

// Bytes of plan for a text of `length` bytes: `length` (0 for a negative one).
size_t SegmentPlanBytes(int length);

// Plans the segmentation with the fewest bits among every split of the text
// into segments of the modes that `modes` allows (count width > 0), with
// `modes`' indicator lengths. When `kanji` is true the text is Shift JIS: it is
// read left to right as characters, a valid double-byte character (lead
// 0x81-0x9F or 0xE0-0xFC, trail 0x40-0x7E or 0x80-0xFC) is never split between
// two segments, and only those of the Kanji mode's ranges (ISO/IEC 18004
// 7.4.6) may be Kanji mode; otherwise every byte is a character of its own and
// Kanji mode is not used. Ties break as the character-by-character dynamic
// program that preceded this one broke them. With `fnc1` the text is FNC1 data
// (ISO/IEC 18004 7.4.8): byte 0x1D (GS) is also an alphanumeric character,
// written as '%', and a '%' costs two alphanumeric characters ('%%').
// Returns the bits of the segments, or -1 when no split exists (a byte that no
// allowed mode takes), when a segment's count would not fit its indicator, or
// for a length outside 0 .. kMaxPlanLength.
int PlanSegments(const unsigned char *text, int length, const ModeBits &modes, bool kanji,
                 unsigned char *plan, bool fnc1 = false);

// Forcing one mode (qr_encode_mode): the plan of the whole text as one run
// of one mode, which WritePlannedSegments writes as one segment
// (qr_segment_planner.cpp, but PlanOneRun).
//
// Characters of the text as one segment of `mode` (MODE_NUMERAL ..
// MODE_KANJI): its bytes (byte mode), its pairs (Kanji mode) or its
// characters (with `fnc1` a '%' counts twice in alphanumeric mode, and GS is
// written as '%'); -1 when the mode cannot write a character of it: a byte
// that is no digit (numeric), outside the alphanumeric set (alphanumeric;
// under FNC1 also a GS before a GS or a '%', as ByteClass reads it), an odd
// length or a pair outside the Kanji ranges (Kanji).
int ForcedCount(const unsigned char *text, int length, unsigned mode, bool fnc1 = false);
// Leaves in `plan` the record of one run of `length` bytes in `mode`
// (qr_segment_writer.cpp).
void PlanOneRun(int length, unsigned mode, unsigned char *plan);
// Bits of one segment of `count` characters of `mode` with `modes`' indicators,
// or -1 where the version lacks the mode or the count does not fit its
// indicator.
int OneSegmentBits(const ModeBits &modes, unsigned mode, int count);

// Writes the planned segments (mode indicator, count indicator, data; ISO/IEC
// 18004 7.4) with `w`, which stands at bit `pos` of a stream of capacityBits
// bits that is zero behind `pos`, and stores the writer's last bits. The
// writer is taken by value: a local of the writer's own keeps its fields in
// registers, where stores into the stream (bytes, which may alias anything)
// would otherwise reload them. Returns
// the new bit position, or -1 when `pos` is -1, the segments do not fit or a
// count does not fit its indicator. `plan` must come from a successful
// PlanSegments with the same text, length, modes and fnc1.
int WritePlannedSegments(const unsigned char *text, int length, const ModeBits &modes,
                         const unsigned char *plan, BitWriter w, int pos, int capacityBits,
                         bool fnc1 = false);

// The same at bit `pos` of `stream`, with a writer of its own. A writer
// reads the byte of its position, so none is made where no segment can fit
// (every segment has a count indicator).
inline int WritePlannedSegments(const unsigned char *text, int length, const ModeBits &modes,
                                const unsigned char *plan, int pos, unsigned char *stream,
                                int capacityBits, bool fnc1 = false) {
    if (pos < 0 || modes.indicatorBits > 16) {
        return -1;
    }
    if (length == 0) {
        return pos;
    }
    if (pos >= capacityBits) {
        return -1;
    }
    BitWriter w(stream, pos);
    return WritePlannedSegments(text, length, modes, plan, w, pos, capacityBits, fnc1);
}

} // namespace qrenc

#endif // QR_SEGMENT_PLAN_H
