// The bit writer of the data stream, the engine's only one: every field of
// the stream (headers, segments, the record's SetBitStream) is appended
// through it. Bits fill each byte from its most significant bit down.
#ifndef QR_BIT_WRITER_H
#define QR_BIT_WRITER_H

#include "compiler.h"
#include "qr_symbol.h" // QR_FOR_SIZE

#include <cstdint>

namespace qrenc {

// Appends bits to a stream whose bits from `pos` on are zero; the caller has
// checked that they fit. Whole bytes are stored as they fill, and Finish
// stores the rest.
struct BitWriter {
    unsigned char *out; // next byte to store
    uint64_t acc;       // pending bits, the last in bit 0
    int pending;        // number of pending bits (0 to 31 between calls)

    // A writer at bit `pos` of the stream. It reads the byte of `pos`, whose
    // bits before `pos` stay.
    QR_ALWAYS_INLINE BitWriter(unsigned char *stream, int pos)
        : out(stream + pos / 8), acc(stream[pos / 8] >> (8 - pos % 8)), pending(pos % 8) {}

    // Appends the low `bits` (at most 32) bits of value, whose others are 0:
    // inline in the segments' loops; built for size, the one copy PutField.
#if QR_FOR_SIZE
    void Put(uint32_t value, int bits) {
        PutField(value, bits);
    }
#else
    void Put(uint32_t value, int bits) {
        PutInline(value, bits);
    }
#endif
    // Put out of line in every build (qr_segment_writer.cpp): for the few
    // fields of the headers, where a copy at each call would cost flash.
    void PutField(uint32_t value, int bits);
    QR_ALWAYS_INLINE void PutInline(uint32_t value, int bits) {
        acc = acc << bits | value;
        pending += bits;
        if (pending >= 32) {
            pending -= 32;
            const auto word = static_cast<uint32_t>(acc >> pending);
            out[0] = static_cast<unsigned char>(word >> 24);
            out[1] = static_cast<unsigned char>(word >> 16);
            out[2] = static_cast<unsigned char>(word >> 8);
            out[3] = static_cast<unsigned char>(word);
            out += 4;
        }
    }

    // Appends eight bytes, the first in the most significant bits of `word`.
    void Put64(uint64_t word) {
        // The pending bits, then all but the last `pending` bits of the word
        // (acc << 1 << 63 is 0 when nothing is pending).
        const uint64_t head = acc << 1 << (63 - pending) | word >> pending;
        out[0] = static_cast<unsigned char>(head >> 56);
        out[1] = static_cast<unsigned char>(head >> 48);
        out[2] = static_cast<unsigned char>(head >> 40);
        out[3] = static_cast<unsigned char>(head >> 32);
        out[4] = static_cast<unsigned char>(head >> 24);
        out[5] = static_cast<unsigned char>(head >> 16);
        out[6] = static_cast<unsigned char>(head >> 8);
        out[7] = static_cast<unsigned char>(head);
        out += 8;
        acc = word;
    }

    // Stores the pending bits, the last byte filled with zeros.
    QR_ALWAYS_INLINE void Finish() {
        for (; pending >= 8; pending -= 8) {
            *out++ = static_cast<unsigned char>(acc >> (pending - 8));
        }
        if (pending > 0) {
            *out = static_cast<unsigned char>(acc << (8 - pending));
        }
    }
};

} // namespace qrenc

#endif // QR_BIT_WRITER_H
