// The parts of the library that only EncodeData and its named entries use:
// the record's version table, the greedy segment list and its bit lengths,
// SetBitStream, and the generator polynomials as tables with the Reed-Solomon
// entries over them. Only legacy/ includes this header (and the tests); the
// engine's stages never refer to it.
#ifndef QR_LEGACY_H
#define QR_LEGACY_H

#include "qr_char_class.h"
#include "qr_data.h"

#include <cstdint>

namespace qrenc {

// Version table (qr_version_info.cpp).
// Rows 0 (no version) to 40, indexed by the version number. EncodeData reads
// rows 1 to QR_MAX_VERSION only.
extern const VersionEntry QR_VersonInfo[QR_VERSION_MAX_FULL + 1];

// Character classes of the greedy merge: 1 for a byte of numeric or
// alphanumeric mode, a Shift JIS pair of Kanji mode; else 0.
int IsNumeralData(int c);
int IsAlphabetData(int c);
int IsKanjiData(int lead, int trail);

// Count-indicator widths by indicator group (versions 1-9, 10-26, 27-40),
// taken from kQrModeBits.
extern const int nIndicatorLenNumeral[3];
extern const int nIndicatorLenAlphabet[3];
extern const int nIndicatorLen8Bit[3];
extern const int nIndicatorLenKanji[3];

// Appends the low ncData (0 to 16) bits of wData at bit nIndex of the
// record's stream of QR_MAX_DATA_BITS bits, zero behind nIndex, through the
// bit writer. Returns the new bit count, or -1 (sticky: nIndex -1 gives -1)
// when the bits do not fit.
int SetBitStream(int nIndex, uint16_t wData, int ncData, unsigned char *byDataCodeWord);

// Bits that a segment of ncData text bytes in mode nMode occupies.
int GetBitLength(unsigned char nMode, int ncData, int nVerGroup);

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

// Generator polynomials by error correction count n (null where none exists),
// and the Reed-Solomon entries over them (qr_rs_tables.cpp).
extern const unsigned char *const byRSExp[69];
// The n error correction codewords of a block of d data codewords by byRSExp[n].
void ReedSolomonRemainder(const unsigned char *data, int d, int n, unsigned char *ecc);
// Replaces the d data codewords at the start of lpbyRSWork by the n error
// correction codewords of the block; bytes n to d + n - 1 become 0.
void GetRSCodeWord(unsigned char *lpbyRSWork, int ncDataCodeWord, int ncRSCodeWord);

} // namespace qrenc

#endif // QR_LEGACY_H
