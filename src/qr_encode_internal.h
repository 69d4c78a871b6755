// Internal declarations of the QR Code encoder, shared by its stages and by the
// tests. Not installed: the public interface is qr_encode.h alone.
//
// Data flows between the stages through the one encoder record `g_state`:
// each stage reads what the stage before it left there.
#ifndef QR_ENCODE_INTERNAL_H
#define QR_ENCODE_INTERNAL_H

#include "qr_encode.h"

#include <cstdint>

namespace qrenc {

// ---------------------------------------------------------------------------
// Encoder state and version table (core and tables: qr_core.cpp)
// ---------------------------------------------------------------------------

// One Reed-Solomon block group of a version and level.
struct BlockGroup {
    int32_t ncBlocks;     // number of blocks in the group
    int32_t ncBlockWords; // codewords per block, data and error correction
    int32_t ncBlockData;  // data codewords per block
};

// One row of the version table: 37 consecutive int32 values.
struct VersionEntry {
    int32_t nVersion;
    int32_t ncTotalWords;   // data and error correction codewords
    int32_t ncDataWords[4]; // data capacity by level index
    int32_t ncAlignPos;     // used entries of nAlignPos
    int32_t nAlignPos[6];   // alignment coordinates other than 6, ascending
    BlockGroup blockGroup1[4];
    BlockGroup blockGroup2[4];
};

// Rows 0 (no version) to 8, indexed by the version number.
extern const VersionEntry QR_VersonInfo[QR_MAX_VERSION + 1];

// Size of the final codeword buffer (only the first m_ncAllCodeWord are used).
constexpr int QR_ALL_CODEWORD_BYTES = 3724;

// The encoder's working record: one instance of static storage, zero at start.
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

// The module matrix as the layout functions take it: [x][y], stride 49.
using ModuleMatrix = unsigned char[QR_MAX_WIDTH][QR_MAX_WIDTH];

// Smaller of two ints.
int min(int a, int b);

// Toggles bit `pos` (counted from 1) of a packed bitmap when `fill` is non-zero.
void putBitToPos(unsigned int pos, int fill, unsigned char *bitmap);

// ---------------------------------------------------------------------------
// Data encoding (qr_data_encoding.cpp)
// ---------------------------------------------------------------------------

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

// Appends the low ncData bits of wData at bit nIndex; returns the new bit
// count, or -1 (sticky) when nIndex is -1 or the append would pass
// QR_MAX_DATA_BITS.
int SetBitStream(int nIndex, uint16_t wData, int ncData, unsigned char *byDataCodeWord);

// Bits that a segment of ncData text bytes in mode nMode occupies.
int GetBitLength(unsigned char nMode, int ncData, int nVerGroup);

// Builds the optimised segment list and writes the data bit stream. Returns 1,
// or 0 when the stream cannot be written (m_ncDataCodeWordBit is then -1).
int EncodeSourceData(const char *lpsSource, int ncLength, int nVerGroup, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord);

// Smallest version 1..8 whose capacity at m_nLevel holds the stream, or 0.
int GetEncodeVersion(const char *lpsSource, int ncLength, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord);

// ---------------------------------------------------------------------------
// Error correction (qr_error_correction.cpp)
// ---------------------------------------------------------------------------

extern const unsigned char byExpToInt[256];
extern const unsigned char byIntToExp[256];
// Generator polynomials by error correction count n (null where none exists).
extern const unsigned char *const byRSExp[69];

// Replaces the d data codewords at the start of lpbyRSWork by the n error
// correction codewords of the block.
void GetRSCodeWord(unsigned char *lpbyRSWork, int ncDataCodeWord, int ncRSCodeWord);

// ---------------------------------------------------------------------------
// Symbol layout (qr_symbol_layout.cpp)
// ---------------------------------------------------------------------------

// Module byte flags.
constexpr unsigned char MODULE_FUNCTION = 0x20;
constexpr unsigned char MODULE_FUNCTION_DARK = 0x10;
constexpr unsigned char MODULE_DATA = 0x02;
constexpr unsigned char MODULE_MASKED = 0x01;

void SetFunctionModule(ModuleMatrix byModuleData);
void SetFinderPattern(int x, int y, ModuleMatrix byModuleData);
void SetAlignmentPattern(int x, int y, ModuleMatrix byModuleData);
void SetVersionPattern(ModuleMatrix byModuleData);
void SetCodeWordPattern(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord);
void SetMaskingPattern(int nPatternNo, ModuleMatrix byModuleData);
void SetFormatInfoPattern(int nPatternNo, ModuleMatrix byModuleData);
int CountPenalty(const ModuleMatrix byModuleData);
void FormatModule(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord);

} // namespace qrenc

#endif // QR_ENCODE_INTERNAL_H
