// The layout on module bytes, the byte-matrix forms that the record's named
// entries (qr_record.h) use and that the tests compare the bit engine with
// (qr_module_matrix.cpp); and, for the tests, every internal header.
//
// Not installed: the public interface is qr_encode.h alone. Only legacy/
// includes this header inside the library.
#ifndef QR_ENCODE_INTERNAL_H
#define QR_ENCODE_INTERNAL_H

#include "qr_code_symbol.h"
#include "qr_data.h"
#include "qr_ecc.h"
#include "qr_encode.h"
#include "qr_layout.h"
#include "qr_legacy.h"
#include "qr_record.h"

#include <cstddef>
#include <cstdint>

namespace qrenc {

// ---------------------------------------------------------------------------
// Symbol layout on module bytes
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

void DrawFinder(ModuleView v, int x, int y);
void DrawAlignment(ModuleView v, int x, int y);
void DrawVersionInfo(ModuleView v, int version);
// Sets MODULE_MASKED of every free module from MODULE_DATA and mask 0..7
// (other numbers act as 7).
void ApplyMask(ModuleView v, int mask);
// The 15-bit format word of a level and mask (ISO/IEC 18004 7.9).
int FormatWordOf(int level, int mask);

// Format information of the level and mask (ISO/IEC 18004 7.9).
void DrawFormatInfo(ModuleView v, int level, int mask);

// ---------------------------------------------------------------------------
// Mask penalty and choice on module bytes
// ---------------------------------------------------------------------------

// 64-bit words of scratch that ScorePenalty and BuildMatrix need
// for a width: the free and dark planes of the layout, a set of
// ceil(width / 64) words per column each, and a work area of 64 words
// (LayoutScratchWords of qr_layout.h).
constexpr size_t PenaltyScratchWords(int width) {
    return static_cast<size_t>(2 * width) * static_cast<size_t>((width + 63) / 64) + 64;
}
static_assert(LayoutScratchWords(QR_MAX_FULL_WIDTH, QR_MAX_FULL_WIDTH) ==
                      PenaltyScratchWords(QR_MAX_FULL_WIDTH) &&
                  LayoutScratchWords(21, 21) == PenaltyScratchWords(21),
              "the byte entries' scratch rule is the layout's");

// Penalty of the symbol in the view (runs, 2 x 2 blocks, finder-like
// patterns, balance), using `scratch` of PenaltyScratchWords(width) words.
int ScorePenalty(ModuleView v, uint64_t *scratch);

// The planes of a view in `scratch`: free where MODULE_FUNCTION is clear;
// dark where MODULE_FUNCTION_DARK is set or, with `masked`, where
// MODULE_MASKED is set, otherwise where a free module's MODULE_DATA is set.
BitPlanes ReadView(ModuleView v, uint64_t *scratch, bool masked);

// Builds the finished symbol in the view from the codewords, with the bit
// engine of qr_layout.h: function patterns, placement, the mask (mask 0..7,
// or -1 for the one of lowest penalty, the first on ties) with its format
// information, every module 0 or 1. Returns the mask applied, or -1 without
// writing for a view, version or mask out of range. The planes at the start
// of `scratch` (2 * width * ceil(width / 64) words) must not overlap the
// codewords; its work area behind them is first written once all are placed.
int BuildMatrix(ModuleView v, int version, int level, int mask, const unsigned char *codewords,
                int count, uint64_t *scratch);

} // namespace qrenc

#endif // QR_ENCODE_INTERNAL_H
