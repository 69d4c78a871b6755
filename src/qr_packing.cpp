// Packing: the finished square as the packed bitmap that both entry points
// return, row by row from the most significant bit of byte 0.
#include "qr_encode_internal.h"

namespace qrenc {

// Sets exactly the bits that toggling putBitToPos(w * y + x + 1) for every
// dark module sets in a cleared bitmap, a row at a time instead of a bit at
// a time. The modules are 0 or 1 here. kStride is the stride when it is known
// at compile time (the encoder record's), else 0.
template <int kStride> static void PackRows(ModuleView v, unsigned char *bitmap) {
    const int w = v.width;
    const int stride = kStride != 0 ? kStride : v.stride;
    uint64_t pending = 0; // bits not yet written, in the low `count` bits, oldest highest
    int count = 0;        // fewer than 8 between pieces
    for (int y = 0; y < w; ++y) {
        const unsigned char *module = v.m + y;
        // A row goes in pieces of at most 56 modules, so that the pending
        // bits never pass 63.
        for (int x = 0; x < w;) {
            const int piece = w - x < 56 ? w - x : 56;
            uint64_t bits = 0;
            for (int k = 0; k < piece; ++k, module += stride) {
                bits = (bits << 1) | *module;
            }
            x += piece;
            pending = (pending << piece) | bits;
            count += piece;
            while (count >= 8) {
                count -= 8;
                *bitmap++ = static_cast<unsigned char>(pending >> count);
            }
            pending &= (1ULL << count) - 1;
        }
    }
    if (count > 0) {
        *bitmap = static_cast<unsigned char>(pending << (8 - count));
    }
}

void PackModules(ModuleView v, unsigned char *bitmap) {
    if (v.stride == QR_MAX_WIDTH) {
        PackRows<QR_MAX_WIDTH>(v, bitmap);
    } else {
        PackRows<0>(v, bitmap);
    }
}

} // namespace qrenc
