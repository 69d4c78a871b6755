// The layout stage: from the interleaved codewords to the packed bitmap, on
// modules kept as bits throughout (function patterns, codeword placement,
// masks, mask choice, format and version information, packing).
//
// What differs between the members of the QR family lies in one constant
// LayoutDescription per family, as data: the stages below take it (with the
// version, level and mask) and their buffers as parameters and hold no
// branch on the family. This file declares the stages; the description's
// types are in qr_layout_description.h, the masks as words in
// qr_mask_words.h, the planes in qr_bit_planes.h, and QR Code's description
// in src/families/qr_code_layout.h (whose comment at kQrCodeLayout shows how
// Micro QR and rMQR fill the same fields).
//
// Modules as bits: a symbol of W columns and H rows is two planes of W column
// sets, each set `words` = ceil(H / B) words of B bits, bit y of column x
// being row y (bit y % B of word y / B). B is the description's plane word
// (64; 32 for a family whose symbols are at most 32 rows high, which halves
// its planes). The free plane has a bit at every module
// that carries data (not a function pattern, not format or version
// information); the dark plane has a bit at every dark module. Bits of rows
// H and above are 0 in both planes.
#ifndef QR_LAYOUT_H
#define QR_LAYOUT_H

#include "compiler.h"
#include "qr_bit_planes.h"
#include "qr_data.h"
#include "qr_layout_description.h"
#include "qr_mask_words.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qrenc {

// memset in pieces of at most 2 KB when compiled for speed: glibc sets a
// larger buffer with `rep stosb`, which takes no less time than its vector
// loop on the few KB of a bitmap or a plane, but which valgrind counts as
// one instruction a byte (some 3,900 for a version-40 bitmap, 10 times the
// vector loop's), and the counts are how this library's speed is followed.
inline void FillBytes(void *to, int value, size_t n) {
    constexpr size_t PIECE = 2048;
    auto *p = static_cast<unsigned char *>(to);
    for (; !QR_FOR_SIZE && n > PIECE; n -= PIECE, p += PIECE) {
        memset(p, value, PIECE);
    }
    memset(p, value, n);
}

// Carves the planes out of an 8-byte aligned scratch of
// LayoutScratchBytes(width, height, workWords, WORD_BITS<W>) bytes.
template <typename W> PlaneSet<W> PlanesOf(void *scratch, int width, int height, int workWords);
// The same in 64-bit words.
BitPlanes PlanesIn(void *scratch, int width, int height, int workWords = LAYOUT_WORK_WORDS);

// Function patterns of a version: every module free and light, then the
// patterns, timing, alignment, reserved format area, the version information
// and the always-dark module.
template <typename W>
void DrawFunctionBits(const LayoutDescription &d, int version, const PlaneSet<W> &p);
// Lays `count` codewords, most significant bit first, on the free modules in
// the two-column zigzag (ISO/IEC 18004 7.7.3); free modules left over stay light.
template <typename W>
void PlaceCodewordBits(const LayoutDescription &d, const PlaneSet<W> &p,
                       const unsigned char *codewords, int count);
// Inverts the free modules where mask condition `pattern` (0 to 7, ISO/IEC
// 18004 Table 10) holds.
template <typename W> void ApplyMaskBits(const PlaneSet<W> &p, int pattern);
// Writes `word` into an info field's cells (dark where its bit is 1).
template <typename W>
void WriteInfoBits(const InfoField &field, uint32_t word, const PlaneSet<W> &p);
// QR Code's format cells (a description with qrFormatColumns) as column
// words: the 15-bit `change` XORed into both copies' cells of the dark plane,
// moved up by `at` rows (a second lane: symbols of one word a column and at
// most 28 rows); and the cells made function modules and light. 17 words
// instead of 30 cells each. Not in size builds.
void ToggleQrFormatColumns(const BitPlanes &p, uint32_t change, int at);
void ReserveQrFormatColumns(const BitPlanes &p);
// Format word of a level and mask index of the description.
uint32_t FormatWordFor(const LayoutDescription &d, int level, int maskIndex);
// Index into d.masks of the candidate that the description's scoring rule
// prefers (the first on ties); the format word of each candidate is written
// while it is scored, and the chosen one's is left written. With `scores`, every candidate's score
// in full goes to scores[index] (d.maskCount of them; the penalty rule only).
int ChooseMaskBits(const LayoutDescription &d, int level, const BitPlanes &p,
                   int *scores = nullptr);
// The same on 32-bit planes, whose descriptions' masks are not scored
// (MaskScoring::None): the first mask, its format word written.
int ChooseMaskBits(const LayoutDescription &d, int level, const PlaneSet<uint32_t> &p);
// Penalty of the symbol whose dark modules are dark ^ (free & mask
// condition of `pattern`, 0 to 7). Once the score so far reaches `limit` the
// scoring may stop and return that partial score (>= limit), since no part
// of the score decreases: a mask search passes the best score found.
constexpr int PENALTY_NO_LIMIT = 0x7FFFFFFF;
int PenaltyBits(const BitPlanes &p, int pattern, int limit = PENALTY_NO_LIMIT);
// Packs the dark plane row by row from the most significant bit of bitmap[0]:
// bit y * width + x is module (x, y). Writes ceil(width * height / 8) bytes.
template <typename W> void PackBits(const PlaneSet<W> &p, unsigned char *bitmap);

// Whether LayoutSymbol takes the version, level and mask (an index into the
// description's masks, or -1) of the description.
inline bool LayoutTakes(const LayoutDescription &d, int version, int level, int mask) {
    return version >= d.firstVersion && version <= d.lastVersion && level >= 0 &&
           level < d.levelCount && mask >= -1 && mask < d.maskCount;
}

// The whole layout: function patterns, placement, the mask (index into the
// description's masks, or -1 to choose by its scoring rule), format and
// version information, packing. Returns the mask index applied, or -1 without
// writing for a version, level, mask or pointer out of range.
//
// Contract: `codewords` (count bytes) may lie inside `bitmap`; all are read
// before the bitmap is written. `scratch` is 8-byte aligned, holds
// LayoutScratchBytes(d, version) bytes and overlaps neither. Stack use is a
// few hundred bytes.
int LayoutSymbol(const LayoutDescription &d, int version, int level, int mask,
                 const unsigned char *codewords, int count, void *scratch, unsigned char *bitmap);

} // namespace qrenc

#endif // QR_LAYOUT_H
