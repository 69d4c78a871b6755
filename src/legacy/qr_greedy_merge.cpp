// The segment list of EncodeData: character classes, segment bit lengths,
// the two greedy merge passes over the runs of one character class, and the
// writer of the list; SetBitStream, the bit writer on the record's stream.
#include "qr_bit_writer.h"
#include "qr_char_class.h"
#include "qr_data.h"
#include "qr_legacy.h"

#include <cstring>

namespace qrenc {

// Character classes of the greedy merge (ISO/IEC 18004 7.3): beside the
// classification that reads them, so that it can inline them.
int IsNumeralData(int c) {
    c &= 0xFF;
    return c >= '0' && c <= '9' ? 1 : 0;
}

// The alphanumeric set, from the one character-class table.
int IsAlphabetData(int c) {
    return IsAlnumByte(static_cast<unsigned char>(c)) ? 1 : 0;
}

// Shift JIS characters in the ranges that Kanji mode encodes (kKanjiRanges:
// 0x8140-0x9FFC and 0xE040-0xEBBF) with a trail byte of at least 0x40, the
// least of Shift JIS; the record takes any such trail, 0x7F and 0xFD-0xFF
// included.
int IsKanjiData(int lead, int trail) {
    const int w = (lead & 0xFF) << 8 | (trail & 0xFF);
    const bool inRange = (w >= kKanjiRanges[0].first && w <= kKanjiRanges[0].last) ||
                         (w >= kKanjiRanges[1].first && w <= kKanjiRanges[1].last);
    return inRange && (trail & 0xFF) >= kSjisTrail[0].first ? 1 : 0;
}

// The record's count-indicator widths, by indicator group: those of QR Code's
// data modes (kQrModeBits), the one source.
const int nIndicatorLenNumeral[3] = {kQrModeBits[0].countBits[MODE_NUMERAL],
                                     kQrModeBits[1].countBits[MODE_NUMERAL],
                                     kQrModeBits[2].countBits[MODE_NUMERAL]};
const int nIndicatorLenAlphabet[3] = {kQrModeBits[0].countBits[MODE_ALPHABET],
                                      kQrModeBits[1].countBits[MODE_ALPHABET],
                                      kQrModeBits[2].countBits[MODE_ALPHABET]};
const int nIndicatorLen8Bit[3] = {kQrModeBits[0].countBits[MODE_8BIT],
                                  kQrModeBits[1].countBits[MODE_8BIT],
                                  kQrModeBits[2].countBits[MODE_8BIT]};
const int nIndicatorLenKanji[3] = {kQrModeBits[0].countBits[MODE_KANJI],
                                   kQrModeBits[1].countBits[MODE_KANJI],
                                   kQrModeBits[2].countBits[MODE_KANJI]};

// The record's bit writer over the one bit writer: a refused position or a
// field that does not fit gives -1 and writes nothing.
int SetBitStream(int nIndex, uint16_t wData, int ncData, unsigned char *byDataCodeWord) {
    if (nIndex < 0 || ncData < 0 || ncData > 16 || ncData > QR_MAX_DATA_BITS - nIndex) {
        return -1;
    }
    if (ncData > 0) { // none: the byte at a full stream's end is not read
        BitWriter w(byDataCodeWord, nIndex);
        w.PutField(wData & ((1U << ncData) - 1), ncData);
        w.Finish();
    }
    return nIndex + ncData;
}

int GetBitLength(unsigned char nMode, int ncData, int nVerGroup) {
    switch (nMode) {
    case MODE_NUMERAL: {
        int bits = MODE_INDICATOR_BITS + nIndicatorLenNumeral[nVerGroup] + 10 * (ncData / 3);
        if (ncData % 3 == 1) {
            bits += 4;
        } else if (ncData % 3 == 2) {
            bits += 7;
        }
        return bits;
    }
    case MODE_ALPHABET:
        return MODE_INDICATOR_BITS + nIndicatorLenAlphabet[nVerGroup] + 11 * (ncData / 2) +
               6 * (ncData % 2);
    case MODE_8BIT:
        return MODE_INDICATOR_BITS + nIndicatorLen8Bit[nVerGroup] + 8 * ncData;
    default: // MODE_KANJI: two bytes per character
        return MODE_INDICATOR_BITS + nIndicatorLenKanji[nVerGroup] + 13 * (ncData / 2);
    }
}

// Removes segment k by moving the ones behind it down one place.
static void RemoveSegment(int k, SegmentList &s) {
    const int count = s.count - k - 1;
    memmove(s.length + k, s.length + k + 1, sizeof(int) * static_cast<size_t>(count));
    memmove(s.mode + k, s.mode + k + 1, static_cast<size_t>(count));
    --s.count;
}

// Segment j takes in segment k (the one right after it).
static void TakeIn(int j, int k, SegmentList &s) {
    s.length[j] += s.length[k];
    RemoveSegment(k, s);
}

// Splits the text into maximal runs of one character class. Returns 0 when the
// text has more runs than the segment arrays hold: such a text is far beyond
// any symbol's capacity.
static int ClassifySegments(const unsigned char *text, int ncLength, SegmentList &s) {
    int i = 0;
    while (i < ncLength) {
        unsigned char mode;
        int bytes = 1;
        if (i < ncLength - 1 && IsKanjiData(text[i], text[i + 1])) {
            mode = MODE_KANJI;
            bytes = 2;
        } else if (IsNumeralData(text[i])) {
            mode = MODE_NUMERAL;
        } else if (IsAlphabetData(text[i])) {
            mode = MODE_ALPHABET;
        } else {
            mode = MODE_8BIT;
        }
        const int last = s.count - 1;
        if (last < 0 || s.mode[last] != mode) {
            if (s.count == s.capacity) {
                return 0;
            }
            s.mode[s.count] = mode;
            s.length[s.count] = 0;
            ++s.count;
        }
        s.length[s.count - 1] += bytes;
        i += bytes;
    }
    return 1;
}

// Merges neighbouring numeric and alphanumeric segments into alphanumeric mode
// where that is strictly shorter, unless moving the alphanumeric member into a
// neighbouring 8-bit segment costs no more.
static void MergeAlphanumeric(int g, SegmentList &s) {
    int i = 0;
    while (i < s.count - 1) {
        const unsigned char m0 = s.mode[i];
        const unsigned char m1 = s.mode[i + 1];
        if (!((m0 == MODE_NUMERAL && m1 == MODE_ALPHABET) ||
              (m0 == MODE_ALPHABET && m1 == MODE_NUMERAL))) {
            ++i;
            continue;
        }
        const int cost0 = GetBitLength(m0, s.length[i], g);
        const int cost1 = GetBitLength(m1, s.length[i + 1], g);
        const int merged = GetBitLength(MODE_ALPHABET, s.length[i] + s.length[i + 1], g);
        if (cost0 + cost1 <= merged) {
            ++i;
            continue;
        }
        const bool left = i > 0 && s.mode[i - 1] == MODE_8BIT &&
                          GetBitLength(MODE_8BIT, s.length[i - 1] + s.length[i], g) + cost1 <=
                              GetBitLength(MODE_8BIT, s.length[i - 1], g) + merged;
        const bool right = i + 2 < s.count && s.mode[i + 2] == MODE_8BIT &&
                           cost0 + GetBitLength(MODE_8BIT, s.length[i + 1] + s.length[i + 2], g) <=
                               GetBitLength(MODE_8BIT, s.length[i + 2], g) + merged;
        if (left) {
            TakeIn(i - 1, i, s);
        } else if (right) {
            s.mode[i + 1] = MODE_8BIT;
            TakeIn(i + 1, i + 2, s);
        } else {
            s.mode[i] = MODE_ALPHABET;
            TakeIn(i, i + 1, s);
            if (i + 1 < s.count && s.mode[i + 1] == MODE_ALPHABET) {
                TakeIn(i, i + 1, s);
            }
        }
        // The same index is examined again with its new neighbours.
    }
}

// Merges any two neighbouring segments into one 8-bit segment where that is
// strictly shorter, counting the indicators saved by swallowing 8-bit
// neighbours on either side; steps back after a merge.
static void Merge8Bit(int g, SegmentList &s) {
    const int h8 = MODE_INDICATOR_BITS + nIndicatorLen8Bit[g];
    int i = 0;
    while (i < s.count - 1) {
        const bool before8 = i > 0 && s.mode[i - 1] == MODE_8BIT;
        const bool after8 = i + 2 < s.count && s.mode[i + 2] == MODE_8BIT;
        const int separate = GetBitLength(s.mode[i], s.length[i], g) +
                             GetBitLength(s.mode[i + 1], s.length[i + 1], g);
        int merged = GetBitLength(MODE_8BIT, s.length[i] + s.length[i + 1], g);
        if (before8) {
            merged -= h8;
        }
        if (after8) {
            merged -= h8;
        }
        if (separate <= merged) {
            ++i;
            continue;
        }
        if (before8) {
            TakeIn(i - 1, i, s);
            --i;
        }
        if (i + 2 < s.count && s.mode[i + 2] == MODE_8BIT) {
            TakeIn(i + 1, i + 2, s);
        }
        s.mode[i] = MODE_8BIT;
        TakeIn(i, i + 1, s);
        if (i > 0) {
            --i;
        }
    }
}

int BuildMergedSegments(const unsigned char *text, int length, int group, SegmentList &list) {
    list.count = 0;
    if (!ClassifySegments(text, length, list)) {
        return 0;
    }
    MergeAlphanumeric(group, list);
    Merge8Bit(group, list);
    return 1;
}

int WriteSegmentList(const unsigned char *text, const SegmentList &list, int group,
                     unsigned char *stream, int capacityBits) {
    int pos = 0;
    int offset = 0;
    for (int k = 0; k < list.count && pos != -1; ++k) {
        pos = WriteSegment(pos, list.mode[k], text + offset, list.length[k], group, stream,
                           capacityBits);
        offset += list.length[k];
    }
    return pos;
}

} // namespace qrenc
