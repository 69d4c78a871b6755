// The encoder record of the qr program's interface and the entries named
// after it (qr_core.cpp, the adapter): the record's fields, `g_state`, and the
// entries that read and write it. Nothing else in the library includes this
// header; tests reach the record through it.
#ifndef QR_RECORD_H
#define QR_RECORD_H

#include "qr_encode.h"

namespace qrenc {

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

// Record entries: build the merged list into the arrays given, write the
// stream, leave m_ncDataBlock and m_ncDataCodeWordBit in the record.
int EncodeSourceData(const char *lpsSource, int ncLength, int nVerGroup, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord);
// Smallest version 1..8 whose capacity at m_nLevel holds the stream, or 0.
int GetEncodeVersion(const char *lpsSource, int ncLength, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord);

// Layout entries over the record's matrix, with the width, version, level,
// codeword count and mask the record holds (ISO/IEC 18004 7.7 to 7.9): the
// byte forms of qr_encode_internal.h on m_byModuleData.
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

#endif // QR_RECORD_H
