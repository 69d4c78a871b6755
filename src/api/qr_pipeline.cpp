// The one tail of the pipeline: terminator and pad codewords, error correction
// and interleaving, layout with the mask and format information, packing.
#include "qr_pipeline.h"

#include "compiler.h"
#include "qr_data.h"
#include "qr_ecc.h"
#include "qr_layout.h"

namespace qrenc {

// Room for the product tables of long blocks: the end of the version's layout
// scratch, dead until the layout, when that lies clear of the stream's data
// codewords and of eccWork (with buffers for a larger version, eccWork may lie
// beyond it); null for short blocks or without room.
static uint64_t *RsTablesIn(const SymbolDescription &d, int version, const BlockSplit &split,
                            const TailBuffers &b) {
    if (!RsWantsTables(split)) {
        return nullptr;
    }
    unsigned char *end =
        static_cast<unsigned char *>(b.scratch) + LayoutScratchBytes(*d.layout, version);
    unsigned char *tables = end - RsTableBytes(split.ecc);
    tables -= reinterpret_cast<uintptr_t>(tables) % 8;
    const bool clear =
        tables >= b.data + split.data && (b.eccWork >= end || b.eccWork + ECC_WORK_BYTES <= tables);
    return clear ? reinterpret_cast<uint64_t *>(tables) : nullptr;
}

// The codewords of the version in b.codewords, their count returned. A frame
// of its own, gone (with the block split) before the layout's deep one.
QR_NOINLINE static int MakeCodewords(const SymbolDescription &d, int version, int level, int bits,
                                     const TailBuffers &b) {
    const BlockSplit split = SplitOf(d, version, level);
    const bool halfWord = HalfWordVersion(d, version);
    TerminateAndPad(b.data, bits, split.data, d.terminatorBits[d.modeGroup[version]], halfWord);
    if (QR_FOR_SIZE) {
        InterleaveCodewords(split, b.data, b.codewords, b.eccWork);
    } else {
        InterleaveCodewords(split, b.data, b.codewords, b.eccWork,
                            RsTablesIn(d, version, split, b));
    }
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
