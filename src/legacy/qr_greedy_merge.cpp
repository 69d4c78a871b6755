// The segment list of EncodeData: character classes, segment bit lengths,
// the two greedy merge passes over the runs of one character class, and the
// writer of the list; SetBitStream, the bit writer on the record's stream.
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

int IsAlphabetData(int c) {
    c &= 0xFF;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
        return 1;
    }
    switch (c) {
    case ' ':
    case '$':
    case '%':
    case '*':
    case '+':
    case '-':
    case '.':
    case '/':
    case ':':
        return 1;
    default:
        return 0;
    }
}

// Shift JIS double-byte characters in the ranges that Kanji mode encodes
// (ISO/IEC 18004 7.4.6): 0x8140-0x9FFC and 0xE040-0xEBBF, trail byte >= 0x40.
int IsKanjiData(int lead, int trail) {
    lead &= 0xFF;
    trail &= 0xFF;
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB))) {
        return 0;
    }
    if (trail < 0x40) {
        return 0;
    }
    if (lead == 0x9F && trail > 0xFC) {
        return 0;
    }
    if (lead == 0xEB && trail > 0xBF) {
        return 0;
    }
    return 1;
}

int SetBitStream(int nIndex, uint16_t wData, int ncData, unsigned char *byDataCodeWord) {
    return WriteBits(nIndex, wData, ncData, byDataCodeWord, QR_MAX_DATA_BITS);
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
