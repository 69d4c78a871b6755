// Character classes of the data stage: the one table that says, for every
// byte, which modes can take it as a character of its own, its role in a
// Shift JIS double-byte character and its alphanumeric value (ISO/IEC 18004
// 7.3, 7.4.4, 7.4.6, 7.4.8). The shortest segmentation classifies with it,
// the segment writer reads its values, and the record's AlphabetToBinaly and
// IsAlphabetData read it too (qr_char_class.cpp, legacy/qr_greedy_merge.cpp).
#ifndef QR_CHAR_CLASS_H
#define QR_CHAR_CLASS_H

#include "qr_data.h"

#include <cstdint>

namespace qrenc {

// Classes of a character, numbered as the mode that encodes it most densely.
enum CharClass : uint8_t {
    CLASS_DIGIT = MODE_NUMERAL,
    CLASS_ALNUM = MODE_ALPHABET, // alphanumeric set, not a digit
    CLASS_BYTE = MODE_8BIT,      // byte mode only
    CLASS_KANJI = MODE_KANJI,    // a Shift JIS character of the Kanji mode's ranges
    CLASS_DOUBLE = 4,            // alphanumeric written as two characters ('%' under FNC1)
    CLASS_START = 5,             // before the first run
};

// The alphanumeric set of ISO/IEC 18004 Table 5, each character at the index
// of its value: the set's one source.
constexpr char kAlnumSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
constexpr int ALNUM_SET_SIZE = sizeof kAlnumSet - 1; // 45
// The value AlphabetToBinaly gives a byte outside the set: that of ':'.
constexpr unsigned char ALNUM_OUTSIDE = ALNUM_SET_SIZE - 1;

// Shift JIS double-byte characters: a lead byte 0x81-0x9F or 0xE0-0xFC and a
// trail byte 0x40-0x7E or 0x80-0xFC. Kanji mode takes those of 0x8140-0x9FFC
// and 0xE040-0xEBBF (ISO/IEC 18004 7.4.6), whose values follow by
// subtracting 0x8140 or 0xC140.
struct ByteRange {
    int first, last;
};
constexpr ByteRange kSjisLead[2] = {{0x81, 0x9F}, {0xE0, 0xFC}};
constexpr ByteRange kSjisTrail[2] = {{0x40, 0x7E}, {0x80, 0xFC}};
struct KanjiRange {
    int first, last, base; // characters first..last, value (c - base) folded
};
constexpr KanjiRange kKanjiRanges[2] = {{0x8140, 0x9FFC, 0x8140}, {0xE040, 0xEBBF, 0xC140}};

// Only the last lead byte of the Kanji ranges has a trail limit of its own:
// every other lead of them takes all the trail bytes of Shift JIS.
static_assert(kKanjiRanges[0].first % 256 == kSjisTrail[0].first &&
                  kKanjiRanges[0].last % 256 == kSjisTrail[1].last &&
                  kKanjiRanges[1].first % 256 == kSjisTrail[0].first &&
                  kKanjiRanges[0].first / 256 == kSjisLead[0].first &&
                  kKanjiRanges[0].last / 256 == kSjisLead[0].last &&
                  kKanjiRanges[1].first / 256 == kSjisLead[1].first,
              "the Kanji ranges begin and end on Shift JIS's lead and trail bounds");
constexpr int KANJI_LAST_LEAD = kKanjiRanges[1].last / 256;       // 0xEB
constexpr int KANJI_LAST_LEAD_TRAIL = kKanjiRanges[1].last % 256; // 0xBF

// Kanji value of ISO/IEC 18004 7.4.6: subtract the range's base, then high
// byte x 0xC0 + low byte, a 13-bit value.
// Any other argument takes the second base, on 16 bits.
constexpr uint16_t KanjiValue(uint16_t wc) {
    if (wc >= kKanjiRanges[0].first && wc <= kKanjiRanges[0].last) {
        wc = static_cast<uint16_t>(wc - kKanjiRanges[0].base);
    } else {
        wc = static_cast<uint16_t>(wc - kKanjiRanges[1].base);
    }
    return static_cast<uint16_t>(((wc >> 8) * 0xC0) + (wc & 0xFF));
}
static_assert(KanjiValue(kKanjiRanges[0].first) == 0 && KanjiValue(kKanjiRanges[0].last) == 5948 &&
                  KanjiValue(kKanjiRanges[1].first) == 5952 &&
                  KanjiValue(kKanjiRanges[1].last) == 8191,
              "the two ranges fold into 13 bits (ISO/IEC 18004 7.4.6)");

// Flags of a byte: its class as a character of its own (bits 0-2), and its
// roles in a Shift JIS double-byte character.
constexpr uint8_t FLAG_CLASS = 0x07;
constexpr uint8_t FLAG_LEAD = 0x08;       // lead byte (kSjisLead)
constexpr uint8_t FLAG_KANJI_LEAD = 0x10; // lead of the Kanji ranges: 0x81-0x9F, 0xE0-0xEB
constexpr uint8_t FLAG_TRAIL = 0x20;      // trail byte (kSjisTrail)
// Bytes whose class FNC1 changes (see ByteClass): GS, and both GS and '%',
// which alphanumeric mode then writes with a leading '%'.
constexpr uint8_t FLAG_FNC1_GS = 0x40;
constexpr uint8_t FLAG_PERCENT_FIRST = 0x80;

// Under FNC1 (ISO/IEC 18004 7.4.8) byte 0x1D (GS) stands for FNC1 and is
// written as '%' in alphanumeric mode, and a literal '%' as '%%'.
constexpr unsigned char GS = 0x1D;
constexpr unsigned char PERCENT = '%';

// Values of the alphanumeric set are kept from GS (0x1D) to its last
// character ('Z', 0x5A) only.
constexpr int ALNUM_FIRST = GS;
constexpr int ALNUM_LAST = 0x5A;

struct ByteTable {
    uint8_t flags[256];
    uint8_t alnumValue[ALNUM_LAST - ALNUM_FIRST + 1]; // of byte ALNUM_FIRST + i
};

constexpr bool InRanges(const ByteRange (&r)[2], int b) {
    return (b >= r[0].first && b <= r[0].last) || (b >= r[1].first && b <= r[1].last);
}

// Flags and alphanumeric values of every byte, from the sources above (GS
// has the value of '%', which stands for it under FNC1).
constexpr ByteTable MakeByteTable() {
    ByteTable t{};
    for (int b = 0; b < 256; ++b) {
        uint8_t f = CLASS_BYTE;
        if (InRanges(kSjisLead, b)) {
            f |= FLAG_LEAD;
        }
        if ((b >= kKanjiRanges[0].first / 256 && b <= kKanjiRanges[0].last / 256) ||
            (b >= kKanjiRanges[1].first / 256 && b <= KANJI_LAST_LEAD)) {
            f |= FLAG_KANJI_LEAD;
        }
        if (InRanges(kSjisTrail, b)) {
            f |= FLAG_TRAIL;
        }
        t.flags[b] = f;
    }
    for (int v = 0; kAlnumSet[v] != '\0'; ++v) {
        const auto b = static_cast<unsigned char>(kAlnumSet[v]);
        t.flags[b] =
            static_cast<uint8_t>((t.flags[b] & ~FLAG_CLASS) | (v < 10 ? CLASS_DIGIT : CLASS_ALNUM));
        t.alnumValue[b - ALNUM_FIRST] = static_cast<uint8_t>(v);
    }
    t.alnumValue[GS - ALNUM_FIRST] = t.alnumValue[PERCENT - ALNUM_FIRST];
    t.flags[GS] |= FLAG_FNC1_GS | FLAG_PERCENT_FIRST;
    t.flags[PERCENT] |= FLAG_PERCENT_FIRST;
    return t;
}

// The table (qr_char_class.cpp): one object in the library, which every
// object that reads it shares. A compile-time use computes MakeByteTable().
extern const ByteTable kCharClasses;

// The tests on a byte or a pair: of internal linkage in each object that
// includes them, so that the compiler sees all of an object's calls and sizes
// the planner's loops as it would with them in its own file.
namespace {

// Whether a byte is of the alphanumeric set (digits included).
inline bool IsAlnumByte(unsigned char b) {
    return (kCharClasses.flags[b] & FLAG_CLASS) <= CLASS_ALNUM;
}

// Value of a character of the alphanumeric set (or of GS: that of '%').
inline unsigned AlnumValue(unsigned char b) {
    return kCharClasses.alnumValue[b - ALNUM_FIRST];
}

// True when the bytes form a Shift JIS double-byte character.
inline bool IsPair(unsigned char lead, unsigned char trail) {
    return (kCharClasses.flags[lead] & FLAG_LEAD) && (kCharClasses.flags[trail] & FLAG_TRAIL);
}

// True when the bytes form a Shift JIS character that Kanji mode encodes
// (kKanjiRanges).
inline bool IsKanjiChar(unsigned char lead, unsigned char trail) {
    return (kCharClasses.flags[lead] & FLAG_KANJI_LEAD) &&
           (kCharClasses.flags[trail] & FLAG_TRAIL) &&
           (lead != KANJI_LAST_LEAD || trail <= KANJI_LAST_LEAD_TRAIL);
}

// Class of the byte at j (j < n) as a character of its own. Under FNC1 '%' is
// of CLASS_DOUBLE and GS alphanumeric, except a GS right before a GS or a '%',
// a byte only: written as '%' in alphanumeric mode it would read back with the
// '%' after it as a literal '%'.
inline unsigned ByteClass(bool fnc1, const unsigned char *t, int n, int j) {
    const uint8_t f = kCharClasses.flags[t[j]];
    if (fnc1 && (f & FLAG_PERCENT_FIRST)) {
        if (!(f & FLAG_FNC1_GS)) {
            return CLASS_DOUBLE;
        }
        return j + 1 < n && (kCharClasses.flags[t[j + 1]] & FLAG_PERCENT_FIRST) ? CLASS_BYTE
                                                                                : CLASS_ALNUM;
    }
    return f & FLAG_CLASS;
}

// Class of the character at i (i < n) and its bytes.
inline unsigned ClassAt(bool fnc1, const unsigned char *t, int n, int i, bool kanji, int *bytes) {
    const uint8_t f = kCharClasses.flags[t[i]];
    if (kanji && (f & FLAG_LEAD) && i + 1 < n && IsPair(t[i], t[i + 1])) {
        *bytes = 2;
        return IsKanjiChar(t[i], t[i + 1]) ? CLASS_KANJI : CLASS_BYTE;
    }
    *bytes = 1;
    return ByteClass(fnc1, t, n, i);
}

} // namespace

// The record's names for the values (qr_char_class.cpp): AlphabetToBinaly
// gives a byte outside the set ALNUM_OUTSIDE; KanjiToBinaly is KanjiValue.
unsigned char AlphabetToBinaly(int c);
uint16_t KanjiToBinaly(uint16_t wc);

} // namespace qrenc

#endif // QR_CHAR_CLASS_H
