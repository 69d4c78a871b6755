// The one tail of the pipeline: terminator and pad codewords, error correction
// and interleaving, layout with the mask and format information, packing.
#include "qr_pipeline.h"

#include "compiler.h"
#include "qr_data.h"
#include "qr_ecc.h"
#include "qr_layout.h"

namespace qrenc {

// Room for the product tables of long blocks in the version's layout
// scratch, dead until the layout: between the stream's data codewords and
// eccWork, or behind eccWork (with buffers for a larger version, eccWork lies
// far into the scratch, or beyond it); null for short blocks or without room.
static uint64_t *RsTablesIn(const SymbolDescription &d, int version, const BlockSplit &split,
                            const TailBuffers &b) {
    if (!RsWantsTables(split)) {
        return nullptr;
    }
    unsigned char *const end =
        static_cast<unsigned char *>(b.scratch) + LayoutScratchBytes(*d.layout, version);
    const size_t bytes = RsTableBytes(split.ecc);
    auto room = [bytes](unsigned char *from, unsigned char *to) -> uint64_t * {
        from += (8 - reinterpret_cast<uintptr_t>(from) % 8) % 8;
        return from < to && static_cast<size_t>(to - from) >= bytes
                   ? reinterpret_cast<uint64_t *>(from)
                   : nullptr;
    };
    uint64_t *tables = room(b.data + split.data, b.eccWork < end ? b.eccWork : end);
    return tables != nullptr ? tables : room(b.eccWork + ECC_WORK_BYTES, end);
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
