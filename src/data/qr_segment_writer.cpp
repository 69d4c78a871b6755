// The segment writer: the planned segments of qr_encode (qr_segment_plan.h),
// one segment of the record's segment list, and the ECI header, each written
// into the data bit stream through the one bit writer (qr_bit_writer.h).
#include "qr_bit_writer.h"
#include "qr_char_class.h"
#include "qr_data.h"
#include "qr_segment_bits.h"
#include "qr_segment_plan_format.h"

namespace qrenc {

void BitWriter::PutField(uint32_t value, int bits) {
    PutInline(value, bits);
}

namespace {

// Writes a segment's mode and count indicators as one field (at most 16
// bits each, and the count fits its indicator: checked by the caller).
void PutHeader(BitWriter &w, unsigned mode, int count, const ModeBits &modes) {
    const uint32_t indicator = modes.indicator[mode] & ((1u << modes.indicatorBits) - 1);
    w.Put(indicator << modes.countBits[mode] | static_cast<uint32_t>(count),
          modes.indicatorBits + modes.countBits[mode]);
}

// Writes one segment of `length` text bytes. Inlined into its two callers,
// so that each keeps its writer in registers; built for size, one copy.
#if QR_FOR_SIZE
#define QR_SEGMENT_INLINE
#else
#define QR_SEGMENT_INLINE QR_ALWAYS_INLINE inline
#endif
QR_SEGMENT_INLINE void PutSegment(BitWriter &w, unsigned mode, const unsigned char *d, int length,
                                  int count, const ModeBits &modes) {
    PutHeader(w, mode, count, modes);
    int k = 0;
    switch (mode) {
    case MODE_NUMERAL:
        for (; k + 3 <= length; k += 3) {
            w.Put(static_cast<uint32_t>((d[k] - '0') * 100 + (d[k + 1] - '0') * 10 +
                                        (d[k + 2] - '0')),
                  10);
        }
        if (k < length) {
            // A last 1 or 2 digits: 4 or 7 bits.
            const bool two = length - k == 2;
            w.Put(static_cast<uint32_t>(two ? (d[k] - '0') * 10 + (d[k + 1] - '0') : d[k] - '0'),
                  two ? 7 : 4);
        }
        break;
    case MODE_ALPHABET:
        for (; k + 2 <= length; k += 2) {
            w.Put(AlnumValue(d[k]) * 45u + AlnumValue(d[k + 1]), 11);
        }
        if (k < length) {
            w.Put(AlnumValue(d[k]), 6);
        }
        break;
    case MODE_8BIT:
        for (; !QR_FOR_SIZE && k + 8 <= length; k += 8) {
            w.Put64(static_cast<uint64_t>(d[k]) << 56 | static_cast<uint64_t>(d[k + 1]) << 48 |
                    static_cast<uint64_t>(d[k + 2]) << 40 | static_cast<uint64_t>(d[k + 3]) << 32 |
                    static_cast<uint64_t>(d[k + 4]) << 24 | static_cast<uint64_t>(d[k + 5]) << 16 |
                    static_cast<uint64_t>(d[k + 6]) << 8 | d[k + 7]);
        }
        for (; k < length; ++k) {
            w.Put(d[k], 8);
        }
        break;
    default:
        for (; k + 1 < length; k += 2) {
            w.Put(KanjiToBinaly(static_cast<uint16_t>(d[k] << 8 | d[k + 1])), 13);
        }
        break;
    }
}

// Under FNC1: the '%' bytes of an alphanumeric segment, each written twice.
int DoubledIn(const unsigned char *d, int length) {
    int n = 0;
    for (int k = 0; k < length; ++k) {
        n += d[k] == PERCENT;
    }
    return n;
}

// Writes an alphanumeric segment under FNC1 of `count` characters: GS as '%',
// '%' as '%%', in pairs of 11 bits and a last single of 6.
void PutFnc1Alnum(BitWriter &w, const unsigned char *d, int length, int count,
                  const ModeBits &modes) {
    PutHeader(w, MODE_ALPHABET, count, modes);
    int held = -1; // the first of a pair, when one waits for its second
    for (int k = 0; k < length; ++k) {
        const unsigned v = AlnumValue(d[k]);
        for (int copies = d[k] == PERCENT ? 2 : 1; copies > 0; --copies) {
            if (held < 0) {
                held = static_cast<int>(v);
            } else {
                w.Put(static_cast<unsigned>(held) * 45u + v, 11);
                held = -1;
            }
        }
    }
    if (held >= 0) {
        w.Put(static_cast<unsigned>(held), 6);
    }
}

} // namespace

int WritePlannedSegments(const unsigned char *text, int length, const ModeBits &modes,
                         const unsigned char *plan, BitWriter w, int pos, int capacityBits,
                         bool fnc1) {
    if (pos < 0 || modes.indicatorBits > 16) {
        return -1;
    }
    // Consecutive runs of one mode form one segment.
    for (int first = 0; first < length;) {
        const unsigned mode = plan[first] >> 2 & 3;
        int end = first + LengthFrom(plan, first);
        while (end < length && (plan[end] >> 2 & 3) == mode) {
            end += LengthFrom(plan, end);
        }
        int count = mode == MODE_KANJI ? (end - first) / 2 : end - first;
        if (fnc1 && mode == MODE_ALPHABET) {
            count += DoubledIn(text + first, end - first);
        }
        const int countBits = modes.countBits[mode];
        if (countBits == 0 || countBits > 16 || !CountHolds(count, countBits)) {
            return -1;
        }
        const int bits = modes.indicatorBits + countBits + DataBits(mode, count);
        if (bits > capacityBits - pos) {
            return -1;
        }
        if (fnc1 && mode == MODE_ALPHABET) {
            PutFnc1Alnum(w, text + first, end - first, count, modes);
        } else {
            PutSegment(w, mode, text + first, end - first, count, modes);
        }
        pos += bits;
        first = end;
    }
    w.Finish();
    return pos;
}

// Here rather than beside the planner, whose one call of PutRecord keeps it
// inline there.
void PlanOneRun(int length, unsigned mode, unsigned char *plan) {
    if (length > 0) {
        // The record's field holds the run's mode, as after planning.
        PutRecord(plan, 0, length, mode, 0);
    }
}

#if QR_FOR_SIZE
int DataBits(unsigned mode, int count) {
    return DataBitsInline(mode, count);
}
#endif

bool CountFits(unsigned char mode, int length, int group) {
    return CountHolds(mode == MODE_KANJI ? length / 2 : length, kQrModeBits[group].countBits[mode]);
}

int WriteSegment(int pos, unsigned char mode, const unsigned char *data, int length, int group,
                 unsigned char *stream, int capacityBits) {
    const ModeBits &modes = kQrModeBits[group];
    const int countBits = modes.countBits[mode];
    const int count = mode == MODE_KANJI ? length / 2 : length;
    const int bits = modes.indicatorBits + countBits + DataBits(mode, count);
    const int room = capacityBits - pos;
    if (pos < 0 || room <= 0) {
        return -1; // every segment has bits
    }
    BitWriter w(stream, pos);
    const int header = modes.indicatorBits + countBits;
    const int fitting = count & ((1 << countBits) - 1); // only the indicator's low bits
    if (bits > room && room < header) {
        // As the record's SetBitStream appends field by field, the stream
        // keeps every whole field that fits: the indicators, then whole
        // groups of characters (3 digits, 2 alphanumeric, 1 byte, 1 Kanji).
        if (room >= modes.indicatorBits) {
            w.PutField(modes.indicator[mode], modes.indicatorBits);
        }
    } else {
        int written = length;
        if (bits > room) {
            const int groupChars = mode == MODE_NUMERAL ? 3 : mode == MODE_ALPHABET ? 2 : 1;
            const int groups = (room - header) / DataBits(mode, groupChars);
            written = groups * groupChars * (mode == MODE_KANJI ? 2 : 1);
        }
        PutSegment(w, mode, data, written, fitting, modes);
    }
    w.Finish();
    return bits <= room ? pos + bits : -1;
}

int EciHeaderBits(const EciForm &form, int eci) {
    return form.indicatorBits + (eci < 128 ? 8 : eci < 16384 ? 16 : 24);
}

void PutEciHeader(BitWriter &w, const EciForm &form, int eci) {
    w.PutField(form.indicator, form.indicatorBits);
    // The assignment number in one, two or three bytes, the first led by
    // 0, 10 or 110 (ISO/IEC 18004 7.4.2.2).
    const auto n = static_cast<uint32_t>(eci);
    if (eci < 128) {
        w.PutField(n, 8);
    } else if (eci < 16384) {
        w.PutField(0x8000U | n, 16);
    } else {
        w.PutField(0xC00000U | n, 24);
    }
}

} // namespace qrenc
