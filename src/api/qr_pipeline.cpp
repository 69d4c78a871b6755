// The one tail of the pipeline: terminator and pad codewords, error correction
// and interleaving, layout with the mask and format information, packing.
#include "qr_pipeline.h"

#include "compiler.h"
#include "qr_data.h"
#include "qr_ecc.h"
#include "qr_layout.h"

namespace qrenc {

// The codewords of the version in b.codewords, their count returned. A frame
// of its own, gone (with the block split) before the layout's deep one.
QR_NOINLINE static int MakeCodewords(const SymbolDescription &d, int version, int level, int bits,
                                     const TailBuffers &b) {
    const BlockSplit split = SplitOf(d, version, level);
    const bool halfWord = HalfWordVersion(d, version);
    TerminateAndPad(b.data, bits, split.data, d.terminatorBits[d.modeGroup[version]], halfWord);
    InterleaveCodewords(split, b.data, b.codewords, b.eccWork);
    if (halfWord) {
        CloseHalfCodeword(b.codewords, split.data, split.total);
    }
    return split.total;
}

int FinishSymbol(const SymbolDescription &d, int version, int level, int mask, int bits,
                 const TailBuffers &b) {
    const int formatLevel = FormatLevel(d, version, level);
    if (!LayoutTakes(*d.layout, version, formatLevel, mask)) {
        return -1; // refused before a codeword is staged in the buffers
    }
    const int total = MakeCodewords(d, version, level, bits, b);
    return LayoutSymbol(*d.layout, version, formatLevel, mask, b.codewords, total, b.scratch,
                        b.bitmap);
}

} // namespace qrenc
