// The layout stage: from the interleaved codewords to the packed bitmap, on
// modules kept as bits throughout (function patterns, codeword placement,
// masks, mask choice, format and version information, packing).
//
// What differs between the members of the QR family lies in one constant
// LayoutDescription per family, as data: the stages below take it (with the
// version, level and mask) and their buffers as parameters and hold no
// branch on the family. This file describes QR Code (versions 1 to 40); the
// comment at kQrCodeLayout shows how Micro QR and rMQR fill the same fields.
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
#include "qr_data.h"

#include <cstddef>
#include <cstdint>

namespace qrenc {

// Mask numbers outside 0 to 6 act as 7.
constexpr unsigned MaskIndex(int mask) {
    return static_cast<unsigned>(mask) <= 6 ? static_cast<unsigned>(mask) : 7;
}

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

// ---------------------------------------------------------------------------
// Layout description
// ---------------------------------------------------------------------------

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
// QR Code: level bits L 01, M 00, Q 11, H 10 are the level index XOR 1.
constexpr InfoCode QR_FORMAT_CODE = {FORMAT_INFO_GENERATOR, 10, 1, FORMAT_INFO_XOR_MASK};
constexpr InfoCode QR_VERSION_CODE = {VERSION_INFO_GENERATOR, 12, 0, 0};
static_assert(InfoWord(QR_VERSION_CODE, 7) == 0x07C94 &&
                  InfoWord(QR_FORMAT_CODE, 1 * 8 + 0) == 0x77C4,
              "version 7 and format L, mask 0 (ISO/IEC 18004 Annex C and D)");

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
};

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

// ---------------------------------------------------------------------------
// QR Code (ISO/IEC 18004)
// ---------------------------------------------------------------------------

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
inline constexpr LayoutDescription kQrCodeLayout{
    1,
    QR_VERSION_MAX_FULL,
    4,
    17,
    4,
    17,
    4,
    nullptr,
    kQrPatterns,
    3,
    kQrTiming,
    2,
    {AlignmentPlacement::Spread, nullptr, kQrAlignmentSpread.version, 6},
    6,
    {15, 2, kQrFormatCells.cell, 0},
    QR_FORMAT_CODE,
    nullptr,
    {8, -8},
    true,
    {18, 2, kQrVersionCells.cell, 0},
    QR_VERSION_CODE,
    7,
    kQrMasks,
    8,
    MaskScoring::Penalty,
    64,
};

// Mask condition words: kMaskWords.word[m][x % 6] has bit t set where mask
// pattern m inverts module (x, t), rows 0 to 63; built from the conditions of
// ISO/IEC 18004 Table 10, in which the column enters only through x mod 2,
// x mod 3 and x div 3 mod 2, so six column phases describe every column, and
// the row only through y mod 2, y mod 3 and y div 2 mod 2, so the rows repeat
// every 12 and a word of later rows is this one moved on (MaskWord).
constexpr int MASK_PHASES = 6;
constexpr int MASK_ROW_PERIOD = 12;
constexpr int MAX_COLUMN_WORDS = (QR_MAX_FULL_WIDTH + 63) / 64;

struct MaskWords {
    uint64_t word[8][MASK_PHASES];
};
constexpr MaskWords MakeMaskWords() {
    MaskWords t{};
    for (int m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_PHASES; ++j) {
            for (int i = 0; i < 64; ++i) {
                if (MaskCondition(static_cast<unsigned>(m), i, j)) {
                    t.word[m][j] |= 1ULL << i;
                }
            }
        }
    }
    return t;
}
inline constexpr MaskWords kMaskWords = MakeMaskWords();

// Condition word i (rows 64i to 64i + 63) of pattern m (0 to 7) at a column
// phase: rows 64i + t repeat rows s + t, s = 64i mod 12; those past row 63
// are rows s + t - 12.
constexpr uint64_t MaskWord(unsigned m, int phase, int i) {
    const uint64_t w = kMaskWords.word[m][phase];
    const int s = 64 % MASK_ROW_PERIOD * i; // below 12 for the three words of a column
    return (w >> s) | ((w << (MASK_ROW_PERIOD - s)) & ~(~0ULL >> s)); // s = 0: w
}

// The rule behind MaskWord holds for every row of the largest symbol.
constexpr bool MaskWordsRepeat() {
    for (unsigned m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_PHASES; ++j) {
            for (int i = 0; i < 64 * MAX_COLUMN_WORDS; ++i) {
                if (((MaskWord(m, j, i / 64) >> (i % 64)) & 1) !=
                    (MaskCondition(m, i, j) ? 1U : 0U)) {
                    return false;
                }
            }
        }
    }
    return true;
}
static_assert(MaskWordsRepeat(), "mask conditions repeat every MASK_ROW_PERIOD rows");

// Bits of a plane word type, and the most words a column of it takes: 32-bit
// planes serve only symbols of at most 32 rows (planeWordBits), one word.
template <typename W> constexpr int WORD_BITS = 8 * static_cast<int>(sizeof(W));
template <typename W> constexpr int WORD_SHIFT = sizeof(W) == 8 ? 6 : 5; // log2 of WORD_BITS
static_assert(1 << WORD_SHIFT<uint32_t> == WORD_BITS<uint32_t> &&
                  1 << WORD_SHIFT<uint64_t> == WORD_BITS<uint64_t>,
              "shifts of the word sizes");
constexpr int MaxColumnWords(int bits) {
    return bits == 64 ? MAX_COLUMN_WORDS : 1;
}
template <typename W> constexpr int MAX_COLUMN_WORDS_OF = MaxColumnWords(WORD_BITS<W>);

// Condition word i of a plane word type W (64 or 32 bits): the bits of the
// 64-bit word that hold its rows.
template <typename W> constexpr W MaskWordOf(unsigned m, int phase, int i) {
    constexpr int perWord = 64 / WORD_BITS<W>;
    return static_cast<W>(MaskWord(m, phase, i / perWord) >> (i % perWord * WORD_BITS<W>));
}

// The condition words of pattern m (0 to 7) for columns of `words` words:
// out[phase * MAX_COLUMN_WORDS_OF<W> + i] is word i at that column phase.
template <typename W> inline void MaskColumnWords(unsigned m, int words, W *out) {
    for (int phase = 0; phase < MASK_PHASES; ++phase) {
        for (int i = 0; i < words; ++i) {
            out[phase * MAX_COLUMN_WORDS_OF<W> + i] = MaskWordOf<W>(m, phase, i);
        }
    }
}

// ---------------------------------------------------------------------------
// Bit planes and the stages on them
// ---------------------------------------------------------------------------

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
