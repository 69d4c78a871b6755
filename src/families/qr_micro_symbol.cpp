// Micro QR Code M1 to M4 (ISO/IEC 18004): the family as a data description
// and a layout description over the one pipeline.
#include "qr_data.h"
#include "qr_layout.h"

namespace qrenc {
namespace {

// ISO/IEC 18004 Table 7 (Micro QR rows): total codewords, data codewords by
// level index L, M, Q (M1 has error detection only, taken as level L), one
// block per level.
constexpr VersionEntry kMicroRows[QR_MICRO_VERSION_MAX + 1] = {
    {},
    {1, 5, {3, 0, 0, 0}, 0, {}, {{1, 5, 3}, {}, {}, {}}, {}},
    {2, 10, {5, 4, 0, 0}, 0, {}, {{1, 10, 5}, {1, 10, 4}, {}, {}}, {}},
    {3, 17, {11, 9, 0, 0}, 0, {}, {{1, 17, 11}, {1, 17, 9}, {}, {}}, {}},
    {4, 24, {16, 14, 10, 0}, 0, {}, {{1, 24, 16}, {1, 24, 14}, {1, 24, 10}, {}}, {}},
};
constexpr uint8_t kMicroModeGroup[QR_MICRO_VERSION_MAX + 1] = {0, 0, 1, 2, 3};
// ISO/IEC 18004 Tables 2 and 3: mode indicators of M - 1 bits for version M
// with values 0 to 3; count width 0 where the version lacks the mode.
constexpr ModeBits kMicroModes[4] = {
    {0, {0, 0, 0, 0}, {3, 0, 0, 0}},
    {1, {0, 1, 0, 0}, {4, 3, 0, 0}},
    {2, {0, 1, 2, 3}, {5, 4, 4, 3}},
    {3, {0, 1, 2, 3}, {6, 5, 5, 4}},
};
// Terminator of 2M + 1 zero bits (ISO/IEC 18004 Table 2).
constexpr uint8_t kMicroTerminator[4] = {3, 5, 7, 9};

// The symbol number of the format information (ISO/IEC 18004 Table 13):
// M1; M2-L, M2-M; M3-L, M3-M; M4-L, M4-M, M4-Q. 0 where not offered.
constexpr uint8_t kMicroSymbolNumber[4 * (QR_MICRO_VERSION_MAX + 1)] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 7, 0,
};

// Format word of symbol number s and mask m: three symbol bits, two mask
// bits (data 4 s + m), BCH (15,5) as QR Code, XOR 0x4445 (ISO/IEC 18004
// 7.9.1); the layout's formatCode.
constexpr uint32_t MICRO_FORMAT_XOR_MASK = 0x4445;

// Format cells: bits 0 to 6 down column 8 from row 1 to 7, bits 7 to 14
// leftward along row 8 from column 8 to 1.
struct MicroFormatCells {
    EdgeCoordinate cell[15];
};
constexpr MicroFormatCells MakeMicroFormatCells() {
    MicroFormatCells t{};
    for (int k = 0; k < 15; ++k) {
        t.cell[k] = k < 7 ? EdgeCoordinate{8, static_cast<int8_t>(k + 1)}
                          : EdgeCoordinate{static_cast<int8_t>(15 - k), 8};
    }
    return t;
}
constexpr MicroFormatCells kMicroFormatCells = MakeMicroFormatCells();

constexpr PatternPlacement kMicroPatterns[1] = {{PatternKind::Finder, {0, 0}}};
constexpr TimingLine kMicroTiming[2] = {{true, 0, 8, -1}, {false, 0, 8, -1}};
// Micro QR masks 00 to 11 are QR Code's patterns 1, 4, 6 and 7 (Table 10).
constexpr uint8_t kMicroMasks[4] = {1, 4, 6, 7};

// Built by field name, the counts taken from the arrays.
constexpr LayoutDescription kMicroLayout = [] {
    LayoutDescription d{};
    d.firstVersion = 1;
    d.lastVersion = QR_MICRO_VERSION_MAX;
    d.levelCount = 8; // format words by symbol number
    d.widthBase = 9;  // 2 v + 9 square
    d.widthStep = 2;
    d.heightBase = 9;
    d.heightStep = 2;
    d.sizes = nullptr;
    d.patterns = kMicroPatterns;
    d.patternCount = CountOf(kMicroPatterns);
    d.timing = kMicroTiming;
    d.timingCount = CountOf(kMicroTiming);
    d.alignment = {AlignmentPlacement::None, nullptr, nullptr, 0};
    d.placementSkipColumn = NO_SKIP_COLUMN;
    d.format = {15, 1, kMicroFormatCells.cell, 0};
    d.formatCode = {FORMAT_INFO_GENERATOR, 10, 0, MICRO_FORMAT_XOR_MASK};
    d.formatWords = nullptr;
    d.darkModule = {0, 0};
    d.hasDarkModule = false;
    d.versionInfo = {0, 0, nullptr, 0}; // none
    d.versionCode = {};
    d.firstVersionWithInfo = 0;
    d.masks = kMicroMasks;
    d.maskCount = CountOf(kMicroMasks);
    d.scoring = MaskScoring::EdgeDarkness;
    d.planeWordBits = 64;
    return d;
}();

} // namespace

const SymbolDescription kMicroSymbol = [] {
    SymbolDescription d{};
    d.firstVersion = 1;
    d.lastVersion = QR_MICRO_VERSION_MAX;
    d.levels = 0x07; // L, M, Q
    d.versions = kMicroRows;
    d.codewords = nullptr; // the rows hold them
    d.modeGroup = kMicroModeGroup;
    d.modes = kMicroModes;
    d.terminatorBits = kMicroTerminator;
    d.eci = EciForm{0, 0};                      // no ECI
    d.halfWordVersions = (1u << 1) | (1u << 3); // M1 and M3 end on a 4-bit data codeword
    d.layout = &kMicroLayout;
    d.formatLevel = kMicroSymbolNumber;
    d.structuredAppend = 0;     // none
    d.fnc1 = Fnc1Form{0, 0, 0}; // no FNC1
    d.preference = nullptr;     // ascending versions
    return d;
}();

} // namespace qrenc
