// The one tail of the pipeline, shared by every entry and every family: from a
// data bit stream to the packed symbol.
#ifndef QR_PIPELINE_H
#define QR_PIPELINE_H

#include "qr_symbol.h"

#include <cstddef>

namespace qrenc {

// Largest error correction count of one block that the tail computes: the
// longest generator polynomial (qr_error_correction.cpp).
constexpr int ECC_WORK_BYTES = 68;

// The buffers of the tail. Which may alias:
//   data       the stream, zero behind its bits, room for the data codewords of
//              the version; read by the interleaving, dead after it;
//   eccWork    ECC_WORK_BYTES, the error correction codewords of one block;
//              dead after the interleaving;
//   codewords  the interleaved codewords (total codewords of the version); may
//              lie in `bitmap`, since the layout reads them all before it
//              writes the bitmap; must not overlap data or eccWork;
//   scratch    LayoutScratchBytes(*d.layout, version), 8-byte aligned, the
//              layout's (qr_layout.h); may
//              overlap data and eccWork (and anything else that is dead once
//              the codewords exist), not codewords or bitmap;
//   bitmap     the packed symbol, ceil(width^2 / 8) bytes.
struct TailBuffers {
    unsigned char *data;
    unsigned char *eccWork;
    unsigned char *codewords;
    void *scratch;
    unsigned char *bitmap;
};

// Terminates and pads the stream of `bits` bits, computes the error
// correction codewords and interleaves them with the data, lays out the
// symbol (function patterns, placement, the mask: 0..7, or -1 for the one of
// lowest penalty, format and version information) and packs it into the
// bitmap. Returns the mask applied, or -1, before any buffer is written, for
// a version, level or mask that the family's layout does not take (the
// entries check them first).
int FinishSymbol(const SymbolDescription &d, int version, int level, int mask, int bits,
                 const TailBuffers &b);

} // namespace qrenc

#endif // QR_PIPELINE_H
