// Stage contracts of the data side of the encoder: the version table's row
// type and the choice of version (qr_version_choice.cpp), the segment and ECI
// writers (qr_segment_writer.cpp), terminator and pad codewords
// (qr_padding.cpp). Every function gets what it reads and writes through its
// parameters. Beside it: the bit writer (qr_bit_writer.h), the character
// classes (qr_char_class.h), the shortest segmentation (qr_segment_plan.h),
// the description of a family (qr_symbol.h); error correction ecc/qr_ecc.h.
#ifndef QR_DATA_H
#define QR_DATA_H

#include "qr_bit_writer.h"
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
// Segments and ECI (qr_segment_writer.cpp)
// ---------------------------------------------------------------------------
// Writing segments into the data bit stream (mode indicator, count indicator,
// data bits, ISO/IEC 18004 7.4) through the one bit writer (qr_bit_writer.h).

// Segment mode codes.
constexpr unsigned char MODE_NUMERAL = 0;
constexpr unsigned char MODE_ALPHABET = 1;
constexpr unsigned char MODE_8BIT = 2;
constexpr unsigned char MODE_KANJI = 3;

// Bits of QR Code's mode indicator (ISO/IEC 18004 Table 2), from its modes.
constexpr int MODE_INDICATOR_BITS = kQrModeBits[0].indicatorBits;

// Writes one segment of `length` text bytes (a Kanji segment counts its
// bytes, two per character; its odd last byte is not written) in QR Code's
// form for the count-indicator group (versions 1-9, 10-26, 27-40) at bit
// `pos`; -1 when it does not fit the stream or `pos` is -1. A count too large
// for its indicator keeps only the indicator's low bits; CountFits tells
// whether it fits. The record's segment list is written with it.
bool CountFits(unsigned char mode, int length, int group);
int WriteSegment(int pos, unsigned char mode, const unsigned char *data, int length, int group,
                 unsigned char *stream, int capacityBits);

// Largest ECI assignment number (ISO/IEC 18004 7.4.2.2: three bytes).
constexpr int ECI_ASSIGNMENT_MAX = 999999;
// Writes an ECI header in the family's form (ISO/IEC 18004 7.4.2: mode 0111
// in QR Code) and the assignment number in 8, 16 or 24 bits: a family with
// ECI (form.indicatorBits > 0), 0 <= eci <= ECI_ASSIGNMENT_MAX, and room for
// EciHeaderBits, all checked by the caller.
void PutEciHeader(BitWriter &w, const EciForm &form, int eci);
// Bits of that header.
int EciHeaderBits(const EciForm &form, int eci);

// Shortest segmentation (qr_segment_planner.cpp): qr_segment_plan.h, included above.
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
