// The layout description of a symbol family: the types that say, as data,
// where its function patterns, timing, alignment patterns, format and version
// information lie, which masks it offers and how it scores them. One constant
// description per family (QR Code: src/families/qr_code_layout.h; Micro QR
// and rMQR in their families' files); the layout stage (qr_layout.h) takes it
// as a parameter and holds no branch on the family.
#ifndef QR_LAYOUT_DESCRIPTION_H
#define QR_LAYOUT_DESCRIPTION_H

#include "compiler.h"
#include "qr_data.h"

#include <cstdint>

namespace qrenc {

// A module coordinate of the description: a value >= 0 counts from the left
// column or top row, a negative one from the right column or bottom row (-1
// is the last), so one entry serves every version of a family.
struct EdgeCoordinate {
    int8_t x, y;
};

// The coordinate an edge coordinate names on an axis of `size` modules.
constexpr int Resolve(int c, int size) {
    return c >= 0 ? c : size + c;
}

// The fixed patterns that a family places by the corners of the symbol.
enum class PatternKind : uint8_t {
    Finder,           // 7 x 7 finder with its light separator (8 x 8 at a corner)
    FinderSubPattern, // 5 x 5 (rMQR, bottom right)
    // The corner patterns of rMQR (bottom left, top right, ISO/IEC 23941):
    // each is an L of five dark modules, three along each edge, with a light
    // module inside. The edge timing, drawn after, gives the L's modules on
    // even coordinates; the pattern drawn is the 2 x 2 square at the corner:
    // the corner and its two neighbours on the edges dark, the inner module
    // light.
    CornerBottomLeft, // rows 10, 11 at {0, -2}
    CornerTopRight,   // rows 11, 01 at {-2, 0}
};

// A pattern whose top-left module lies at `at` (edge coordinates).
struct PatternPlacement {
    PatternKind kind;
    EdgeCoordinate at;
};

// A timing line: alternating modules, dark on even coordinates, along row
// (horizontal) or column `line`, from `from` to `to` inclusive (edge
// coordinates along the line). Timing is drawn last and only on modules no
// other function pattern took, so a line may run along a whole edge (rMQR).
struct TimingLine {
    bool horizontal;
    int8_t line;
    int8_t from, to;
};

// Alignment patterns. QR Code centres its 5 x 5 patterns at every pair of
// the version's coordinates except where a finder lies: firstCoordinate (6),
// then spread[version].count - 1 more, `step` apart, the last at width - 7.
// rMQR centres 3 x 3 patterns on the second and the last but one row at the
// columns rows[version] lists, with a timing line down each such column.
enum class AlignmentPlacement : uint8_t {
    None,    // no alignment patterns (Micro QR)
    Spread,  // every pair of the spread coordinates, except where a finder lies
    Columns, // top and bottom of each listed column, timing between (rMQR)
};
// The alignment coordinates of a version: how many, and the step between
// all but the first two (the first gap takes what is left).
struct AlignmentSpread {
    uint8_t count; // 0: none
    uint8_t step;
};
struct AlignmentRule {
    AlignmentPlacement placement;
    const VersionEntry *rows;      // Columns: nAlignPos lists the columns
    const AlignmentSpread *spread; // Spread: by version
    int8_t firstCoordinate;        // Spread: the coordinate every version shares (QR: 6)
};

// Format or version information: `bits` modules per copy, bit k of the word
// at cell[copy * bits + k]; `copies` copies. An info field is function area:
// reserved (light) when the function patterns are drawn, written once the
// word is known. A field whose words table is null is never written. Copies
// after the first hold the word XOR copyXor (rMQR masks its two copies with
// different words; 0 elsewhere).
struct InfoField {
    uint8_t bits;
    uint8_t copies;
    const EdgeCoordinate *cells;
    uint32_t copyXor;
};
// Most cells of an info field (rMQR: two copies of 18).
constexpr int MAX_INFO_CELLS = 36;

// How a family scores a masked symbol to choose among its masks.
enum class MaskScoring : uint8_t {
    Penalty,      // ISO/IEC 18004 7.8.3: runs, blocks, finder-like, balance; lowest wins
    EdgeDarkness, // Micro QR: 16 x min + max of the dark modules on two edges; highest wins
    None,         // one mask, no evaluation (rMQR)
};

// BCH generators and masks of ISO/IEC 18004 Annex C and D.
constexpr int VERSION_INFO_GENERATOR = 0x1F25; // x^12+x^11+x^10+x^9+x^8+x^5+x^2+1
constexpr int FORMAT_INFO_GENERATOR = 0x537;   // x^10+x^8+x^5+x^4+x^2+x+1
constexpr int FORMAT_INFO_XOR_MASK = 0x5412;

// Remainder of data << (degree of the generator) divided by the generator.
constexpr uint32_t BchRemainder(uint32_t data, uint32_t generator, int degree) {
    uint32_t r = data << degree;
    for (int pos = 31; pos >= degree; --pos) {
        if (r & (1U << pos)) {
            r ^= generator << (pos - degree);
        }
    }
    return r;
}

// The info words as their rule computes them: the data, then its BCH
// remainder, XORed with a mask (ISO/IEC 18004 Annex C and D). Computed when
// written (a few times a symbol) rather than kept as tables of words.
struct InfoCode {
    uint16_t generator;
    uint8_t degree;
    uint8_t levelXor; // format words: XORed into the format level first
    uint32_t mask;
};
// The data of an info word has at most 6 bits (a version up to 40; rMQR's
// level and size number), so the division takes 6 steps.
constexpr int INFO_DATA_BITS = 6;
constexpr uint32_t InfoWord(const InfoCode &c, uint32_t data) {
    uint32_t r = data << c.degree;
    for (int pos = c.degree + INFO_DATA_BITS - 1; pos >= c.degree; --pos) {
        r ^= ((r >> pos) & 1) * (static_cast<uint32_t>(c.generator) << (pos - c.degree));
    }
    return ((data << c.degree) | r) ^ c.mask;
}

// A placementSkipColumn that no column matches.
constexpr int NO_SKIP_COLUMN = -1000;

struct SymbolSize {
    uint8_t width, height;
};

struct LayoutDescription {
    int firstVersion, lastVersion;
    int levelCount; // error correction levels (QR Code: L, M, Q, H)
    // Geometry: width and height of version v from the size table when there
    // is one (rMQR: sizes[v - firstVersion]), else base + step * v.
    int widthBase, widthStep, heightBase, heightStep;
    const SymbolSize *sizes;
    const PatternPlacement *patterns;
    int patternCount;
    const TimingLine *timing;
    int timingCount;
    AlignmentRule alignment;
    // Column the placement zigzag passes over as an edge coordinate (QR: the
    // timing column 6; rMQR: its right edge, -1, so that the first pair is
    // columns w - 2 and w - 3), or NO_SKIP_COLUMN.
    int placementSkipColumn;
    // Format information, always dark module, version information.
    // Format words: the code of data (level ^ levelXor) * maskCount + mask
    // index, where `level` is the format level (QR Code: the level index;
    // Micro QR: the symbol number; rMQR: H << 5 | size number); a table
    // ([level * maskCount + mask index]) instead when formatWords is set.
    InfoField format;
    InfoCode formatCode;
    const uint32_t *formatWords;
    EdgeCoordinate darkModule; // x < 0 and y < 0 relative; {0, 0} with hasDarkModule false = none
    bool hasDarkModule;
    InfoField versionInfo;
    InfoCode versionCode;     // version words: the code of the version number
    int firstVersionWithInfo; // 0: the family has none
    // Masks: pattern numbers of ISO/IEC 18004 Table 10 (the family's own
    // numbers index this list), and how a candidate is scored.
    const uint8_t *masks;
    int maskCount;
    MaskScoring scoring;
    // Bits of a plane word: 64, or 32 for a family of symbols at most 32 rows
    // high whose masks are not scored by the penalty (MaskScoring::None).
    uint8_t planeWordBits;
    // The format cells are QR Code's (HasQrFormatCells), written as column
    // words rather than cell by cell; never in size builds, which keep the
    // one way by cells.
    bool qrFormatColumns;
};

// Whether an info field's cells are QR Code's format cells (ISO/IEC 18004
// 7.9.1), which the layout writes as 17 column words (QrFormatColumns in
// qr_layout.h): the first copy down column 8 (rows 0 to 5, 7, 8), then along
// row 8 at columns 7 and 5 to 0; the second along row 8 from the right edge
// leftward (bits 0 to 7), then down column 8 over the bottom 7 rows, the same
// word in both.
constexpr bool HasQrFormatCells(const InfoField &f) {
    if (f.bits != 15 || f.copies != 2 || f.copyXor != 0) {
        return false;
    }
    for (int k = 0; k < 15; ++k) {
        const EdgeCoordinate first = f.cells[k];
        const EdgeCoordinate second = f.cells[15 + k];
        const bool firstOk = k < 8    ? first.x == 8 && first.y == (k < 6 ? k : k + 1)
                             : k == 8 ? first.x == 7 && first.y == 8
                                      : first.x == 14 - k && first.y == 8;
        const bool secondOk =
            k < 8 ? second.x == -1 - k && second.y == 8 : second.x == 8 && second.y == k - 15;
        if (!firstOk || !secondOk) {
            return false;
        }
    }
    return true;
}

// The number of entries of an array, for the counts beside a description's
// pointers: taken from the array itself, never written by hand.
template <typename T, int N> constexpr int CountOf(const T (&)[N]) {
    return N;
}

// Inlined wherever they are called: a copy of their own costs the firmware
// flash (docs/embedded.md).
QR_ALWAYS_INLINE constexpr int DescriptionWidth(const LayoutDescription &d, int version) {
    return d.sizes != nullptr ? d.sizes[version - d.firstVersion].width
                              : d.widthBase + d.widthStep * version;
}
QR_ALWAYS_INLINE constexpr int DescriptionHeight(const LayoutDescription &d, int version) {
    return d.sizes != nullptr ? d.sizes[version - d.firstVersion].height
                              : d.heightBase + d.heightStep * version;
}

} // namespace qrenc

#endif // QR_LAYOUT_DESCRIPTION_H
