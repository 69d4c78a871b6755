// Stage contracts of the data side of the encoder: the version table's row
// type and the choice of version (qr_version_choice.cpp), data encoding
// (the character sets' values, the bit writer, the segment and ECI writers:
// qr_data_encoding.cpp), terminator and pad codewords (qr_padding.cpp). Every
// function gets what it reads and writes through its parameters. The
// shortest segmentation has its own header, qr_segment_plan.h; the
// description of a family qr_symbol.h; error correction ecc/qr_ecc.h.
#ifndef QR_DATA_H
#define QR_DATA_H

#include "qr_data_modes.h"
#include "qr_encode.h"
#include "qr_segment_plan.h"
#include "qr_symbol.h"

#include <cstddef>
#include <cstdint>

namespace qrenc {

// ---------------------------------------------------------------------------
// Version table and version choice (qr_version_choice.cpp)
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

// Smallest version from minVersion to maxVersion of the family that offers
// the level and whose data capacity holds `bits` bits, or 0.
int SmallestVersion(const SymbolDescription &d, int bits, int level, int minVersion,
                    int maxVersion);

// Most text bytes that any mode can put into `bits` data bits of a version
// with these data modes: numeric mode packs the most (3 digits in 10 bits), so
// a longer text can never fit. `bits` below 65,536 (any symbol's capacity).
int MaxTextBytes(int bits, const ModeBits &modes);

// ---------------------------------------------------------------------------
// Data encoding (qr_data_encoding.cpp)
// ---------------------------------------------------------------------------
// The character sets' values and the bit writer; writing segments into the data bit
// stream (mode indicator, count indicator, data bits, ISO/IEC 18004 7.4).

// Bits of QR Code's mode indicator (ISO/IEC 18004 Table 2).
constexpr int MODE_INDICATOR_BITS = 4;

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

unsigned char AlphabetToBinaly(int c);
uint16_t KanjiToBinaly(uint16_t wc);

// Appends the low ncData (0 to 16) bits of wData at bit nIndex of a stream of
// capacityBits bits whose bytes behind nIndex are 0. Returns the new bit
// count, or -1 (sticky: nIndex -1 gives -1) when the bits do not fit.
int WriteBits(int nIndex, uint32_t wData, int ncData, unsigned char *stream, int capacityBits);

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

// Shortest segmentation (qr_segment_optimal.cpp): qr_segment_plan.h, included above.
// The one tail of the pipeline (qr_pipeline.cpp): qr_pipeline.h.

// ---------------------------------------------------------------------------
// Terminator and pad codewords (qr_padding.cpp)
// ---------------------------------------------------------------------------

// Closes a stream of `bits` bits (zero behind them) with the terminator of
// terminatorBits 0 bits (4 in QR Code; shortened where the capacity ends
// sooner) and fills the data codewords up to `capacity` with the pad
// codewords 236, 17 (ISO/IEC 18004 7.4.9, 7.4.10). Returns the bit count after
// the terminator.
// Moves the error correction codewords 4 bits forward onto the low nibble of
// the last data codeword (`data` of them), which has 4 bits (Micro QR M1 and
// M3): the modules then carry one stream of 8 * total - 4 bits.
void CloseHalfCodeword(unsigned char *codewords, int data, int total);
int TerminateAndPad(unsigned char *stream, int bits, int capacity, int terminatorBits,
                    bool halfWord = false);

} // namespace qrenc

#endif // QR_DATA_H
