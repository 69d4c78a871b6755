// Independent references for the tests of qr_encode, written from the rules
// of ISO/IEC 18004 and sharing no code with the encoder:
// - the symbol geometry and the error correction table (table 9), from which
//   the codeword counts, block structures and character capacities follow;
// - the shortest segmentation, as a dynamic program over segment boundaries;
// - a reader of the data bit stream (the inverse of the encoder's writer);
// - a strict check of a finished symbol: the support reader's codewords
//   split into blocks by the table here, every block a Reed-Solomon codeword,
//   the data read back to the text, terminator and pad codewords exact.
#ifndef QR_TESTS_FULL_RANGE_REFERENCE_H
#define QR_TESTS_FULL_RANGE_REFERENCE_H

#include "qr_encode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fullrange {

constexpr int kLevels[] = {LEVEL_L, LEVEL_M, LEVEL_Q, LEVEL_H};
extern const char *const kLevelNames[4];

// ---------------------------------------------------------------------------
// Symbol geometry and error correction
// ---------------------------------------------------------------------------

int Width(int version);
// Count-indicator group: 0 for versions 1-9, 1 for 10-26, 2 for 27-40.
int GroupOf(int version);
// Modules left for data and error correction codewords: the square less
// the finder patterns with separators, timing patterns, format and version
// information, the dark module and the alignment patterns.
int DataModules(int version);
// Number of alignment pattern centre coordinates in each direction (6
// included): 0 for version 1, else version / 7 + 2.
int AlignmentCount(int version);
// Reed-Solomon blocks and error correction codewords per block of a version
// and level (ISO/IEC 18004 table 9).
int BlockCount(int version, int level);
int EccPerBlock(int version, int level);
// Codewords: all of them (DataModules / 8) and the data codewords (all less
// the error correction codewords of every block).
int TotalCodewords(int version);
int DataCodewords(int version, int level);

// ---------------------------------------------------------------------------
// Modes and segmentation
// ---------------------------------------------------------------------------

enum Mode { NUMERIC = 0, ALPHANUMERIC = 1, BYTE = 2, KANJI = 3 };

// Width of the character count indicator of a mode in a group.
int CountBits(Mode mode, int group);
// Bits of one segment of `chars` characters (Kanji: characters, not bytes)
// with its mode and count indicators.
int SegmentBits(Mode mode, int chars, int group);
// Bits of an ECI header for an assignment number.
int EciBits(int eci);

bool IsDigit(unsigned char c);
bool IsAlphanumeric(unsigned char c);
bool IsKanjiPair(unsigned char lead, unsigned char trail);

// A Shift JIS double-byte character: lead byte 0x81-0x9F or 0xE0-0xFC, trail
// byte 0x40-0x7E or 0x80-0xFC.
bool IsShiftJisCharacter(unsigned char lead, unsigned char trail);

// The fewest bits of any split of `text` into segments, with the count
// indicators of `group`; segments whose count does not fit their indicator
// are not allowed. With `kanji` the text is Shift JIS read left to right: no
// segment splits a double-byte character, and Kanji segments hold those of
// the Kanji ranges; without, there are no Kanji segments. -1 when none exists.
int ShortestBits(const std::string &text, int group, bool kanji);

// Most characters of one mode that fit the data capacity of a version and
// level in a single segment.
int Capacity(int version, int level, Mode mode);

// `count` characters of one mode that the shortest segmentation keeps as a
// single segment of that mode: digits; alphanumeric characters other than
// digits; lower-case letters; Shift JIS Kanji pairs. Kanji count characters.
std::string TextOfMode(Mode mode, int count);

// The version that qr_encode must choose: the smallest from minVersion to
// maxVersion whose data capacity at the level holds the ECI header (eci >= 0)
// and the shortest segmentation for the version's group; 0 when none holds it.
// *bits receives the stream length in that version.
int ExpectedVersion(const std::string &text, int level, int minVersion, int maxVersion, bool kanji,
                    int eci, int *bits);

// ---------------------------------------------------------------------------
// Data bit stream and symbol checks
// ---------------------------------------------------------------------------

struct StreamReading {
    std::string problem;     // empty when the stream is well formed
    std::string bytes;       // the text: numeric, alphanumeric and byte data as
                             // bytes, Kanji as Shift JIS pairs
    std::vector<int> ecis;   // ECI assignment numbers in order
    int dataBits = 0;        // bits before the terminator
    std::vector<Mode> modes; // mode of each segment
};

// Reads a data bit stream of `dataCodewords` codewords written for a
// version of `group`, and checks the terminator and the pad codewords.
StreamReading ReadStream(const std::vector<uint8_t> &data, int group);

// A symbol from qr_encode and the facts to check it against.
struct Expected {
    int version = 0;
    int level = -1;
    int mask = -1; // -1: any
};

// Reads the symbol with the strict reader and checks it: well-formed
// function patterns, format and version information for the version, the
// level and the mask; every block a Reed-Solomon codeword; the data stream
// well formed. Returns the stream (problem set on the first fault found).
StreamReading CheckSymbol(const unsigned char *bitmap, int width, const Expected &expected);

// ---------------------------------------------------------------------------
// Calling qr_encode
// ---------------------------------------------------------------------------

struct Encoding {
    int result = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap; // QR_BITMAP_BYTES(max_version) bytes
};

// Options with every field given.
qr_options Options(int level, int minVersion = 1, int maxVersion = QR_VERSION_MAX_FULL,
                   int mask = QR_MASK_AUTO, int kanji = QR_KANJI_OFF, int eci = QR_ECI_NONE,
                   int boost = 0);

// Calls qr_encode with a workspace of exactly QR_WORKSPACE_BYTES(max_version)
// bytes and a bitmap of QR_BITMAP_BYTES(max_version) bytes pre-filled with a
// non-zero pattern; the text is passed from a heap block of its exact size.
Encoding Encode(const qr_options &options, const std::string &text);

// Writes `text` with hex escapes for failure messages.
std::string Show(const std::string &text);

} // namespace fullrange

#endif // QR_TESTS_FULL_RANGE_REFERENCE_H
