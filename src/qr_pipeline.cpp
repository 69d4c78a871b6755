// The one tail of the pipeline: terminator and pad codewords, error correction
// and interleaving, layout with the mask and format information, packing.
#include "qr_pipeline.h"

namespace qrenc {

int FinishSymbol(const SymbolDescription &d, int version, int level, int mask, int bits,
                 const TailBuffers &b) {
    const VersionEntry &row = d.versions[version];
    TerminateAndPad(b.data, bits, row.ncDataWords[level], d.terminatorBits[d.modeGroup[version]]);
    InterleaveCodewords(row, level, b.data, b.codewords, b.eccWork);

    // The layout's scratch: the penalty's column sets, then the module matrix.
    const int width = QR_WIDTH_OF(version);
    uint64_t *penalty = static_cast<uint64_t *>(b.scratch);
    const ModuleView matrix{reinterpret_cast<unsigned char *>(penalty + PenaltyScratchWords(width)),
                            width, width};
    ClearModules(matrix);
    const int applied =
        BuildMatrix(matrix, version, level, mask, b.codewords, row.ncTotalWords, penalty);
    PackModules(matrix, b.bitmap);
    return applied;
}

} // namespace qrenc
