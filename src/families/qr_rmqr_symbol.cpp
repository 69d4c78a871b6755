// rMQR, R7x43 to R17x139 (ISO/IEC 23941): the family as a data description
// and a layout description over the one pipeline.
#include "qr_data.h"
#include "qr_layout.h"

namespace qrenc {
namespace {

constexpr int RMQR_SIZES = QR_RMQR_VERSION_MAX;

// The 32 sizes, heights 7 to 17 and then widths ascending; the library's
// version v is the size number v - 1 of the format information. Every
// height has the widths 43 to 139; 27 only heights 11 and 13.
struct RmqrSizes {
    SymbolSize size[RMQR_SIZES];
};
constexpr void FillRmqrSizes(RmqrSizes &t) {
    const uint8_t widths[6] = {27, 43, 59, 77, 99, 139};
    int v = 0;
    for (int h = 7; h <= 17; h += 2) {
        for (int i = h == 11 || h == 13 ? 0 : 1; i < 6; ++i) {
            t.size[v++] = SymbolSize{widths[i], static_cast<uint8_t>(h)};
        }
    }
}
constexpr RmqrSizes MakeRmqrSizes() {
    RmqrSizes t{};
    FillRmqrSizes(t);
    return t;
}
constexpr RmqrSizes kRmqrSizeTable = MakeRmqrSizes();
constexpr const SymbolSize *kRmqrSizes = kRmqrSizeTable.size;
static_assert(kRmqrSizes[0].width == 43 && kRmqrSizes[10].width == 27 &&
                  kRmqrSizes[16].height == 13 && kRmqrSizes[RMQR_SIZES - 1].width == 139,
              "R7x43 first, R11x27 11th, R13x27 17th, R17x139 last");
#if QR_TABLES_AT_LOAD
RmqrSizes kRmqrSizesAtLoad; // what the symbol reads at run time
#endif

// Total codewords, data codewords at M and H (level indices 1 and 3), the
// alignment pattern columns of the width (43: 21; 59: 19, 39; 77: 25, 51;
// 99: 23, 49, 75; 139: 27, 55, 83, 111; 27: none), and the blocks by level
// (ISO/IEC 23941). The total is the data modules / 8: the
// rectangle less the function patterns and the two format areas.
constexpr VersionEntry kRmqrRows[RMQR_SIZES + 1] = {
    {},
    {1, 13, {0, 6, 0, 3}, 1, {21}, {{}, {1, 13, 6}, {}, {1, 13, 3}}, {}},                  // R7x43
    {2, 21, {0, 12, 0, 7}, 2, {19, 39}, {{}, {1, 21, 12}, {}, {1, 21, 7}}, {}},            // R7x59
    {3, 32, {0, 20, 0, 10}, 2, {25, 51}, {{}, {1, 32, 20}, {}, {1, 32, 10}}, {}},          // R7x77
    {4, 44, {0, 28, 0, 14}, 3, {23, 49, 75}, {{}, {1, 44, 28}, {}, {1, 44, 14}}, {}},      // R7x99
    {5, 68, {0, 44, 0, 24}, 4, {27, 55, 83, 111}, {{}, {1, 68, 44}, {}, {2, 34, 12}}, {}}, // R7x139
    {6, 21, {0, 12, 0, 7}, 1, {21}, {{}, {1, 21, 12}, {}, {1, 21, 7}}, {}},                // R9x43
    {7, 33, {0, 21, 0, 11}, 2, {19, 39}, {{}, {1, 33, 21}, {}, {1, 33, 11}}, {}},          // R9x59
    {8,
     49,
     {0, 31, 0, 17},
     2,
     {25, 51},
     {{}, {1, 49, 31}, {}, {1, 24, 8}},
     {{}, {}, {}, {1, 25, 9}}},
    {9, 66, {0, 42, 0, 22}, 3, {23, 49, 75}, {{}, {1, 66, 42}, {}, {2, 33, 11}}, {}}, // R9x99
    {10,
     99,
     {0, 63, 0, 33},
     4,
     {27, 55, 83, 111},
     {{}, {1, 49, 31}, {}, {3, 33, 11}},
     {{}, {1, 50, 32}, {}, {}}},                                               // R9x139
    {11, 15, {0, 7, 0, 5}, 0, {}, {{}, {1, 15, 7}, {}, {1, 15, 5}}, {}},       // R11x27
    {12, 31, {0, 19, 0, 11}, 1, {21}, {{}, {1, 31, 19}, {}, {1, 31, 11}}, {}}, // R11x43
    {13,
     47,
     {0, 31, 0, 15},
     2,
     {19, 39},
     {{}, {1, 47, 31}, {}, {1, 23, 7}}, // R11x59
     {{}, {}, {}, {1, 24, 8}}},
    {14,
     67,
     {0, 43, 0, 23},
     2,
     {25, 51},
     {{}, {1, 67, 43}, {}, {1, 33, 11}}, // R11x77
     {{}, {}, {}, {1, 34, 12}}},
    {15,
     89,
     {0, 57, 0, 29},
     3,
     {23, 49, 75},
     {{}, {1, 44, 28}, {}, {1, 44, 14}}, // R11x99
     {{}, {1, 45, 29}, {}, {1, 45, 15}}},
    {16, 132, {0, 84, 0, 42}, 4, {27, 55, 83, 111}, {{}, {2, 66, 42}, {}, {3, 44, 14}}, {}},
    {17, 21, {0, 12, 0, 7}, 0, {}, {{}, {1, 21, 12}, {}, {1, 21, 7}}, {}},         // R13x27
    {18, 41, {0, 27, 0, 13}, 1, {21}, {{}, {1, 41, 27}, {}, {1, 41, 13}}, {}},     // R13x43
    {19, 60, {0, 38, 0, 20}, 2, {19, 39}, {{}, {1, 60, 38}, {}, {2, 30, 10}}, {}}, // R13x59
    {20,
     85,
     {0, 53, 0, 29},
     2,
     {25, 51},
     {{}, {1, 42, 26}, {}, {1, 42, 14}}, // R13x77
     {{}, {1, 43, 27}, {}, {1, 43, 15}}},
    {21,
     113,
     {0, 73, 0, 35},
     3,
     {23, 49, 75},
     {{}, {1, 56, 36}, {}, {1, 37, 11}}, // R13x99
     {{}, {1, 57, 37}, {}, {2, 38, 12}}},
    {22,
     166,
     {0, 106, 0, 54},
     4,
     {27, 55, 83, 111},
     {{}, {2, 55, 35}, {}, {2, 41, 13}},
     {{}, {1, 56, 36}, {}, {2, 42, 14}}}, // R13x139
    {23,
     51,
     {0, 33, 0, 15},
     1,
     {21},
     {{}, {1, 51, 33}, {}, {1, 25, 7}}, // R15x43
     {{}, {}, {}, {1, 26, 8}}},
    {24, 74, {0, 48, 0, 26}, 2, {19, 39}, {{}, {1, 74, 48}, {}, {2, 37, 13}}, {}}, // R15x59
    {25,
     103,
     {0, 67, 0, 31},
     2,
     {25, 51},
     {{}, {1, 51, 33}, {}, {2, 34, 10}}, // R15x77
     {{}, {1, 52, 34}, {}, {1, 35, 11}}},
    {26, 136, {0, 88, 0, 48}, 3, {23, 49, 75}, {{}, {2, 68, 44}, {}, {4, 34, 12}}, {}},
    {27,
     199,
     {0, 127, 0, 69},
     4,
     {27, 55, 83, 111},
     {{}, {2, 66, 42}, {}, {1, 39, 13}},
     {{}, {1, 67, 43}, {}, {4, 40, 14}}}, // R15x139
    {28,
     61,
     {0, 39, 0, 21},
     1,
     {21},
     {{}, {1, 61, 39}, {}, {1, 30, 10}}, // R17x43
     {{}, {}, {}, {1, 31, 11}}},
    {29, 88, {0, 56, 0, 28}, 2, {19, 39}, {{}, {2, 44, 28}, {}, {2, 44, 14}}, {}}, // R17x59
    {30,
     122,
     {0, 78, 0, 38},
     2,
     {25, 51},
     {{}, {2, 61, 39}, {}, {1, 40, 12}}, // R17x77
     {{}, {}, {}, {2, 41, 13}}},
    {31,
     160,
     {0, 100, 0, 56},
     3,
     {23, 49, 75},
     {{}, {2, 53, 33}, {}, {4, 40, 14}}, // R17x99
     {{}, {1, 54, 34}, {}, {}}},
    {32,
     232,
     {0, 152, 0, 76},
     4,
     {27, 55, 83, 111},
     {{}, {4, 58, 38}, {}, {2, 38, 12}},
     {{}, {}, {}, {4, 39, 13}}}, // R17x139
};

// Count indicator widths of numeric, alphanumeric, byte and Kanji mode by
// size (ISO/IEC 23941).
constexpr uint8_t kRmqrCountBits[RMQR_SIZES][4] = {
    {4, 3, 3, 2}, {5, 5, 4, 3}, {6, 5, 5, 4}, {7, 6, 5, 5}, {7, 6, 6, 5},               // R7
    {5, 5, 4, 3}, {6, 5, 5, 4}, {7, 6, 5, 5}, {7, 6, 6, 5}, {8, 7, 6, 6},               // R9
    {4, 4, 3, 2}, {6, 5, 5, 4}, {7, 6, 5, 5}, {7, 6, 6, 5}, {8, 7, 6, 6}, {8, 7, 7, 6}, // R11
    {5, 5, 4, 3}, {6, 6, 5, 5}, {7, 6, 6, 5}, {7, 7, 6, 6}, {8, 7, 7, 6}, {8, 8, 7, 7}, // R13
    {7, 6, 6, 5}, {7, 7, 6, 5}, {8, 7, 7, 6}, {8, 7, 7, 6}, {9, 8, 7, 7},               // R15
    {7, 6, 6, 5}, {8, 7, 6, 6}, {8, 7, 7, 6}, {8, 8, 7, 6}, {9, 8, 8, 7},               // R17
};

// Whether sizes u and v have the same count indicator widths.
constexpr bool SameWidths(int u, int v) {
    const uint8_t *a = kRmqrCountBits[u - 1];
    const uint8_t *b = kRmqrCountBits[v - 1];
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}
// Mode groups: the sizes that share their widths, numbered in the order of
// their first size, so that segmentation is planned once for them all.
constexpr int CountModeGroups() {
    int groups = 0;
    for (int v = 1; v <= RMQR_SIZES; ++v) {
        bool first = true;
        for (int u = 1; u < v; ++u) {
            first = first && !SameWidths(u, v);
        }
        groups += first ? 1 : 0;
    }
    return groups;
}
constexpr int RMQR_MODE_GROUPS = CountModeGroups();

// Mode indicators of 3 bits: 001 numeric, 010 alphanumeric, 011 byte, 100
// Kanji (ECI is 111); one ModeBits per mode group, from the widths above.
struct RmqrModes {
    ModeBits modes[RMQR_MODE_GROUPS];
    uint8_t group[RMQR_SIZES + 1];
};
constexpr RmqrModes MakeRmqrModes() {
    RmqrModes t{};
    int groups = 0;
    for (int v = 1; v <= RMQR_SIZES; ++v) {
        int u = 1;
        while (u < v && !SameWidths(u, v)) {
            ++u;
        }
        if (u == v) {
            const uint8_t *c = kRmqrCountBits[v - 1];
            t.modes[groups] = ModeBits{3, {1, 2, 3, 4}, {c[0], c[1], c[2], c[3]}};
            t.group[v] = static_cast<uint8_t>(groups++);
        } else {
            t.group[v] = t.group[u];
        }
    }
    return t;
}
constexpr RmqrModes kRmqrModes = MakeRmqrModes();

// A terminator of 3 zero bits for every size.
struct RmqrTerminators {
    uint8_t bits[RMQR_MODE_GROUPS];
};
constexpr RmqrTerminators MakeRmqrTerminators() {
    RmqrTerminators t{};
    for (uint8_t &b : t.bits) {
        b = 3;
    }
    return t;
}
constexpr RmqrTerminators kRmqrTerminators = MakeRmqrTerminators();

// Versions by area, the lower version first on a tie: the order in which
// version choice tries them.
struct RmqrOrder {
    uint8_t version[RMQR_SIZES];
};
constexpr RmqrOrder MakeRmqrOrder() {
    RmqrOrder t{};
    for (int v = 1; v <= RMQR_SIZES; ++v) {
        const int area = kRmqrSizes[v - 1].width * kRmqrSizes[v - 1].height;
        int k = v - 1;
        while (k > 0 &&
               kRmqrSizes[t.version[k - 1] - 1].width * kRmqrSizes[t.version[k - 1] - 1].height >
                   area) {
            t.version[k] = t.version[k - 1];
            --k;
        }
        t.version[k] = static_cast<uint8_t>(v);
    }
    return t;
}
constexpr RmqrOrder kRmqrOrder = MakeRmqrOrder();
static_assert(kRmqrOrder.version[0] == 11 && kRmqrOrder.version[1] == 1 &&
                  kRmqrOrder.version[RMQR_SIZES - 1] == 32,
              "R11x27 (297 modules), R7x43 (301), ..., R17x139");

// Format information (ISO/IEC 23941): six bits, the level (1 for H)
// then the size number v - 1, and their BCH (18,6) remainder with the
// generator of QR Code's version information; the copy beside the finder is
// XORed with 0x1FAB2, the one beside the finder sub-pattern with 0x20A7B.
// The format level is those six bits, (level is H) << 5 | (v - 1), and the
// layout's formatCode makes the word of them; one mask.
constexpr uint32_t RMQR_FORMAT_XOR_FINDER = 0x1FAB2;
constexpr uint32_t RMQR_FORMAT_XOR_SUB_PATTERN = 0x20A7B;
struct RmqrFormat {
    uint8_t level[4 * (RMQR_SIZES + 1)]; // [4 * v + level index]
};
constexpr void FillRmqrFormat(RmqrFormat &t) {
    for (uint32_t v = 1; v <= RMQR_SIZES; ++v) {
        for (uint32_t h = 0; h < 2; ++h) {
            t.level[4 * v + (h != 0 ? LEVEL_H : LEVEL_M)] =
                static_cast<uint8_t>((h << 5) | (v - 1));
        }
    }
}
constexpr RmqrFormat MakeRmqrFormat() {
    RmqrFormat t{};
    FillRmqrFormat(t);
    return t;
}
#if QR_TABLES_AT_LOAD
RmqrFormat kRmqrFormat;
#else
constexpr RmqrFormat kRmqrFormat = MakeRmqrFormat();
#endif

// Format cells: beside the finder, bits 0 to 14 in columns 8, 9, 10 from row
// 1 down (five a column), bits 15 to 17 down column 11 from row 1; beside the
// sub-pattern, bits 0 to 14 in columns w - 8 to w - 6 from row h - 6 down,
// bits 15 to 17 along row h - 6 from column w - 5.
struct RmqrFormatCells {
    EdgeCoordinate cell[36];
};
constexpr void FillRmqrFormatCells(RmqrFormatCells &t) {
    for (int k = 0; k < 18; ++k) {
        t.cell[k] =
            k < 15 ? EdgeCoordinate{static_cast<int8_t>(8 + k / 5), static_cast<int8_t>(1 + k % 5)}
                   : EdgeCoordinate{11, static_cast<int8_t>(k - 14)};
        t.cell[18 + k] = k < 15 ? EdgeCoordinate{static_cast<int8_t>(-8 + k / 5),
                                                 static_cast<int8_t>(-6 + k % 5)}
                                : EdgeCoordinate{static_cast<int8_t>(k - 20), -6};
    }
}
constexpr RmqrFormatCells MakeRmqrFormatCells() {
    RmqrFormatCells t{};
    FillRmqrFormatCells(t);
    return t;
}
#if QR_TABLES_AT_LOAD
RmqrFormatCells kRmqrFormatCells;
#else
constexpr RmqrFormatCells kRmqrFormatCells = MakeRmqrFormatCells();
#endif

// Corner patterns bottom left and top right, then the finder top left (its
// separator takes the corner's upper modules at height 9, its own modules
// the whole corner at height 7) and the finder sub-pattern bottom right;
// timing along all four edges (the patterns keep their modules); one mask,
// pattern 4 of ISO/IEC 18004 Table 10: (row / 2 + column / 3) mod 2 = 0.
constexpr PatternPlacement kRmqrPatterns[4] = {
    {PatternKind::CornerBottomLeft, {0, -2}},
    {PatternKind::CornerTopRight, {-2, 0}},
    {PatternKind::Finder, {0, 0}},
    {PatternKind::FinderSubPattern, {-5, -5}},
};
constexpr TimingLine kRmqrTiming[4] = {
    {true, 0, 0, -1}, {true, -1, 0, -1}, {false, 0, 0, -1}, {false, -1, 0, -1}};
constexpr uint8_t kRmqrMasks[1] = {4};

// Built by field name, the counts taken from the arrays.
constexpr LayoutDescription kRmqrLayout = [] {
    LayoutDescription d{};
    d.firstVersion = 1;
    d.lastVersion = RMQR_SIZES;
    d.levelCount = 2 * RMQR_SIZES; // format levels: (level is H) << 5 | size number
    d.widthBase = d.widthStep = d.heightBase = d.heightStep = 0; // sizes from the table
#if QR_TABLES_AT_LOAD
    d.sizes = kRmqrSizesAtLoad.size;
#else
    d.sizes = kRmqrSizes;
#endif
    d.patterns = kRmqrPatterns;
    d.patternCount = CountOf(kRmqrPatterns);
    d.timing = kRmqrTiming;
    d.timingCount = CountOf(kRmqrTiming);
    d.alignment = {AlignmentPlacement::Columns, kRmqrRows, nullptr, 0};
    d.placementSkipColumn = -1; // the right edge: the zigzag starts at columns w - 2, w - 3
    d.format = {18, 2, kRmqrFormatCells.cell, RMQR_FORMAT_XOR_FINDER ^ RMQR_FORMAT_XOR_SUB_PATTERN};
    d.formatCode = {VERSION_INFO_GENERATOR, 12, 0, RMQR_FORMAT_XOR_FINDER};
    d.formatWords = nullptr;
    d.darkModule = {0, 0};
    d.hasDarkModule = false;
    d.versionInfo = {0, 0, nullptr, 0}; // none
    d.versionCode = {};
    d.firstVersionWithInfo = 0;
    d.masks = kRmqrMasks;
    d.maskCount = CountOf(kRmqrMasks);
    d.scoring = MaskScoring::None;
    d.planeWordBits = RMQR_PLANE_WORD_BITS;
    return d;
}();
static_assert(kRmqrSizes[RMQR_SIZES - 1].height <= RMQR_PLANE_WORD_BITS,
              "a column of rMQR fits one plane word");

} // namespace

const SymbolDescription kRmqrSymbol = [] {
    SymbolDescription d{};
    d.firstVersion = 1;
    d.lastVersion = RMQR_SIZES;
    d.levels = (1u << LEVEL_M) | (1u << LEVEL_H);
    d.versions = kRmqrRows;
    d.codewords = nullptr; // the rows hold them
    d.modeGroup = kRmqrModes.group;
    d.modes = kRmqrModes.modes;
    d.terminatorBits = kRmqrTerminators.bits;
    d.eci = EciForm{3, 7};  // ECI mode indicator 111
    d.halfWordVersions = 0; // every data codeword has 8 bits
    d.layout = &kRmqrLayout;
    d.formatLevel = kRmqrFormat.level;
    d.structuredAppend = 0;     // none
    d.fnc1 = Fnc1Form{3, 5, 6}; // FNC1 first 101, second 110
    d.preference = kRmqrOrder.version;
    return d;
}();

#if QR_TABLES_AT_LOAD
void qr_rmqr_tables_fill() {
    FillRmqrFormat(kRmqrFormat);
    FillRmqrFormatCells(kRmqrFormatCells);
    FillRmqrSizes(kRmqrSizesAtLoad);
}
#endif

} // namespace qrenc
