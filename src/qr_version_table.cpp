// Version table: capacities, alignment coordinates and Reed-Solomon block
// structure of versions 1 to 40, and the choice of version for a bit count.
#include "qr_code_symbol.h"
#include "qr_divide.h"
#include "qr_layout.h"
#include "qr_stages.h"

namespace qrenc {

// ISO/IEC 18004 Tables 1, 9 and E.1. Row v: version, total codewords, data
// codewords by level (L, M, Q, H), alignment coordinates other than 6, then the
// two block groups by level as (blocks, codewords per block, data codewords
// per block). The rules the rows follow, checked by the tests:
// - total codewords = data modules / 8, the data modules being the W x W
//   square less the function patterns of the version;
// - for every level the error correction count e per block and the number of
//   blocks n are those of Table 9; the total T splits into n - T mod n blocks
//   of floor(T / n) codewords (group 1) and T mod n blocks one longer
//   (group 2), each with e error correction codewords;
// - the alignment coordinates run from 6 to W - 7 in version / 7 + 2 steps,
//   all equal and even except the first (Annex E);
// - capacities grow strictly with the version; no block exceeds 153 codewords.
constexpr VersionEntry QR_VersonInfo[QR_VERSION_MAX_FULL + 1] = {
    {0,
     0,
     {0, 0, 0, 0},
     0,
     {0, 0, 0, 0, 0, 0},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {1,
     26,
     {19, 16, 13, 9},
     0,
     {0, 0, 0, 0, 0, 0},
     {{1, 26, 19}, {1, 26, 16}, {1, 26, 13}, {1, 26, 9}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {2,
     44,
     {34, 28, 22, 16},
     1,
     {18, 0, 0, 0, 0, 0},
     {{1, 44, 34}, {1, 44, 28}, {1, 44, 22}, {1, 44, 16}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {3,
     70,
     {55, 44, 34, 26},
     1,
     {22, 0, 0, 0, 0, 0},
     {{1, 70, 55}, {1, 70, 44}, {2, 35, 17}, {2, 35, 13}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {4,
     100,
     {80, 64, 48, 36},
     1,
     {26, 0, 0, 0, 0, 0},
     {{1, 100, 80}, {2, 50, 32}, {2, 50, 24}, {4, 25, 9}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {5,
     134,
     {108, 86, 62, 46},
     1,
     {30, 0, 0, 0, 0, 0},
     {{1, 134, 108}, {2, 67, 43}, {2, 33, 15}, {2, 33, 11}},
     {{0, 0, 0}, {0, 0, 0}, {2, 34, 16}, {2, 34, 12}}},
    {6,
     172,
     {136, 108, 76, 60},
     1,
     {34, 0, 0, 0, 0, 0},
     {{2, 86, 68}, {4, 43, 27}, {4, 43, 19}, {4, 43, 15}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {7,
     196,
     {156, 124, 88, 66},
     2,
     {22, 38, 0, 0, 0, 0},
     {{2, 98, 78}, {4, 49, 31}, {2, 32, 14}, {4, 39, 13}},
     {{0, 0, 0}, {0, 0, 0}, {4, 33, 15}, {1, 40, 14}}},
    {8,
     242,
     {194, 154, 110, 86},
     2,
     {24, 42, 0, 0, 0, 0},
     {{2, 121, 97}, {2, 60, 38}, {4, 40, 18}, {4, 40, 14}},
     {{0, 0, 0}, {2, 61, 39}, {2, 41, 19}, {2, 41, 15}}},
    {9,
     292,
     {232, 182, 132, 100},
     2,
     {26, 46, 0, 0, 0, 0},
     {{2, 146, 116}, {3, 58, 36}, {4, 36, 16}, {4, 36, 12}},
     {{0, 0, 0}, {2, 59, 37}, {4, 37, 17}, {4, 37, 13}}},
    {10,
     346,
     {274, 216, 154, 122},
     2,
     {28, 50, 0, 0, 0, 0},
     {{2, 86, 68}, {4, 69, 43}, {6, 43, 19}, {6, 43, 15}},
     {{2, 87, 69}, {1, 70, 44}, {2, 44, 20}, {2, 44, 16}}},
    {11,
     404,
     {324, 254, 180, 140},
     2,
     {30, 54, 0, 0, 0, 0},
     {{4, 101, 81}, {1, 80, 50}, {4, 50, 22}, {3, 36, 12}},
     {{0, 0, 0}, {4, 81, 51}, {4, 51, 23}, {8, 37, 13}}},
    {12,
     466,
     {370, 290, 206, 158},
     2,
     {32, 58, 0, 0, 0, 0},
     {{2, 116, 92}, {6, 58, 36}, {4, 46, 20}, {7, 42, 14}},
     {{2, 117, 93}, {2, 59, 37}, {6, 47, 21}, {4, 43, 15}}},
    {13,
     532,
     {428, 334, 244, 180},
     2,
     {34, 62, 0, 0, 0, 0},
     {{4, 133, 107}, {8, 59, 37}, {8, 44, 20}, {12, 33, 11}},
     {{0, 0, 0}, {1, 60, 38}, {4, 45, 21}, {4, 34, 12}}},
    {14,
     581,
     {461, 365, 261, 197},
     3,
     {26, 46, 66, 0, 0, 0},
     {{3, 145, 115}, {4, 64, 40}, {11, 36, 16}, {11, 36, 12}},
     {{1, 146, 116}, {5, 65, 41}, {5, 37, 17}, {5, 37, 13}}},
    {15,
     655,
     {523, 415, 295, 223},
     3,
     {26, 48, 70, 0, 0, 0},
     {{5, 109, 87}, {5, 65, 41}, {5, 54, 24}, {11, 36, 12}},
     {{1, 110, 88}, {5, 66, 42}, {7, 55, 25}, {7, 37, 13}}},
    {16,
     733,
     {589, 453, 325, 253},
     3,
     {26, 50, 74, 0, 0, 0},
     {{5, 122, 98}, {7, 73, 45}, {15, 43, 19}, {3, 45, 15}},
     {{1, 123, 99}, {3, 74, 46}, {2, 44, 20}, {13, 46, 16}}},
    {17,
     815,
     {647, 507, 367, 283},
     3,
     {30, 54, 78, 0, 0, 0},
     {{1, 135, 107}, {10, 74, 46}, {1, 50, 22}, {2, 42, 14}},
     {{5, 136, 108}, {1, 75, 47}, {15, 51, 23}, {17, 43, 15}}},
    {18,
     901,
     {721, 563, 397, 313},
     3,
     {30, 56, 82, 0, 0, 0},
     {{5, 150, 120}, {9, 69, 43}, {17, 50, 22}, {2, 42, 14}},
     {{1, 151, 121}, {4, 70, 44}, {1, 51, 23}, {19, 43, 15}}},
    {19,
     991,
     {795, 627, 445, 341},
     3,
     {30, 58, 86, 0, 0, 0},
     {{3, 141, 113}, {3, 70, 44}, {17, 47, 21}, {9, 39, 13}},
     {{4, 142, 114}, {11, 71, 45}, {4, 48, 22}, {16, 40, 14}}},
    {20,
     1085,
     {861, 669, 485, 385},
     3,
     {34, 62, 90, 0, 0, 0},
     {{3, 135, 107}, {3, 67, 41}, {15, 54, 24}, {15, 43, 15}},
     {{5, 136, 108}, {13, 68, 42}, {5, 55, 25}, {10, 44, 16}}},
    {21,
     1156,
     {932, 714, 512, 406},
     4,
     {28, 50, 72, 94, 0, 0},
     {{4, 144, 116}, {17, 68, 42}, {17, 50, 22}, {19, 46, 16}},
     {{4, 145, 117}, {0, 0, 0}, {6, 51, 23}, {6, 47, 17}}},
    {22,
     1258,
     {1006, 782, 568, 442},
     4,
     {26, 50, 74, 98, 0, 0},
     {{2, 139, 111}, {17, 74, 46}, {7, 54, 24}, {34, 37, 13}},
     {{7, 140, 112}, {0, 0, 0}, {16, 55, 25}, {0, 0, 0}}},
    {23,
     1364,
     {1094, 860, 614, 464},
     4,
     {30, 54, 78, 102, 0, 0},
     {{4, 151, 121}, {4, 75, 47}, {11, 54, 24}, {16, 45, 15}},
     {{5, 152, 122}, {14, 76, 48}, {14, 55, 25}, {14, 46, 16}}},
    {24,
     1474,
     {1174, 914, 664, 514},
     4,
     {28, 54, 80, 106, 0, 0},
     {{6, 147, 117}, {6, 73, 45}, {11, 54, 24}, {30, 46, 16}},
     {{4, 148, 118}, {14, 74, 46}, {16, 55, 25}, {2, 47, 17}}},
    {25,
     1588,
     {1276, 1000, 718, 538},
     4,
     {32, 58, 84, 110, 0, 0},
     {{8, 132, 106}, {8, 75, 47}, {7, 54, 24}, {22, 45, 15}},
     {{4, 133, 107}, {13, 76, 48}, {22, 55, 25}, {13, 46, 16}}},
    {26,
     1706,
     {1370, 1062, 754, 596},
     4,
     {30, 58, 86, 114, 0, 0},
     {{10, 142, 114}, {19, 74, 46}, {28, 50, 22}, {33, 46, 16}},
     {{2, 143, 115}, {4, 75, 47}, {6, 51, 23}, {4, 47, 17}}},
    {27,
     1828,
     {1468, 1128, 808, 628},
     4,
     {34, 62, 90, 118, 0, 0},
     {{8, 152, 122}, {22, 73, 45}, {8, 53, 23}, {12, 45, 15}},
     {{4, 153, 123}, {3, 74, 46}, {26, 54, 24}, {28, 46, 16}}},
    {28,
     1921,
     {1531, 1193, 871, 661},
     5,
     {26, 50, 74, 98, 122, 0},
     {{3, 147, 117}, {3, 73, 45}, {4, 54, 24}, {11, 45, 15}},
     {{10, 148, 118}, {23, 74, 46}, {31, 55, 25}, {31, 46, 16}}},
    {29,
     2051,
     {1631, 1267, 911, 701},
     5,
     {30, 54, 78, 102, 126, 0},
     {{7, 146, 116}, {21, 73, 45}, {1, 53, 23}, {19, 45, 15}},
     {{7, 147, 117}, {7, 74, 46}, {37, 54, 24}, {26, 46, 16}}},
    {30,
     2185,
     {1735, 1373, 985, 745},
     5,
     {26, 52, 78, 104, 130, 0},
     {{5, 145, 115}, {19, 75, 47}, {15, 54, 24}, {23, 45, 15}},
     {{10, 146, 116}, {10, 76, 48}, {25, 55, 25}, {25, 46, 16}}},
    {31,
     2323,
     {1843, 1455, 1033, 793},
     5,
     {30, 56, 82, 108, 134, 0},
     {{13, 145, 115}, {2, 74, 46}, {42, 54, 24}, {23, 45, 15}},
     {{3, 146, 116}, {29, 75, 47}, {1, 55, 25}, {28, 46, 16}}},
    {32,
     2465,
     {1955, 1541, 1115, 845},
     5,
     {34, 60, 86, 112, 138, 0},
     {{17, 145, 115}, {10, 74, 46}, {10, 54, 24}, {19, 45, 15}},
     {{0, 0, 0}, {23, 75, 47}, {35, 55, 25}, {35, 46, 16}}},
    {33,
     2611,
     {2071, 1631, 1171, 901},
     5,
     {30, 58, 86, 114, 142, 0},
     {{17, 145, 115}, {14, 74, 46}, {29, 54, 24}, {11, 45, 15}},
     {{1, 146, 116}, {21, 75, 47}, {19, 55, 25}, {46, 46, 16}}},
    {34,
     2761,
     {2191, 1725, 1231, 961},
     5,
     {34, 62, 90, 118, 146, 0},
     {{13, 145, 115}, {14, 74, 46}, {44, 54, 24}, {59, 46, 16}},
     {{6, 146, 116}, {23, 75, 47}, {7, 55, 25}, {1, 47, 17}}},
    {35,
     2876,
     {2306, 1812, 1286, 986},
     6,
     {30, 54, 78, 102, 126, 150},
     {{12, 151, 121}, {12, 75, 47}, {39, 54, 24}, {22, 45, 15}},
     {{7, 152, 122}, {26, 76, 48}, {14, 55, 25}, {41, 46, 16}}},
    {36,
     3034,
     {2434, 1914, 1354, 1054},
     6,
     {24, 50, 76, 102, 128, 154},
     {{6, 151, 121}, {6, 75, 47}, {46, 54, 24}, {2, 45, 15}},
     {{14, 152, 122}, {34, 76, 48}, {10, 55, 25}, {64, 46, 16}}},
    {37,
     3196,
     {2566, 1992, 1426, 1096},
     6,
     {28, 54, 80, 106, 132, 158},
     {{17, 152, 122}, {29, 74, 46}, {49, 54, 24}, {24, 45, 15}},
     {{4, 153, 123}, {14, 75, 47}, {10, 55, 25}, {46, 46, 16}}},
    {38,
     3362,
     {2702, 2102, 1502, 1142},
     6,
     {32, 58, 84, 110, 136, 162},
     {{4, 152, 122}, {13, 74, 46}, {48, 54, 24}, {42, 45, 15}},
     {{18, 153, 123}, {32, 75, 47}, {14, 55, 25}, {32, 46, 16}}},
    {39,
     3532,
     {2812, 2216, 1582, 1222},
     6,
     {26, 54, 82, 110, 138, 166},
     {{20, 147, 117}, {40, 75, 47}, {43, 54, 24}, {10, 45, 15}},
     {{4, 148, 118}, {7, 76, 48}, {22, 55, 25}, {67, 46, 16}}},
    {40,
     3706,
     {2956, 2334, 1666, 1276},
     6,
     {30, 58, 86, 114, 142, 170},
     {{19, 148, 118}, {18, 75, 47}, {34, 54, 24}, {20, 45, 15}},
     {{6, 149, 119}, {31, 76, 48}, {34, 55, 25}, {61, 46, 16}}},
};

// The table has 41 rows, not 40: row 0 is a zero filler, so a version number indexes its row
// directly, and 41 x 44 gives the 1,804 bytes. A field added to VersionEntry or widened past the
// limit stops the build here.
static_assert(sizeof(VersionEntry) <= 44, "a table row is at most 44 bytes, 1,804 for the table");

// qr_encode reads the block structure from kQrCodewords and the alignment
// coordinates from kQrAlignmentSpread, both by rule from a few numbers; they
// must give this table's rows for every version and level.
constexpr bool CompactFormsGiveTheTable() {
    // Starts at 1 because row 0 holds zeros in QR_VersonInfo and describes no symbol. Its block
    // counts give the rule below nothing to divide by, and a division by zero cannot be evaluated
    // at compile time.
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const VersionEntry &e = QR_VersonInfo[v];
        const CodewordRow &c = kQrCodewords.row[v];
        if (c.total != e.ncTotalWords) {
            return false;
        }
        // Levels run in the order of the table's columns: L, M, Q, H.
        for (int l = 0; l < 4; ++l) {
            const BlockGroup &g1 = e.blockGroup1[l];
            const BlockGroup &g2 = e.blockGroup2[l];
            const int blocks = c.level[l].blocks;
            // Version 5 at level Q, as an example: 134 codewords in 4 blocks give 134 / 4 = 33 and
            // 134 % 4 = 2. That is 2 blocks of 33 and 2 of 34. With 18 error correction codewords
            // in each, the blocks carry 15 and 16 data codewords, and 134 - 4 x 18 = 62 is the
            // data total of the row.
            const int shortTotal = c.total / blocks;
            const int longBlocks = c.total % blocks;
            // Group 2 must have exactly as many blocks as the remainder. Its two lengths are
            // compared when that remainder is not 0; when the total divides evenly, the row holds
            // zeros there, which the rule for the longer blocks would not produce.
            if (blocks != g1.ncBlocks + g2.ncBlocks || g2.ncBlocks != longBlocks ||
                g1.ncBlockWords != shortTotal || g1.ncBlockData != shortTotal - c.level[l].ecc ||
                (longBlocks != 0 && (g2.ncBlockWords != shortTotal + 1 ||
                                     g2.ncBlockData != shortTotal + 1 - c.level[l].ecc)) ||
                e.ncDataWords[l] != c.total - blocks * c.level[l].ecc) {
                return false;
            }
        }
        const AlignmentSpread &a = kQrAlignmentSpread.version[v];
        // The two forms count differently: a.count includes the coordinate 6, which the table
        // leaves out. Version 2 lists one coordinate and so needs a count of 2. Version 1 has no
        // alignment patterns and needs 0, not 1, hence the separate case.
        if (a.count != (e.ncAlignPos == 0 ? 0 : e.ncAlignPos + 1)) {
            return false;
        }
        // Index 0 stands for the coordinate 6, which the table does not store, so the comparison
        // begins at 1 and table index k - 1.
        for (int k = 1; k < a.count; ++k) {
            // Coordinates are counted back from the last one, W - 7, because the gap after 6 may
            // differ from the others. Version 32 is 145 modules wide and has a count of 6 and a
            // step of 26: k = 5 gives 138, and k = 1 gives 138 - 4 x 26 = 34, which is 28 away
            // from 6.
            if (e.nAlignPos[k - 1] != QR_WIDTH_OF(v) - 7 - (a.count - 1 - k) * a.step) {
                return false;
            }
        }
    }
    return true;
}
// Evaluated by the compiler, so the comparison costs no run time. A number changed in the table or
// in a compact form without its counterpart stops the build.
static_assert(CompactFormsGiveTheTable(), "kQrCodewords and kQrAlignmentSpread follow the table");

// Mode group of each QR version: the count-indicator groups of ISO/IEC 18004
// Table 3, versions 1-9 (0), 10-26 (1) and 27-40 (2); row 0 has no version.
constexpr uint8_t kQrModeGroup[QR_VERSION_MAX_FULL + 1] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0-9
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 10-19
    1, 1, 1, 1, 1, 1, 1, 2, 2, 2, // 20-29
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 30-39
    2,                            // 40
};

// The terminator is four 0 bits in every QR version (ISO/IEC 18004 7.4.9).
constexpr uint8_t kQrTerminatorBits[3] = {4, 4, 4};

// Clamps before indexing, so any int gives a valid group: 0 and negative versions are read as
// version 1 (group 0), and versions above 40 as version 40 (group 2).
int IndicatorGroup(int version) {
    return kQrModeGroup[version < 1                     ? 1
                        : version > QR_VERSION_MAX_FULL ? QR_VERSION_MAX_FULL
                                                        : version];
}

// Reads whichever form the description carries, the compact codeword rows or the full version
// rows. When kQrOnly holds, d.codewords is used without a null test, so it must be set. The
// version is not checked here; the caller must pass one that has a row.
int TotalWords(const SymbolDescription &d, int version) {
    if (kQrOnly || d.codewords != nullptr) {
        return d.codewords[version].total;
    }
    return d.versions[version].ncTotalWords;
}

// The compact form stores no data count, so it is derived as the total less the error correction
// codewords of all blocks: version 5 at level Q gives 134 - 4 x 18 = 62. Neither version nor level
// is range-checked. SmallestVersion takes a result of 0 to mean that the version cannot be used at
// that level.
int DataWords(const SymbolDescription &d, int version, int level) {
    if (kQrOnly || d.codewords != nullptr) {
        const CodewordRow &c = d.codewords[version];
        return c.total - c.level[level].blocks * c.level[level].ecc;
    }
    return d.versions[version].ncDataWords[level];
}

// The error correction length is taken from group 1 alone, as total less data codewords of a
// block, because both groups share it. The longer data length is not returned either: it is one
// more than the short one. Version 5 at level Q gives 134 total, 62 data, 4 blocks, 2 of them
// short, 15 data codewords in a short block and 18 for correction.
BlockSplit SplitOfRow(const VersionEntry &row, int level) {
    const BlockGroup &g1 = row.blockGroup1[level];
    const BlockGroup &g2 = row.blockGroup2[level];
    return BlockSplit{row.ncTotalWords, row.ncDataWords[level], g1.ncBlocks + g2.ncBlocks,
                      g1.ncBlocks,      g1.ncBlockData,         g1.ncBlockWords - g1.ncBlockData};
}

// Gives the same six values as SplitOfRow from either form, deriving them by rule when the compact
// rows are in use. The version and level must name a row with at least one block: with 0 blocks
// every trial bit below would be accepted and the length would come out as 255.
BlockSplit SplitOf(const SymbolDescription &d, int version, int level) {
    if (!kQrOnly && d.codewords == nullptr) {
        return SplitOfRow(d.versions[version], level);
    }
    const CodewordRow &c = d.codewords[version];
    const int blocks = c.level[level].blocks;
    const int ecc = c.level[level].ecc;
    // The short block length, total / blocks, bit by bit: it is below 256
    // (at most 153 codewords a block), and Cortex-M0 has no divide.
    int shortTotal = 0;
    // Tries each bit from 128 down and keeps it while the blocks still fit, so shortTotal x blocks
    // never exceeds the total. For 134 codewords in 4 blocks, 128 and 64 are too large, 32 fits
    // (128), 16, 8, 4 and 2 do not, and 1 does (132), giving 33.
    for (int bit = 128; bit != 0; bit >>= 1) {
        if ((shortTotal + bit) * blocks <= c.total) {
            shortTotal += bit;
        }
    }
    // The remainder follows from the quotient without a second division: 134 - 33 x 4 = 2 blocks
    // are one codeword longer.
    const int longBlocks = c.total - shortTotal * blocks;
    return BlockSplit{
        c.total, c.total - blocks * ecc, blocks, blocks - longBlocks, shortTotal - ecc, ecc};
}

// A version for which HalfWordVersion holds has 4 bits less than its codeword count suggests, so 3
// codewords give 20 bits instead of 24. The test for 0 words keeps an unusable version and level
// at capacity 0 rather than -4.
int DataCapacityBits(const SymbolDescription &d, int version, int level) {
    const int words = DataWords(d, version, level);
    const int half = words != 0 && HalfWordVersion(d, version) ? 4 : 0;
    return 8 * words - half;
}

// Finds the end of the run of versions that share the group of the given one, without going past
// last. With the groups of kQrModeGroup, version 12 gives 26 when last is 40, and 20 when last is
// 20. A version at or beyond last is returned unchanged.
int LastOfModeGroup(const SymbolDescription &d, int version, int last) {
    // The bound is tested first, so modeGroup is not read beyond the entry for last.
    while (version < last && d.modeGroup[version + 1] == d.modeGroup[version]) {
        ++version;
    }
    return version;
}

// Returns 0 when nothing fits or an argument is out of range, so callers must test for 0 before
// using the result as a version. The bit count is compared unchanged with every version in the
// range, although count indicators vary in width between mode groups; it must therefore hold for
// the whole range passed in.
int SmallestVersion(const SymbolDescription &d, int bits, int level, int minVersion,
                    int maxVersion) {
    // The level range is tested before the shift, since shifting by a negative amount is
    // undefined. Bit number level of d.levels tells whether the symbol offers that level. The two
    // version limits keep every v of the loop inside the description's range.
    if (bits < 0 || level < 0 || level > 3 || (d.levels >> level & 1) == 0 ||
        minVersion < d.firstVersion || maxVersion > d.lastVersion) {
        return 0;
    }
    // Going upwards makes the first fit the smallest. At 8 bits a codeword, 496 bits at level Q
    // fit version 5 exactly (62 codewords), while 497 bits need version 6 (76 codewords, 608
    // bits). A minVersion above maxVersion skips the loop and gives 0.
    for (int v = minVersion; v <= maxVersion; ++v) {
        // The test for 0 data words matters when bits is 0: a capacity of 0 would satisfy the
        // comparison and select a version that lacks this level.
        if (DataWords(d, v, level) != 0 && DataCapacityBits(d, v, level) >= bits) {
            return v;
        }
    }
    return 0;
}

// Gives the number of digits that fit in one numeric segment. Numeric mode spends the fewest bits
// per character, which makes this an upper limit for text length. For 23,648 bits and an 18-bit
// header, the body is 23,630 bits, or 2,363 groups of 3 digits: 7,089.
int MaxTextBytes(int bits, const ModeBits &modes) {
    // A numeric segment spends 10 bits on 3 digits, 7 on 2 and 4 on 1, after
    // its mode and count indicators.
    const int header = modes.indicatorBits + modes.countBits[MODE_NUMERAL];
    // Without this return the body length would be negative below. When bits equals the header,
    // the body is 0 and the result is 0 as well.
    if (bits < header) {
        return 0;
    }
    // Capacities are below 2^16 bits (QR Code's largest 23,648).
    using Tens = ConstantDivisor<10, (1 << 16)>;
    // Limits the body to 65,535, since the divisor is set up for values below 2^16. Larger inputs
    // therefore all give the same result, 6,553 x 3 + 1 = 19,660.
    const int body = bits - header < (1 << 16) ? bits - header : (1 << 16) - 1;
    const int rest = Tens::Mod(body);
    // Whole groups of 10 bits count 3 digits each, and what remains holds 2 digits from 7 bits, 1
    // from 4 bits and none below that. A body of 48 bits gives 4 x 3 + 2 = 14 digits, which take
    // 47 bits.
    return Tens::Of(body) * 3 + (rest >= 7 ? 2 : rest >= 4 ? 1 : 0);
}

} // namespace qrenc
