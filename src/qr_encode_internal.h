// Internal declarations of the QR Code encoder, shared by its stages and by the
// tests. Not installed: the public interface is qr_encode.h alone.
//
// The pipeline, one file per stage:
//
//   segment      qr_data_encoding.cpp   (merge passes of EncodeData)
//                qr_segment_optimal.cpp (shortest segmentation of qr_encode)
//   version      qr_version_table.cpp
//   pad          qr_padding.cpp
//   error corr.  qr_error_correction.cpp (Reed-Solomon and interleaving)
//   layout       qr_symbol_layout.cpp   (patterns, placement, masks, format)
//   mask choice  qr_mask_choice.cpp     (penalty and choice of mask)
//   pack         qr_packing.cpp
//
// Every stage function gets what it reads and writes through its parameters.
// The entries named after the encoder record (EncodeSourceData,
// SetFunctionModule, CountPenalty, FormatModule, ...) are thin wrappers that
// read the record `g_state` and call those functions; they and EncodeData
// (qr_core.cpp) are the only code that touches the record. qr_encode
// (qr_encode_api.cpp) runs the same stages over the caller's workspace.
#ifndef QR_ENCODE_INTERNAL_H
#define QR_ENCODE_INTERNAL_H

#include "qr_data_modes.h"
#include "qr_encode.h"
#include "qr_segment_plan.h"
#include "qr_symbol.h"

#include <cstddef>
#include <cstdint>

namespace qrenc {

// ---------------------------------------------------------------------------
// Version table (qr_version_table.cpp)
// ---------------------------------------------------------------------------

// Largest width of any version, and of those EncodeData serves.
constexpr int QR_MAX_FULL_WIDTH = QR_WIDTH_OF(QR_VERSION_MAX_FULL); // 177

// One Reed-Solomon block group of a version and level. Fields are as narrow
// as their largest value: at most 25 blocks of at most 153 codewords.
struct BlockGroup {
    uint8_t ncBlocks;     // number of blocks in the group
    uint8_t ncBlockWords; // codewords per block, data and error correction
    uint8_t ncBlockData;  // data codewords per block
};

// One row of the version table, 44 bytes: codeword counts up to 3,706 take
// 16 bits, everything else 8.
struct VersionEntry {
    uint8_t nVersion;
    uint16_t ncTotalWords;   // data and error correction codewords
    uint16_t ncDataWords[4]; // data capacity by level index; 0: level not offered
    uint8_t ncAlignPos;      // used entries of nAlignPos
    uint8_t nAlignPos[6];    // alignment coordinates other than 6, ascending
    BlockGroup blockGroup1[4];
    BlockGroup blockGroup2[4];
};

// Rows 0 (no version) to 40, indexed by the version number. EncodeData reads
// rows 1 to QR_MAX_VERSION only.
extern const VersionEntry QR_VersonInfo[QR_VERSION_MAX_FULL + 1];

// Count-indicator groups of QR Code (ISO/IEC 18004 Table 3): versions 1-9,
// 10-26 and 27-40; the group of a version (0 to 2).
constexpr int kGroupFirstVersion[3] = {1, 10, 27};
constexpr int kGroupLastVersion[3] = {9, 26, 40};
int IndicatorGroup(int version);

// Smallest version from minVersion to maxVersion of the family that offers
// the level and whose data capacity holds `bits` bits, or 0.
int SmallestVersion(const SymbolDescription &d, int bits, int level, int minVersion,
                    int maxVersion);

// Most text bytes that any mode can put into `bits` data bits of a version
// with these data modes: numeric mode packs the most (3 digits in 10 bits), so
// a longer text can never fit.
int MaxTextBytes(int bits, const ModeBits &modes);

// ---------------------------------------------------------------------------
// Encoder record (qr_core.cpp)
// ---------------------------------------------------------------------------

// Size of the final codeword buffer (only the first m_ncAllCodeWord are used).
constexpr int QR_ALL_CODEWORD_BYTES = 3724;

// The working record of EncodeData: one instance of static storage.
struct EncoderState {
    int m_nLevel;                                   // level index of the current encoding
    int nEncodeVersion;                             // smallest version that holds the stream, or 0
    int QR_m_nVersion;                              // version in use, 1 to 8
    int m_nSymbleSize;                              // width of the symbol in use
    int m_nMaskingNo;                               // mask 0 to 7; -1 = choose by penalty
    int m_ncDataBlock;                              // number of segments
    unsigned char m_byBlockMode[QR_MAX_DATA_BYTES]; // mode code of each segment
    int m_nBlockLength[QR_MAX_DATA_BYTES];          // bytes of text per segment
    int m_ncDataCodeWordBit;                        // stream bits; -1 once refused
    unsigned char m_byDataCodeWord[QR_MAX_DATA_BYTES];        // data bit stream
    int m_ncAllCodeWord;                                      // total codewords of the version
    unsigned char m_byAllCodeWord[QR_ALL_CODEWORD_BYTES];     // interleaved codewords
    unsigned char m_byRSWork[QR_MAX_BLOCK_BYTES];             // one Reed-Solomon block
    unsigned char m_byModuleData[QR_MAX_WIDTH][QR_MAX_WIDTH]; // module matrix [x][y]
};

extern EncoderState g_state;

// The record's module matrix as the named layout entries take it: [x][y].
using ModuleMatrix = unsigned char[QR_MAX_WIDTH][QR_MAX_WIDTH];

// Smaller of two ints.
int min(int a, int b);

// Toggles bit `pos` (counted from 1) of a packed bitmap when `fill` is non-zero.
void putBitToPos(unsigned int pos, int fill, unsigned char *bitmap);

// ---------------------------------------------------------------------------
// Data encoding (qr_data_encoding.cpp)
// ---------------------------------------------------------------------------
// Character classes, the bit writer and segment bit lengths; the segment list
// with the greedy merge passes of EncodeData; writing segments into the data
// bit stream (mode indicator, count indicator, data bits, ISO/IEC 18004 7.4).

// Segment mode codes.
constexpr unsigned char MODE_NUMERAL = 0;
constexpr unsigned char MODE_ALPHABET = 1;
constexpr unsigned char MODE_8BIT = 2;
constexpr unsigned char MODE_KANJI = 3;

// Count-indicator widths by indicator group (versions 1-9, 10-26, 27-40).
extern const int nIndicatorLenNumeral[3];
extern const int nIndicatorLenAlphabet[3];
extern const int nIndicatorLen8Bit[3];
extern const int nIndicatorLenKanji[3];

int IsNumeralData(int c);
int IsAlphabetData(int c);
int IsKanjiData(int lead, int trail);
unsigned char AlphabetToBinaly(int c);
uint16_t KanjiToBinaly(uint16_t wc);

// Appends the low ncData (0 to 16) bits of wData at bit nIndex of a stream of
// capacityBits bits whose bytes behind nIndex are 0. Returns the new bit
// count, or -1 (sticky: nIndex -1 gives -1) when the bits do not fit.
int WriteBits(int nIndex, uint32_t wData, int ncData, unsigned char *stream, int capacityBits);

// WriteBits on the record's stream of QR_MAX_DATA_BITS bits.
int SetBitStream(int nIndex, uint16_t wData, int ncData, unsigned char *byDataCodeWord);

// Bits that a segment of ncData text bytes in mode nMode occupies.
int GetBitLength(unsigned char nMode, int ncData, int nVerGroup);

// Writes one segment of `length` text bytes (a Kanji segment counts its
// bytes, two per character) at bit `pos`; -1 when it does not fit the stream.
// A count too large for its indicator keeps only the indicator's low bits;
// CountFits tells whether it fits.
bool CountFits(unsigned char mode, int length, int group);
int WriteSegment(int pos, unsigned char mode, const unsigned char *data, int length, int group,
                 unsigned char *stream, int capacityBits);

// Largest ECI assignment number (ISO/IEC 18004 7.4.2.2: three bytes).
constexpr int ECI_ASSIGNMENT_MAX = 999999;
// Writes an ECI header in the family's form (ISO/IEC 18004 7.4.2: mode 0111
// in QR Code) and the assignment number in 8, 16 or 24 bits. Returns the new
// bit position, or -1 (also for a family without ECI).
int WriteEciHeader(const EciForm &form, int pos, int eci, unsigned char *stream, int capacityBits);
// Bits of that header.
int EciHeaderBits(const EciForm &form, int eci);

// A segment list over caller-owned arrays: segment k has mode[k] and covers
// length[k] text bytes, those after segments 0 .. k-1.
struct SegmentList {
    int *length;
    unsigned char *mode;
    int count;
    int capacity; // entries of both arrays
};

// Classifies the text into runs of one character class and merges them by
// the two greedy passes of EncodeData. Returns 0 when the text has more runs
// than the list holds (far more than any symbol holds).
int BuildMergedSegments(const unsigned char *text, int length, int group, SegmentList &list);

// Writes every segment of the list into a zeroed stream; returns the bit
// count or -1.
int WriteSegmentList(const unsigned char *text, const SegmentList &list, int group,
                     unsigned char *stream, int capacityBits);

// Record entries: build the merged list into the arrays given, write the
// stream, leave m_ncDataBlock and m_ncDataCodeWordBit in the record.
int EncodeSourceData(const char *lpsSource, int ncLength, int nVerGroup, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord);
// Smallest version 1..8 whose capacity at m_nLevel holds the stream, or 0.
int GetEncodeVersion(const char *lpsSource, int ncLength, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord);

// Shortest segmentation (qr_segment_optimal.cpp): qr_segment_plan.h, included above.

// ---------------------------------------------------------------------------
// Terminator and pad codewords (qr_padding.cpp)
// ---------------------------------------------------------------------------

// Closes a stream of `bits` bits (zero behind them) with the terminator of
// terminatorBits 0 bits (4 in QR Code; shortened where the capacity ends
// sooner) and fills the data codewords up to `capacity` with the pad
// codewords 236, 17 (ISO/IEC 18004 7.4.9, 7.4.10). Returns the bit count after
// the terminator.
int TerminateAndPad(unsigned char *stream, int bits, int capacity, int terminatorBits);

// ---------------------------------------------------------------------------
// Error correction and interleaving (qr_error_correction.cpp)
// ---------------------------------------------------------------------------

extern const unsigned char byExpToInt[256];
extern const unsigned char byIntToExp[256];
// Generator polynomials by error correction count n (null where none exists).
extern const unsigned char *const byRSExp[69];

// The n error correction codewords of a block of d data codewords, in the
// order in which they follow the data (n one of the counts with a generator).
void ReedSolomonRemainder(const unsigned char *data, int d, int n, unsigned char *ecc);

// Replaces the d data codewords at the start of lpbyRSWork by the n error
// correction codewords of the block; bytes n to d + n - 1 become 0.
void GetRSCodeWord(unsigned char *lpbyRSWork, int ncDataCodeWord, int ncRSCodeWord);

// Splits the data codewords of a version and level into blocks, computes each
// block's error correction codewords in `rsWork` (at least 30 bytes) and
// writes the final interleaved sequence of ncTotalWords codewords to `out`
// (ISO/IEC 18004 7.6).
void InterleaveCodewords(const VersionEntry &row, int level, const unsigned char *data,
                         unsigned char *out, unsigned char *rsWork);

// ---------------------------------------------------------------------------
// Symbol layout (qr_symbol_layout.cpp)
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

void ClearModules(ModuleView v);
void DrawFinder(ModuleView v, int x, int y);
void DrawAlignment(ModuleView v, int x, int y);
void DrawVersionInfo(ModuleView v, int version);
// Finders, separators, reserved format area, version information, alignment
// and timing patterns of the version whose width the view has.
void DrawFunctionPatterns(ModuleView v, int version);
// Lays `count` codewords along the two-column zigzag (ISO/IEC 18004 7.7.3).
void PlaceCodewords(ModuleView v, const unsigned char *codewords, int count);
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

// Sets MODULE_MASKED of every free module from MODULE_DATA and mask 0..7
// (other numbers act as 7).
void ApplyMask(ModuleView v, int mask);
// The 15-bit format word of a level and mask (ISO/IEC 18004 7.9).
int FormatWordOf(int level, int mask);

// Where bit k (0 to 14) of the format word lies in a symbol of width w
// (ISO/IEC 18004 7.9.1). The first copy runs down column 8 past the timing
// module, then leftward along row 8 past column 6; the second runs leftward
// along row 8 from column w - 1 (bits 0 to 7), then down column 8 from row
// w - 7 (bits 8 to 14). The module (8, w - 8) beside it is always dark.
struct ModulePosition {
    int x, y;
};
constexpr ModulePosition FormatFirstCopy(int k) {
    return k < 6    ? ModulePosition{8, k}
           : k < 8  ? ModulePosition{8, k + 1}
           : k == 8 ? ModulePosition{7, 8}
                    : ModulePosition{14 - k, 8};
}
constexpr ModulePosition FormatSecondCopy(int w, int k) {
    return k < 8 ? ModulePosition{w - 1 - k, 8} : ModulePosition{8, w - 15 + k};
}
constexpr ModulePosition FormatDarkModule(int w) {
    return ModulePosition{8, w - 8};
}
// Format information of the level and mask (ISO/IEC 18004 7.9).
void DrawFormatInfo(ModuleView v, int level, int mask);
// Reduces every module to 1 (dark) or 0.
void FinishModules(ModuleView v);

// Record entries.
void SetFunctionModule(ModuleMatrix byModuleData);
void SetFinderPattern(int x, int y, ModuleMatrix byModuleData);
void SetAlignmentPattern(int x, int y, ModuleMatrix byModuleData);
void SetVersionPattern(ModuleMatrix byModuleData);
void SetCodeWordPattern(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord);
void SetMaskingPattern(int nPatternNo, ModuleMatrix byModuleData);
void SetFormatInfoPattern(int nPatternNo, ModuleMatrix byModuleData);

// ---------------------------------------------------------------------------
// Mask penalty and choice (qr_mask_choice.cpp)
// ---------------------------------------------------------------------------

// 64-bit words of scratch that ScorePenalty, ChooseMask and BuildMatrix need
// for a width: the free and dark planes of the layout, a set of
// ceil(width / 64) words per column each, and a work area of 64 words
// (LayoutScratchWords of qr_layout.h).
constexpr size_t PenaltyScratchWords(int width) {
    return static_cast<size_t>(2 * width) * static_cast<size_t>((width + 63) / 64) + 64;
}

// Penalty of the symbol in the view (runs, 2 x 2 blocks, finder-like
// patterns, balance), using `scratch` of PenaltyScratchWords(width) words.
int ScorePenalty(ModuleView v, uint64_t *scratch);

// The mask (0 to 7) of lowest penalty for the symbol in the view, whose
// function patterns and codewords are in place and whose format area is
// reserved light; the first on ties. The matrix is not changed.
int ChooseMask(ModuleView v, int level, uint64_t *scratch);

// Builds the finished symbol in the view from the codewords, with the bit
// engine of qr_layout.h: function patterns, placement, the mask (mask 0..7,
// or -1 for the one of lowest penalty, the first on ties) with its format
// information, every module 0 or 1. Returns the mask applied, or -1 without
// writing for a view, version or mask out of range. The planes at the start
// of `scratch` (2 * width * ceil(width / 64) words) must not overlap the
// codewords; its work area behind them is first written once all are placed.
int BuildMatrix(ModuleView v, int version, int level, int mask, const unsigned char *codewords,
                int count, uint64_t *scratch);

// Record entries.
int CountPenalty(const ModuleMatrix byModuleData);
void FormatModule(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord);

// ---------------------------------------------------------------------------
// Packing (qr_packing.cpp)
// ---------------------------------------------------------------------------

// Packs the finished square (modules 0 or 1) row by row from the most
// significant bit of bitmap[0]: bit y * width + x is module (x, y). Writes
// exactly ceil(width^2 / 8) bytes.
void PackModules(ModuleView v, unsigned char *bitmap);

} // namespace qrenc

#endif // QR_ENCODE_INTERNAL_H
