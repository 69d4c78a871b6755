// Internal declarations of the QR Code encoder, by audience:
//
//   qr_stages.h        stage contracts of the data side (version table, data
//                      encoding, padding, error correction)
//   qr_segment_plan.h  the shortest segmentation of qr_encode
//   qr_symbol.h        the description of a symbol family (data side)
//   qr_layout.h        the layout on bit planes and its description
//   qr_pipeline.h      the one tail shared by every entry and family
//   qr_record.h        the encoder record of EncodeData and its named entries
//   this header        all of the above, and the byte-matrix forms of the
//                      layout that the record's entries and the tests use
//
// Not installed: the public interface is qr_encode.h alone.
//
// The pipeline, one file per stage:
//
//   segment      qr_data_encoding.cpp   (merge passes of EncodeData)
//                qr_segment_optimal.cpp (shortest segmentation of qr_encode)
//   version      qr_version_table.cpp   (and the QR Code description)
//   tail         qr_pipeline.cpp        (pad, error correction, layout)
//   pad          qr_padding.cpp
//   error corr.  qr_error_correction.cpp (Reed-Solomon and interleaving)
//   layout       qr_symbol_layout.cpp   (patterns, placement, masks, format)
//   mask choice  qr_mask_choice.cpp     (penalty and choice of mask)
//   pack         qr_packing.cpp
//
// Every stage function gets what it reads and writes through its parameters.
// The entries named after the encoder record (EncodeSourceData,
// SetFunctionModule, CountPenalty, FormatModule, ...) read the record
// `g_state` and call those functions; they and EncodeData live in the adapter
// qr_core.cpp, the only code that touches the record. qr_encode
// (qr_encode_api.cpp) runs the same stages over the caller's workspace.
#ifndef QR_ENCODE_INTERNAL_H
#define QR_ENCODE_INTERNAL_H

#include "qr_encode.h"
#include "qr_record.h"
#include "qr_stages.h"

#include <cstddef>
#include <cstdint>

// QR_NOINLINE keeps a function out of its callers: so that their frames do
// not add up, or so that a helper called from two places is compiled once;
// QR_ALWAYS_INLINE keeps a small helper inside its caller at every
// optimisation level (-Os too), so that the deepest frame of the mask search
// does not call one more frame of its own.
#if defined(__GNUC__) || defined(__clang__)
#define QR_NOINLINE __attribute__((noinline))
#define QR_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QR_NOINLINE
#define QR_ALWAYS_INLINE
#endif

namespace qrenc {

// ---------------------------------------------------------------------------
// Symbol layout (qr_symbol_layout.cpp)
// ---------------------------------------------------------------------------
// Module bytes in a column-major matrix: module (x, y) at m[x * stride + y].
// MODULE_FUNCTION (0x20) marks a function module and MODULE_FUNCTION_DARK
// (0x10) its colour; a free module keeps its unmasked data bit in MODULE_DATA
// (0x02) and its colour after masking in MODULE_MASKED (0x01). A module is
// dark when byte & 0x11 is non-zero.

// Bit positions of the flags, and the flags.
constexpr int MODULE_FUNCTION_BIT = 5;
constexpr int MODULE_FUNCTION_DARK_BIT = 4;
constexpr int MODULE_DATA_BIT = 1;
constexpr int MODULE_MASKED_BIT = 0;
constexpr unsigned char MODULE_FUNCTION = 1U << MODULE_FUNCTION_BIT;
constexpr unsigned char MODULE_FUNCTION_DARK = 1U << MODULE_FUNCTION_DARK_BIT;
constexpr unsigned char MODULE_DATA = 1U << MODULE_DATA_BIT;
constexpr unsigned char MODULE_MASKED = 1U << MODULE_MASKED_BIT;

// A square of module bytes: width 21 to 177, stride >= width.
struct ModuleView {
    unsigned char *m;
    int width;
    int stride;
    unsigned char &at(int x, int y) const {
        return m[x * stride + y];
    }
};

// True when the view is one the layout functions accept.
bool ValidView(ModuleView v);

void ClearModules(ModuleView v);
void DrawFinder(ModuleView v, int x, int y);
void DrawAlignment(ModuleView v, int x, int y);
void DrawVersionInfo(ModuleView v, int version);
// Finders, separators, reserved format area, version information, alignment
// and timing patterns of the version whose width the view has.
void DrawFunctionPatterns(ModuleView v, int version);
// Lays `count` codewords along the two-column zigzag (ISO/IEC 18004 7.7.3).
void PlaceCodewords(ModuleView v, const unsigned char *codewords, int count);
// Mask condition of ISO/IEC 18004 Table 10: true where mask nPatternNo (0 to
// 7; any other number is 7) inverts the module in row i, column j.
constexpr bool MaskCondition(unsigned int nPatternNo, int i, int j) {
    switch (nPatternNo) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Sets MODULE_MASKED of every free module from MODULE_DATA and mask 0..7
// (other numbers act as 7).
void ApplyMask(ModuleView v, int mask);
// The 15-bit format word of a level and mask (ISO/IEC 18004 7.9).
int FormatWordOf(int level, int mask);

// Format information of the level and mask (ISO/IEC 18004 7.9).
void DrawFormatInfo(ModuleView v, int level, int mask);
// Reduces every module to 1 (dark) or 0.
void FinishModules(ModuleView v);

// ---------------------------------------------------------------------------
// Mask penalty and choice (qr_mask_choice.cpp)
// ---------------------------------------------------------------------------

// 64-bit words of scratch that ScorePenalty, ChooseMask and BuildMatrix need
// for a width: the free and dark planes of the layout, a set of
// ceil(width / 64) words per column each, and a work area of 64 words
// (LayoutScratchWords of qr_layout.h).
constexpr size_t PenaltyScratchWords(int width) {
    return static_cast<size_t>(2 * width) * static_cast<size_t>((width + 63) / 64) + 64;
}

// Penalty of the symbol in the view (runs, 2 x 2 blocks, finder-like
// patterns, balance), using `scratch` of PenaltyScratchWords(width) words.
int ScorePenalty(ModuleView v, uint64_t *scratch);

// The mask (0 to 7) of lowest penalty for the symbol in the view, whose
// function patterns and codewords are in place and whose format area is
// reserved light; the first on ties. The matrix is not changed.
int ChooseMask(ModuleView v, int level, uint64_t *scratch);

// Builds the finished symbol in the view from the codewords, with the bit
// engine of qr_layout.h: function patterns, placement, the mask (mask 0..7,
// or -1 for the one of lowest penalty, the first on ties) with its format
// information, every module 0 or 1. Returns the mask applied, or -1 without
// writing for a view, version or mask out of range. The planes at the start
// of `scratch` (2 * width * ceil(width / 64) words) must not overlap the
// codewords; its work area behind them is first written once all are placed.
int BuildMatrix(ModuleView v, int version, int level, int mask, const unsigned char *codewords,
                int count, uint64_t *scratch);

// ---------------------------------------------------------------------------
// Packing (qr_packing.cpp)
// ---------------------------------------------------------------------------

// Packs the finished square (modules 0 or 1) row by row from the most
// significant bit of bitmap[0]: bit y * width + x is module (x, y). Writes
// exactly ceil(width^2 / 8) bytes.
void PackModules(ModuleView v, unsigned char *bitmap);

} // namespace qrenc

#endif // QR_ENCODE_INTERNAL_H
