// Bit planes: the free and dark modules of a symbol as column sets of plane
// words (the layout of the bits: qr_layout.h), their sizes, and the layout's
// scratch that holds them with its work area.
#ifndef QR_BIT_PLANES_H
#define QR_BIT_PLANES_H

#include "qr_layout_description.h"
#include "qr_mask_words.h"

#include <cstddef>
#include <cstdint>

namespace qrenc {

// 64-bit words of one column set for a height.
constexpr int ColumnWords(int height) {
    return (height + 63) / 64;
}
// Words of `bits` bits of one column set for a height.
constexpr int ColumnWordsOf(int height, int bits) {
    return (height + bits - 1) / bits;
}

// Words of the work area behind the planes: the penalty's window of column
// words (16 columns, each twice) and the condition words of a mask, and
// later the 64 x 64 bit block of packing,
// kept out of the stack so that it stays under 1 KB.
constexpr int LAYOUT_WORK_WORDS = 64;

// A family that the penalty does not score needs of the work area only the
// condition words of a mask (MaskColumnWords), and its symbols are packed
// module by module instead of by 64 x 64 blocks: a smaller work area.
constexpr int SMALL_WORK_WORDS = MASK_PHASES * MAX_COLUMN_WORDS;
static_assert(SMALL_WORK_WORDS <= LAYOUT_WORK_WORDS, "the small work area is the smaller");

// Words of the work area of a family that scores its masks so, in plane
// words of `bits` bits (the penalty's area is of 64-bit words): the small one
// holds the condition words of a mask (MaskColumnWords).
constexpr int WorkWords(MaskScoring scoring, int bits = 64) {
    return scoring == MaskScoring::Penalty ? LAYOUT_WORK_WORDS : MASK_PHASES * MaxColumnWords(bits);
}
static_assert(WorkWords(MaskScoring::None) == SMALL_WORK_WORDS, "one rule for the small area");

// Scratch of a symbol of width x height: the free and dark planes and the
// work area.
constexpr size_t LayoutScratchWords(int width, int height, int workWords = LAYOUT_WORK_WORDS) {
    return static_cast<size_t>(2 * width) * static_cast<size_t>(ColumnWords(height)) +
           static_cast<size_t>(workWords);
}
constexpr size_t LayoutScratchBytes(int width, int height, int workWords = LAYOUT_WORK_WORDS) {
    return 8 * LayoutScratchWords(width, height, workWords);
}
// Scratch of a symbol of width x height in plane words of `bits` bits.
constexpr size_t LayoutScratchBytes(int width, int height, int workWords, int bits) {
    return static_cast<size_t>(bits / 8) *
           (static_cast<size_t>(2 * width) * static_cast<size_t>(ColumnWordsOf(height, bits)) +
            static_cast<size_t>(workWords));
}
constexpr size_t LayoutScratchBytes(const LayoutDescription &d, int version) {
    return LayoutScratchBytes(DescriptionWidth(d, version), DescriptionHeight(d, version),
                              WorkWords(d.scoring, d.planeWordBits), d.planeWordBits);
}

// rMQR's plane word: its symbols are at most 17 rows high.
constexpr int RMQR_PLANE_WORD_BITS = 32;

// The planes in words of type W (uint64_t, or uint32_t for a description
// whose planeWordBits is 32).
template <typename W> struct PlaneSet {
    W *free; // width sets
    W *dark; // width sets
    W *work; // workWords words
    int width, height, words, workWords;
    W *Free(int x) const {
        return free + x * words;
    }
    W *Dark(int x) const {
        return dark + x * words;
    }
};
using BitPlanes = PlaneSet<uint64_t>;

} // namespace qrenc

#endif // QR_BIT_PLANES_H
