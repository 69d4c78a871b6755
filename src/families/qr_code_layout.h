// QR Code's layout description (ISO/IEC 18004, versions 1 to 40): its
// alignment coordinates by their rule, format and version words and cells,
// finders, timing and masks, as kQrCodeLayout.
#ifndef QR_CODE_LAYOUT_H
#define QR_CODE_LAYOUT_H

#include "qr_layout_description.h"

#include <cstdint>

namespace qrenc {

// QR Code's alignment coordinates (ISO/IEC 18004 Annex E): none in version
// 1; from version 2 on version / 7 + 2 of them from 6 to width - 7, the gaps
// equal and even except the first, which takes the remainder. The common gap
// is the distance 4 v + 4 over the gaps, rounded up to even, except version
// 32, whose gaps are 28 then 26 (Table E.1). legacy/qr_version_info.cpp checks the
// coordinates against the table of the record at compile time.
struct QrAlignmentTable {
    AlignmentSpread version[QR_VERSION_MAX_FULL + 1];
};
constexpr QrAlignmentTable MakeQrAlignmentSpread() {
    QrAlignmentTable t{};
    for (int v = 2; v <= QR_VERSION_MAX_FULL; ++v) {
        const int count = v / 7 + 2;
        const int twice = 2 * (count - 1);
        const int step = v == 32 ? 26 : 2 * ((4 * v + 4 + twice - 1) / twice);
        t.version[v] = AlignmentSpread{static_cast<uint8_t>(count), static_cast<uint8_t>(step)};
    }
    return t;
}
inline constexpr QrAlignmentTable kQrAlignmentSpread = MakeQrAlignmentSpread();

// QR Code: level bits L 01, M 00, Q 11, H 10 are the level index XOR 1.
constexpr InfoCode QR_FORMAT_CODE = {FORMAT_INFO_GENERATOR, 10, 1, FORMAT_INFO_XOR_MASK};
constexpr InfoCode QR_VERSION_CODE = {VERSION_INFO_GENERATOR, 12, 0, 0};
static_assert(InfoWord(QR_VERSION_CODE, 7) == 0x07C94 &&
                  InfoWord(QR_FORMAT_CODE, 1 * 8 + 0) == 0x77C4,
              "version 7 and format L, mask 0 (ISO/IEC 18004 Annex C and D)");

// Format word of level index l (L, M, Q, H) and mask m: two level bits
// (L 01, M 00, Q 11, H 10), three mask bits, BCH (15,5), XOR 0x5412.
struct QrFormatWords {
    uint32_t word[4 * 8];
};
constexpr QrFormatWords MakeQrFormatWords() {
    QrFormatWords t{};
    constexpr uint32_t kLevelBits[4] = {1, 0, 3, 2};
    for (int l = 0; l < 4; ++l) {
        for (int m = 0; m < 8; ++m) {
            const uint32_t data = kLevelBits[l] * 8 + static_cast<uint32_t>(m);
            t.word[l * 8 + m] = ((data << 10) | BchRemainder(data, FORMAT_INFO_GENERATOR, 10)) ^
                                FORMAT_INFO_XOR_MASK;
        }
    }
    return t;
}
inline constexpr QrFormatWords kQrFormatWords = MakeQrFormatWords();

// Version word of versions 7 to 40: six version bits and BCH (18,6).
struct QrVersionWords {
    uint32_t word[34];
};
constexpr QrVersionWords MakeQrVersionWords() {
    QrVersionWords t{};
    for (uint32_t v = 7; v <= 40; ++v) {
        t.word[v - 7] = (v << 12) | BchRemainder(v, VERSION_INFO_GENERATOR, 12);
    }
    return t;
}
inline constexpr QrVersionWords kQrVersionWords = MakeQrVersionWords();

// Format cells (ISO/IEC 18004 7.9.1): the first copy down column 8 past the
// timing module, then leftward along row 8 past column 6; the second leftward
// along row 8 from the right edge (bits 0 to 7), then down column 8 to the
// bottom edge (bits 8 to 14).
struct QrFormatCells {
    EdgeCoordinate cell[30];
};
constexpr QrFormatCells MakeQrFormatCells() {
    QrFormatCells t{};
    for (int k = 0; k < 15; ++k) {
        t.cell[k] = k < 6    ? EdgeCoordinate{8, static_cast<int8_t>(k)}
                    : k < 8  ? EdgeCoordinate{8, static_cast<int8_t>(k + 1)}
                    : k == 8 ? EdgeCoordinate{7, 8}
                             : EdgeCoordinate{static_cast<int8_t>(14 - k), 8};
        t.cell[15 + k] = k < 8 ? EdgeCoordinate{static_cast<int8_t>(-1 - k), 8}
                               : EdgeCoordinate{8, static_cast<int8_t>(k - 15)};
    }
    return t;
}
inline constexpr QrFormatCells kQrFormatCells = MakeQrFormatCells();

// Version cells (ISO/IEC 18004 6.10): bit 3i + j at column i, row w - 11 + j
// beside the bottom-left finder, and mirrored beside the top-right one.
struct QrVersionCells {
    EdgeCoordinate cell[36];
};
constexpr QrVersionCells MakeQrVersionCells() {
    QrVersionCells t{};
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 3; ++j) {
            t.cell[3 * i + j] = EdgeCoordinate{static_cast<int8_t>(i), static_cast<int8_t>(j - 11)};
            t.cell[18 + 3 * i + j] =
                EdgeCoordinate{static_cast<int8_t>(j - 11), static_cast<int8_t>(i)};
        }
    }
    return t;
}
inline constexpr QrVersionCells kQrVersionCells = MakeQrVersionCells();

inline constexpr PatternPlacement kQrPatterns[3] = {
    {PatternKind::Finder, {0, 0}}, {PatternKind::Finder, {-7, 0}}, {PatternKind::Finder, {0, -7}}};
inline constexpr TimingLine kQrTiming[2] = {{true, 6, 8, -9}, {false, 6, 8, -9}};
inline constexpr uint8_t kQrMasks[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// QR Code, versions 1 to 40. Micro QR fills the same fields as: sizes 9 + 2v
// (M1 to M4, base 9 and step 2), one Finder at {0, 0}, timing lines along row
// 0 and column 0 from 8 to -1, no alignment (AlignmentPlacement::None), no skipped column,
// one format copy of 15 cells around the finder whose words are indexed by
// the symbol number (in place of the level: levelCount 8) and mask (XOR
// 0x4445), no dark module, no version information, masks {1, 4, 6, 7} scored
// by EdgeDarkness. rMQR (qr_rmqr_symbol.cpp) fills them as: its 32 sizes in
// a size table, a Finder at {0, 0}, a FinderSubPattern at {-5, -5}, corner
// patterns at {0, -2} and {-2, 0}, timing along all four edges, alignment
// patterns and the timing down their columns by AlignmentPlacement::Columns,
// two 18-bit format copies with their own XOR words, masks {4} with
// MaskScoring::None, and 32-bit plane words (planeWordBits; QR Code and
// Micro QR: 64).
// Built field by field by name (a constexpr builder: the description stays a
// constant), the counts taken from the arrays.
inline constexpr LayoutDescription kQrCodeLayout = [] {
    LayoutDescription d{};
    d.firstVersion = 1;
    d.lastVersion = QR_VERSION_MAX_FULL;
    d.levelCount = 4;
    d.widthBase = 17; // 4 v + 17 square
    d.widthStep = 4;
    d.heightBase = 17;
    d.heightStep = 4;
    d.sizes = nullptr;
    d.patterns = kQrPatterns;
    d.patternCount = CountOf(kQrPatterns);
    d.timing = kQrTiming;
    d.timingCount = CountOf(kQrTiming);
    d.alignment = {AlignmentPlacement::Spread, nullptr, kQrAlignmentSpread.version, 6};
    d.placementSkipColumn = 6;
    d.format = {15, 2, kQrFormatCells.cell, 0};
    d.formatCode = QR_FORMAT_CODE;
    // From the table when compiled for speed (the size build computes them).
    d.formatWords = QR_FOR_SIZE ? nullptr : kQrFormatWords.word;
    d.darkModule = {8, -8};
    d.hasDarkModule = true;
    d.versionInfo = {18, 2, kQrVersionCells.cell, 0};
    d.versionCode = QR_VERSION_CODE;
    d.firstVersionWithInfo = 7;
    d.masks = kQrMasks;
    d.maskCount = CountOf(kQrMasks);
    d.scoring = MaskScoring::Penalty;
    d.planeWordBits = 64;
    d.qrFormatColumns = !QR_FOR_SIZE;
    return d;
}();
static_assert(HasQrFormatCells(kQrCodeLayout.format), "QR Code's format cells as column words");

} // namespace qrenc

#endif // QR_CODE_LAYOUT_H
