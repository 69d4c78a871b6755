// The data side of a symbol family: one constant description per family holds
// everything the stages before the layout need to know of it, as data. The
// stages take the description as a parameter and never ask which family it is;
// adding a family (Micro QR, rMQR) adds a description, not branches.
#ifndef QR_SYMBOL_H
#define QR_SYMBOL_H

#include "compiler.h"
#include "qr_data_modes.h"

#include <cstdint>

namespace qrenc {

struct VersionEntry;      // capacity and block structure of a version (qr_data.h)
struct LayoutDescription; // geometry, function patterns, format, masks (qr_layout.h)

// How the family writes an ECI header (ISO/IEC 18004 7.4.2): a mode indicator
// of indicatorBits bits, then the assignment number in 8, 16 or 24 bits.
// indicatorBits 0: the family has no ECI (Micro QR).
struct EciForm {
    uint8_t indicatorBits;
    uint8_t indicator;
};

// How the family writes the FNC1 mode indicators (ISO/IEC 18004 7.4.8): FNC1
// in first position (GS1 data) and in second position (AIM application data,
// followed by the 8-bit application indicator), each `indicatorBits` bits.
// indicatorBits 0: the family has no FNC1 (Micro QR). rMQR: {3, 5, 6}.
struct Fnc1Form {
    uint8_t indicatorBits;
    uint8_t first;
    uint8_t second;
};

// The Reed-Solomon blocks of one version and level in two numbers: every
// block has `ecc` error correction codewords; blocks 0: level not offered.
// The data codewords are the total less blocks x ecc, and the total splits
// into blocks of equal length, the last (total mod blocks) one longer
// (ISO/IEC 18004 Table 9), so the rest of the block groups follows by rule.
struct BlockCode {
    uint8_t ecc;
    uint8_t blocks;
};
// A version's codeword structure in that compact form: 10 bytes a version.
struct CodewordRow {
    uint16_t total; // data and error correction codewords
    BlockCode level[4];
};

// One family of symbols.
//   versions      rows indexed by the version number, firstVersion to
//                 lastVersion: total codewords, data codewords by level index
//                 (0 where the version does not offer the level), block groups;
//                 null where `codewords` holds them (QR Code);
//   codewords     the same structure as compact rows (CodewordRow), or null:
//                 `versions` holds it. The stages read either through
//                 TotalWords, DataWords and SplitOf;
//   levels        bit l set: the family offers level index l at some version;
//   modeGroup     index into `modes` for each version number: the mode and
//                 count indicators (ISO/IEC 18004 Tables 2 and 3) and the
//                 terminator length of the versions of that group;
//   halfWordVersions  bit v set: the last data codeword of version v has 4 bits
//                 (Micro QR M1 and M3), so the data capacity is 8 * data - 4
//                 bits;
//   layout        the family's layout description.
struct SymbolDescription {
    uint8_t firstVersion;
    uint8_t lastVersion;
    uint8_t levels;
    const VersionEntry *versions;
    const CodewordRow *codewords;
    const uint8_t *modeGroup;
    const ModeBits *modes;
    const uint8_t *terminatorBits; // by mode group
    EciForm eci;
    uint64_t halfWordVersions;
    const LayoutDescription *layout;
    // Level index of the layout's format words for version v and level l at
    // [4 * v + l] (Micro QR: the symbol number), or null: the level itself.
    const uint8_t *formatLevel;
    // Mode indicator (eci.indicatorBits bits) of the structured append
    // header (ISO/IEC 18004 8.2), or 0: the family has none.
    uint8_t structuredAppend;
    Fnc1Form fnc1;
    // The versions in the order version choice tries them, the first that
    // holds the text winning (rMQR: by area, lower version on a tie), or
    // null: ascending, the smallest version that holds it.
    const uint8_t *preference;
};

// Micro QR M1 to M4 (qr_micro_symbol.cpp).
extern const SymbolDescription kMicroSymbol;

// QR Code, versions 1 to 40: kQrSymbol (qr_code_symbol.h). QrCodeSymbol()
// returns it for the files that do not include that header (the adapter of
// EncodeData): an object that uses kQrSymbol itself keeps a copy of the
// layout's tables, which only the link merges.
const SymbolDescription &QrCodeSymbol();

// rMQR R7x43 to R17x139 (qr_rmqr_symbol.cpp).
extern const SymbolDescription kRmqrSymbol;
#if QR_TABLES_AT_LOAD
// Fills rMQR's format levels and format cells (QR_TABLES_AT_LOAD: compiler.h).
void qr_rmqr_tables_fill();
#endif

// QR_FOR_SIZE is 1 when compiling for size (-Os, as MinSizeRel and the
// firmware build): code that only saves time (a copy of a routine for each
// value of a flag, loops that take several bytes a step ahead of the one that
// takes one) is left out, and the result stays the same.
#if defined(__OPTIMIZE_SIZE__)
#define QR_FOR_SIZE 1
#else
#define QR_FOR_SIZE 0
#endif

// The families built into the library (CMake options QR_WITH_MICRO and
// QR_WITH_RMQR, on unless the build says otherwise). A family left out has no
// description in the library, and what only it needs is left out of the code:
// in a QR-only library every description is kQrSymbol.
#ifndef QR_WITH_MICRO
#define QR_WITH_MICRO 1
#endif
#ifndef QR_WITH_RMQR
#define QR_WITH_RMQR 1
#endif
constexpr bool kQrOnly = !QR_WITH_MICRO && !QR_WITH_RMQR;

// Whether the last data codeword of the version has 4 bits (halfWordVersions:
// Micro QR's alone).
inline bool HalfWordVersion(const SymbolDescription &d, int version) {
    return QR_WITH_MICRO && (d.halfWordVersions >> version & 1) != 0;
}

// Level index of the layout's format words for the version and level
// (formatLevel: Micro QR's and rMQR's alone).
inline int FormatLevel(const SymbolDescription &d, int version, int level) {
    return !kQrOnly && d.formatLevel != nullptr ? d.formatLevel[4 * version + level] : level;
}

// A version's blocks at one level as the interleaving takes them: `blocks`
// blocks of `ecc` error correction codewords; the first `shortBlocks` carry
// `shortData` data codewords, the others one more; `data` in all, `total`
// with the error correction.
struct BlockSplit {
    int total;
    int data;
    int blocks;
    int shortBlocks;
    int shortData;
    int ecc;
};

// Codewords of version v, data and error correction.
int TotalWords(const SymbolDescription &d, int version);
// Data codewords of version v at the level (0 where it does not offer it).
int DataWords(const SymbolDescription &d, int version, int level);
// The blocks of version v at the level.
BlockSplit SplitOf(const SymbolDescription &d, int version, int level);
// The blocks of a table row at the level (the families with VersionEntry rows).
BlockSplit SplitOfRow(const VersionEntry &row, int level);

// Data bits that version v holds at the level (0 where it does not offer it).
int DataCapacityBits(const SymbolDescription &d, int version, int level);

// Versions from `version` on that share its mode group: the last of them,
// at most `last`. Segmentation is planned once per such run of versions.
int LastOfModeGroup(const SymbolDescription &d, int version, int last);

// How Micro QR and rMQR fit these types, without a branch in a stage:
// - Micro QR M1 to M4 (versions 1 to 4): rows with 5, 10, 17, 24 total
//   codewords; data by level index L, M, Q as {3}, {5, 4}, {11, 9}, {16, 14,
//   10} with 0 elsewhere (M1 offers error detection only, taken as level L);
//   one block per level; halfWordVersions = bits 1 and 3; modeGroup = {_, 0, 1,
//   2, 3}, modes with indicator lengths 0, 1, 2, 3 and values 0 to 3, count
//   widths {3, 0, 0, 0}, {4, 3, 0, 0}, {5, 4, 4, 3}, {6, 5, 5, 4};
//   terminatorBits {3, 5, 7, 9}; eci {0, 0}.
// - rMQR R7x43 to R17x139 (versions 1 to 32): levels M and H only (levels =
//   0b1010), up to two block groups; one mode group per set of count widths,
//   indicator length 3 with values 1, 2, 3, 4; terminatorBits 3; eci {3, 7};
//   format words by size and level (formatLevel); preference by area.
// tests/families/symbol_description_test.cpp builds both and checks their rows
// against the rules the QR rows obey.

} // namespace qrenc

#endif // QR_SYMBOL_H
